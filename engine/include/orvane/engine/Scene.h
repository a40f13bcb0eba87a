#pragma once
// Scene objects and components.
//
// Lifecycle, per component (deterministic; hierarchy order is depth-first, parents before children,
// components in the order they were added):
//   Awake      when the component is added to an object that is active in the hierarchy, or else
//              when its object first becomes active in the hierarchy;
//   OnEnable   right after Awake, and whenever the object becomes active again;
//   Start      once, before the first Update of the component (at the start of the next frame);
//   Update, LateUpdate   every frame while active and enabled;
//   OnApplicationPause(true/false)   when the app goes to the background and comes back;
//   OnDisable  when the object leaves the active hierarchy (its routines stop then);
//   OnDestroy  when the object or component is destroyed (deferred to the end of the frame); only
//              for a component that woke. Others keep components and objects as Ref (Ref.h), which
//              reads empty from the moment the target is destroyed, woken or not.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "orvane/engine/NotCopied.h"
#include "orvane/engine/RectTransform.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Routine.h"

namespace Orvane {

class Object;
class Scene;
class Component;

// Old-to-new pointers of one copy of a subtree, used to point references inside the copy at the copies.
class CloneMap {
public:
    void Add(const Object* from, Object* to) { objects_[from] = to; }
    void Add(const Component* from, Component* to) { components_[from] = to; }
    Object* Map(Object* o) const;
    Component* Map(Component* c) const;
    // Replaces p by its copy when p points into the copied subtree; outside references stay.
    template <class T>
    void Remap(T*& p) const {
        if (!p) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            p = static_cast<T*>(Map(static_cast<Object*>(p)));
        } else if constexpr (std::is_same_v<std::remove_cv_t<T>, RectTransform>) {
            // A rectangle belongs to its object: it moves with the object's copy.
            auto& owner = p->GetObject();
            p = &Map(&owner)->Transform();
        } else if constexpr (std::is_base_of_v<Component, T>) {
            p = static_cast<T*>(Map(static_cast<Component*>(p)));
        } else {
            // A pointer to another base of a component (an interface): look it up through the map.
            for (auto& [from, to] : components_) {
                if (auto* f = dynamic_cast<const T*>(from); f == p) {
                    p = dynamic_cast<T*>(to);
                    return;
                }
            }
        }
    }
    // The same for a Ref; a Ref whose target is gone stays empty.
    template <class T>
    void Remap(Ref<T>& r) const {
        using B = std::remove_cv_t<T>;
        B* p = const_cast<B*>(r.Get());
        B* before = p;
        Remap(p);
        if (p != before) r = Ref<T>(p);
    }

private:
    std::unordered_map<const Object*, Object*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

// Kinds of component the canvas pass looks for, kept as flags so the per-frame walk needs no
// dynamic_cast.
enum ComponentTrait : std::uint8_t {
    kTraitGraphic = 1,
    kTraitCanvasGroup = 2,
    kTraitMask = 4,
    kTraitLayout = 8,
};

class Component {
public:
    Component() = default;
    // Copies settings only (the enabled flag and traits): the copy belongs to no object and has not woken.
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& GetObject() const { return *run_->object; }
    RectTransform& Transform() const;
    const std::string& Name() const;
    // The class name, for log lines.
    virtual const char* TypeName() const = 0;

    template <class T>
    T* GetComponent() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return run_->destroyed; }
    bool HasTrait(ComponentTrait t) const { return (traits_ & t) != 0; }

    // Starts a routine owned by this component. A routine cannot start on an inactive object
    // (an error line is logged and 0 returned). The first step runs at once, up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Deep copy support: a copy of this component for a copied object, then its references remapped.
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual void RemapReferences(const CloneMap&) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The object's rectangle changed size (graphics rebuild their mesh).
    virtual void OnRectSizeChanged() {}
    void AddTrait(ComponentTrait t) { traits_ = static_cast<std::uint8_t>(traits_ | t); }

private:
    friend class Object;
    friend class Scene;
    friend void DestroyComponent(Component&);
    friend detail::LifeBlock* detail::AcquireLife(const Component&);
    // Settings.
    bool enabled_ = true;
    std::uint8_t traits_ = 0;
    // Run-time state: a copy starts without it.
    struct RunState {
        Object* object = nullptr;
        bool awoken = false;
        bool started = false;
        bool startQueued = false;
        bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
        bool destroyed = false;
    };
    NotCopied<RunState> run_;
    mutable NotCopied<detail::LifeBlock*> life_;  // shared with the Refs to this component
};

