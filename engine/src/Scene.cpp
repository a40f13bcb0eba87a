/*
 * Runs the life of objects and their components, from Awake to OnDestroy. The scene owns every
 * object through objects_, while roots_ and the children lists hold plain pointers that give
 * sibling order. Attaching or activating leads to Wake, which queues Start; RunStarts empties that
 * queue, and only started components get updates. Destroying just marks things, and FlushDestroyed
 * later sends the callbacks and frees the memory. Structural changes raise a version that tells
 * RebuildOrder when its cached update order is stale.
 */
#include "orvane/engine/Scene.h"

#include "RoutineEntry.h"
#include "orvane/engine/Log.h"

namespace Orvane {

// ---------------------------------------------------------------- Component

Component::~Component() { detail::EndLife(*life_); }

// Needs an attached object, which Attach sets after construction, so this can't be used in a
// component's constructor. The same goes for Name.
RectTransform& Component::Transform() const { return run_->object->Transform(); }
const std::string& Component::Name() const { return run_->object->Name(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !run_->destroyed && run_->object && run_->object->ActiveInHierarchy() &&
           !run_->object->IsDestroyed();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; RefreshActive wakes the component when the
    // object becomes active.
    if (!run_->object || !run_->object->ActiveInHierarchy()) return;
    run_->object->GetScene().MarkStructureChanged();
    if (enabled) {
        run_->object->Wake(*this);
    } else if (run_->enabledCalled) {
        // Cleared before the callback, so OnDisable can't be sent twice for one OnEnable even if
        // the callback changes the state again.
        run_->enabledCalled = false;
        OnDisable();
    }
}

void DestroyComponent(Component& c) {
    if (c.run_->object) c.run_->object->GetScene().DestroyComponent(c);
}

void Scene::DestroyComponent(Component& c) {
    // A component of a destroyed object goes with its object (callbacks included), never on its own.
    if (c.run_->destroyed || (c.run_->object && c.run_->object->destroyed_)) return;
    c.run_->destroyed = true;
    detail::KillLife(*c.life_);
    // Only marked and queued here. The memory stays until FlushDestroyed, so pointers held by a
    // walk in progress remain valid.
    pendingComponentDestroy_.push_back(&c);
    MarkStructureChanged();
}

// ---------------------------------------------------------------- Object

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) { rect_.object_ = this; }

Object::~Object() { detail::EndLife(life_); }

// Looks at direct children only and returns the first match in sibling order. A destroyed child is
// still found until it is flushed.
Object* Object::FindChild(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Object::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Set before Wake, because Awake may already use the object or its transform.
    ref.run_->object = this;
    if (destroyed_) detail::KillLife(*ref.life_);
    components_.push_back(std::move(c));
    scene_->MarkStructureChanged();
    if (activeInHierarchy_) Wake(ref);
}

// Awake runs once in a component's life, even when the component is disabled. OnEnable runs on
// each change to active and enabled, and Start is queued until it has run once.
void Object::Wake(Component& c) {
    if (c.run_->destroyed) return;
    if (!c.run_->awoken) {
        c.run_->awoken = true;
        c.Awake();
    }
    // Everything is tested again, since Awake may have disabled or destroyed the component or
    // deactivated its object.
    if (c.enabled_ && !c.run_->enabledCalled && activeInHierarchy_ && !c.run_->destroyed) {
        c.run_->enabledCalled = true;
        c.OnEnable();
        if (!c.run_->started) scene_->QueueStart(c);
    }
}

// Sends no callbacks and leaves activeInHierarchy_ as it is; DestroyNow relies on that to know
// that OnDisable is still due.
void Object::MarkDestroyed() {
    destroyed_ = true;
    detail::KillLife(life_);
    for (auto& c : components_) detail::KillLife(*c->life_);
    for (Object* c : children_) c->MarkDestroyed();
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->MarkStructureChanged();
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Works out the active state from the parent's and passes changes down the subtree. It stops where
// the result is unchanged: under an object that is itself inactive, activating a grandparent wakes
// nothing.
void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Loops by index, because a callback may attach a component and so reallocate the vector.
        for (std::size_t i = 0; i < components_.size(); ++i) Wake(*components_[i]);
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.run_->enabledCalled) {
                c.run_->enabledCalled = false;
                c.OnDisable();
            }
            // Deactivating an object stops its routines, whereas disabling a component through
            // SetEnabled leaves them running.
            scene_->StopRoutinesOf(c);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

// Moves the object to the end of the new parent's children, or of the roots for null. With
// keepWorld its position, scale and rotation on screen are turned into local values under the new
// parent. Giving the current parent only makes it the last sibling.
void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == parent_) {
        SetAsLastSibling();
        return;
    }
    // A cycle would make the upward walks, such as IsChildOf, run forever.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("Object", "SetParent would make \"" + name_ + "\" its own ancestor");
        return;
    }
    Vector2 worldPos, worldScale;
    float worldRot = 0;
    if (keepWorld) {
        // Read before Unlink, while the old parent still determines these values.
        worldPos = rect_.Position();
        worldScale = rect_.LossyScale();
        worldRot = rect_.WorldRotationZ();
    }
    scene_->Unlink(*this);
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        scene_->roots_.push_back(this);
    if (keepWorld) {
        Vector2 ps =
            parent ? parent->rect_.LossyScale() : Vector2{scene_->canvas_.scaleFactor, scene_->canvas_.scaleFactor};
        float pr = parent ? parent->rect_.WorldRotationZ() : 0.f;
        // World scale 2 under a parent of scale 0.5 gives local scale 4. A parent scale of 0 can't
        // be divided out, so 1 is used. For a root the canvas scale factor stands in for the
        // parent's.
        rect_.localScale.x = ps.x != 0 ? worldScale.x / ps.x : 1.f;
        rect_.localScale.y = ps.y != 0 ? worldScale.y / ps.y : 1.f;
        rect_.localRotationZ = worldRot - pr;
        rect_.SetPosition(worldPos);
    }
    scene_->MarkStructureChanged();
    // Comes after the new links are in place; moving under an inactive parent disables the
    // subtree, and moving out of one wakes it.
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