// Puts the copy and name members into a component class.
#define ORVANE_COMPONENT(Type)                                                                                     \
public:                                                                                                            \
    const char* TypeName() const override { return #Type; }                                                        \
    std::unique_ptr<::Orvane::Component> CloneComponent() const override { return std::make_unique<Type>(*this); } \
                                                                                                                   \
private:

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }

    RectTransform& Transform() { return rect_; }
    const RectTransform& Transform() const { return rect_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    Object* Parent() const { return parent_; }
    const std::vector<Object*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    Object* Child(std::size_t i) const { return children_[i]; }
    // First child with that name, or none.
    Object* FindChild(std::string_view name) const;
    // Moves this object under a parent (none = the scene root), as its last child. With
    // keepWorld the world position, rotation and scale stay; otherwise the local layout values stay.
    void SetParent(Object* parent, bool keepWorld = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Object* ancestor) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object and its descendants, depth-first; includeInactive = false skips inactive subtrees.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object and its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Destroyed at the end of the frame, with its subtree.
    void Destroy();

    // A root object that stays when another scene is loaded (long-lived services); moving it under
    // a parent ends that.
    void SetKeepAcrossSceneLoads(bool keep) { keepAcrossLoads_ = keep; }
    bool KeepsAcrossSceneLoads() const { return keepAcrossLoads_ && !parent_; }

private:
    friend class Scene;
    friend class Component;
    friend detail::LifeBlock* detail::AcquireLife(const Object&);
    Object(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    void Wake(Component& c);
    // Lookups and Refs stop finding this subtree and its components.
    void MarkDestroyed();

    Scene* scene_;
    std::string name_;
    RectTransform rect_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAcrossLoads_ = false;
    bool destroyed_ = false;
    bool dead_ = false;                          // callbacks done; freed at the end of the flush
    mutable detail::LifeBlock* life_ = nullptr;  // shared with the Refs to this object
};

template <class T>
T* Component::GetComponent() const {
    return run_->object->GetComponent<T>();
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Object* c : children_)
        if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Object* c : children_) c->GetComponentsInChildren(out, includeInactive);
}

// The canvas every root object lies on: the window's pixels scaled from the reference resolution.
struct CanvasInfo {
    Vector2 screenSize{1080, 1920};  // pixels
    Vector2 referenceSize{1080, 1920};
    float scaleFactor = 1;            // pixels per layout unit
    Rect safeArea{0, 0, 1080, 1920};  // screen pixels
    // Layout units of the canvas (screen size / scale factor).
    Vector2 Size() const { return screenSize / scaleFactor; }
};

struct RoutineEntry;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object under the parent (none = scene root).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Deep copy of a template's subtree under a parent; references inside the subtree point at the
    // copies, references outside stay. The copy is active if the template is active.
    Object& Instantiate(const Object& original, Object* parent = nullptr, bool keepWorld = false);
    template <class T>
    T& Instantiate(const T& originalComponent, Object* parent = nullptr) {
        Object& copy = Instantiate(originalComponent.GetObject(), parent, false);
        return *copy.GetComponent<T>();
    }
    const std::vector<Object*>& Roots() const { return roots_; }
    Object* Find(std::string_view name) const;  // a root by name

    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Object* r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Object* r : roots_) r->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Frame phases, called by the engine in this order.
    void RunStarts();
    void RunUpdates();
    void ResumeRoutines(bool endOfFrame);
    void RunLateUpdates();
    void SendApplicationPause(bool paused);
    void FlushDestroyed();
    // Destroys every object now (OnDisable, OnDestroy), in hierarchy order.
    void DestroyAll();
    // Destroys every root object (and its subtree) that does not keep across scene loads.
    void UnloadScene();

    const CanvasInfo& Canvas() const { return canvas_; }
    void SetCanvas(const CanvasInfo& canvas);
    // Matrix from canvas layout units to screen pixels (y up).
    Affine2D CanvasToScreen() const;

    // Routines (used by Component).
    RoutineId AddRoutine(Component& owner, Routine::Handle h);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);
    std::size_t RoutineCount() const;
    void DestroyComponent(Component& c);
    // For the idle loop: true when a routine must run on the next frame (it waits for a frame,
    // the end of one or a condition); the earliest end of a wait for seconds lowers wakeAt.
    bool RoutinesNeedFrame(double& wakeAt);
    // Components that wait for their Start (made after this frame's starts ran).
    bool HasPendingStarts() const { return !pendingStarts_.empty(); }

    // Bumped whenever objects or components are added, removed, moved or (de)activated.
    std::uint64_t StructureVersion() const { return structureVersion_; }
    void MarkStructureChanged() { ++structureVersion_; }

private:
    friend class Object;
    friend class Component;
    void RebuildOrder();
    void RunPerFrame(void (Component::*step)());
    void Unlink(Object& o);
    void DestroyNow(Object& o);
    Object& CopySubtree(const Object& from, Object* parent, CloneMap& map, std::vector<Object*>& made);
    void QueueStart(Component& c);
    bool Step(RoutineEntry& e);
    void EraseStoppedRoutines();

    std::vector<std::unique_ptr<Object>> objects_;  // every live object, in creation order
    std::vector<Object*> roots_;
    std::vector<Component*> order_;  // components of active objects, hierarchy order
    std::uint64_t orderVersion_ = ~0ull;
    std::uint64_t structureVersion_ = 0;
    std::vector<Component*> pendingStarts_;
    std::vector<Object*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    CanvasInfo canvas_;
    bool destroyingAll_ = false;
};

// Destroys a single component at the end of the frame.
void DestroyComponent(Component& c);

}  // namespace Orvane