int Object::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

// The index counts the list with this object already taken out: setting A to 1 in A, B, C gives B,
// A, C. Values out of range are clamped to the ends.
void Object::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    if (index < 0) index = 0;
    if (index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, this);
    scene_->MarkStructureChanged();
}

// The large index is clamped to the list's size, which puts the object last.
void Object::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Object::SetAsFirstSibling() { SetSiblingIndex(0); }

void Object::Destroy() {
    if (destroyed_) return;
    scene_->pendingDestroy_.push_back(this);
    // The whole subtree counts as destroyed from now on; callbacks run at the end of the frame.
    MarkDestroyed();
    scene_->MarkStructureChanged();
}

// ---------------------------------------------------------------- Scene

Scene::Scene() = default;

Scene::~Scene() { DestroyAll(); }

Object& Scene::CreateObject(std::string name, Object* parent) {
    objects_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
    Object& o = *objects_.back();
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o);
    else
        roots_.push_back(&o);
    // Set directly instead of through RefreshActive, as a new object has no components to wake
    // yet.
    o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    MarkStructureChanged();
    return o;
}

// Searches the roots only and, unlike FindChild, passes over destroyed ones.
Object* Scene::Find(std::string_view name) const {
    for (Object* r : roots_)
        if (r->Name() == name && !r->IsDestroyed()) return r;
    return nullptr;
}

void Scene::SetCanvas(const CanvasInfo& canvas) { canvas_ = canvas; }

Affine2D Scene::CanvasToScreen() const {
    return Affine2D::Translation(canvas_.screenSize * 0.5f) * Affine2D::Scale(canvas_.scaleFactor, canvas_.scaleFactor);
}

void Scene::Unlink(Object& o) {
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find(list.begin(), list.end(), &o);
    if (it != list.end()) list.erase(it);
    o.parent_ = nullptr;
}

void Scene::QueueStart(Component& c) {
    // Keeps a component from standing in the queue twice when it is disabled and enabled again
    // before RunStarts.
    if (c.run_->startQueued || c.run_->started) return;
    c.run_->startQueued = true;
    pendingStarts_.push_back(&c);
}

// Lists the components depth first, an object's own before those of its children, and children in
// sibling order. Inactive or destroyed objects are skipped with everything below them.
void Scene::RebuildOrder() {
    if (orderVersion_ == structureVersion_) return;
    order_.clear();
    struct Walk {
        static void Run(Object& o, std::vector<Component*>& out) {
            if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
            for (auto& c : o.Components()) out.push_back(c.get());
            for (Object* ch : o.Children()) Run(*ch, out);
        }
    };
    for (Object* r : roots_) Walk::Run(*r, order_);
    orderVersion_ = structureVersion_;
}

void Scene::RunStarts() {
    // Starts queued while starting (objects made in a Start) run in the same pass, so everything
    // built before the first frame has started before the first update.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        c->run_->startQueued = false;
        // A component that is inactive by now drops out of the queue. Its flag was cleared above,
        // so Wake can queue it again when it is next enabled.
        if (c->run_->started || !c->IsActiveAndEnabled()) continue;
        c->run_->started = true;
        c->Start();
    }
    pendingStarts_.clear();
}

void Scene::RunPerFrame(void (Component::*step)()) {
    RebuildOrder();
    // Components added during the walk join next frame; the list itself is not rebuilt meanwhile.
    // It holds only components of objects that were active and alive when it was built, so while
    // nothing changes the component's own flags say enough; once something did, its object is
    // asked again. That keeps the walk off the objects' memory.
    const std::uint64_t built = structureVersion_;
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = order_[i];
        const Component::RunState& r = *c->run_;
        if (!r.started || !c->enabled_ || r.destroyed) continue;
        if (structureVersion_ != built && !c->IsActiveAndEnabled()) continue;
        (c->*step)();
    }
}

void Scene::RunUpdates() { RunPerFrame(&Component::Update); }
void Scene::RunLateUpdates() { RunPerFrame(&Component::LateUpdate); }

void Scene::SendApplicationPause(bool paused) {
    RebuildOrder();
    // Walks a copy, since a callback may lead to order_ being rebuilt.
    std::vector<Component*> snapshot = order_;
    for (Component* c : snapshot)
        if (c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Scene::DestroyNow(Object& o) {
    // Disable first (the whole subtree), then OnDestroy parents before children.
    o.MarkDestroyed();
    // Passing false forces the inactive state, which sends OnDisable through the subtree while
    // every object in it still exists.
    if (o.activeInHierarchy_) o.RefreshActive(false);
    struct Walk {
        static void Run(Scene& s, Object& obj) {
            obj.destroyed_ = true;  // a child made during the callbacks above
            detail::KillLife(obj.life_);
            // Marks the object as ready to be freed; FlushDestroyed erases by this flag, not by
            // destroyed_, which may belong to an object still waiting for its callbacks.
            obj.dead_ = true;
            for (std::size_t i = 0; i < obj.components_.size(); ++i) {
                Component& c = *obj.components_[i];
                s.StopRoutinesOf(c);
                detail::KillLife(*c.life_);
                if (!c.run_->destroyed) {
                    c.run_->destroyed = true;
                    // Only a component that woke hears of its end: OnDestroy pairs with Awake.
                    if (c.run_->awoken) c.OnDestroy();
                }
                s.StopRoutinesOf(c);
            }
            for (std::size_t i = 0; i < obj.children_.size(); ++i) Run(s, *obj.children_[i]);
        }
    };
    Walk::Run(*this, o);
}

// Repeats until both queues are empty, because OnDisable and OnDestroy may destroy more. In each
// round single components go before objects, so a component queued before its object was destroyed
// is finished while that object still exists.
void Scene::FlushDestroyed() {
    bool any = false;
    while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
        any = true;
        std::vector<Component*> comps;
        // Swapped out, so callbacks can add to the member queue without disturbing this loop.
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) {
            Object& o = *c->run_->object;
            if (c->run_->enabledCalled) {
                c->run_->enabledCalled = false;
                c->OnDisable();
            }
            if (c->run_->awoken) c->OnDestroy();
            StopRoutinesOf(*c);
            // Forget it everywhere before it is freed: a component made this frame still waits to start.
            std::erase(pendingStarts_, c);
            auto& list = o.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Object*> objs;
        objs.swap(pendingDestroy_);
        for (Object* o : objs) {
            DestroyNow(*o);
            // Takes the object out of its parent's list before it is freed, so a surviving parent
            // keeps no pointer to it.
            Unlink(*o);
        }
        // Free what has had its callbacks; objects marked during them are flushed in the next round.
        // Their components leave the start queue first, while they can still be looked at.
        pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                            [](Component* c) { return c->run_->object->dead_; }),
                             pendingStarts_.end());
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(), [](const std::unique_ptr<Object>& p) { return p->dead_; }),
            objects_.end());
    }
    if (any) {
        EraseStoppedRoutines();
        // Makes the cached update order stale, as it may still hold pointers to the components
        // just freed.
        MarkStructureChanged();
    }
}

// Only roots are asked whether they stay; children share the fate of their root. The flush follows
// at once, so on return the old objects are gone.
void Scene::UnloadScene() {
    std::vector<Object*> roots = roots_;
    for (Object* r : roots)
        if (!r->KeepsAcrossSceneLoads()) r->Destroy();
    FlushDestroyed();
}

// Flushes what is pending, then sends the remaining roots their callbacks, and frees memory only
// after that. The flag makes a nested call from one of those callbacks return at once.
void Scene::DestroyAll() {
    if (destroyingAll_) return;
    destroyingAll_ = true;
    FlushDestroyed();
    std::vector<Object*> roots = roots_;
    for (Object* r : roots) DestroyNow(*r);
    // Coroutines are destroyed before objects_ is cleared, so destructors of their local variables
    // run while the objects still exist.
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    pendingStarts_.clear();
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    roots_.clear();
    objects_.clear();
    order_.clear();
    MarkStructureChanged();
    destroyingAll_ = false;
}

}  // namespace Orvane
