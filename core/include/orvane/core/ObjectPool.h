#pragma once
// Reusable UI objects made from one template. Free objects wait, hidden, under the pool's parent;
// each carries a PoolObject so that it can be given back without knowing its pool.

#include <memory>
#include <string>
#include <vector>

#include "orvane/core/UIBaseBehaviour.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class ObjectPool;

// The pool marker on every pooled object.
class PoolObject : public Component {
    ORVANE_COMPONENT(PoolObject)
public:
    bool isInPool = false;

    // The pool that made this object; none once the pool is gone. A copy of a pooled object belongs
    // to no pool: only objects a pool made are listed in it.
    ObjectPool* Pool() const { return state_->pool ? *state_->pool : nullptr; }
    // The object's canvas group (GroupVisibility pools only).
    CanvasGroup* Group() const { return state_->canvasGroup.Get(); }

protected:
    void OnDestroy() override;

private:
    friend class ObjectPool;
    struct State {
        // The pool's own token: it reads none once the pool is gone, even while this object is
        // being destroyed (when the pool can no longer reach it through its Ref to tell it).
        std::shared_ptr<ObjectPool*> pool;
        Ref<CanvasGroup> canvasGroup;
    };
    NotCopied<State> state_;
};

class ObjectPool {
public:
    enum class PoolBehaviour { ActiveState = 0, GroupVisibility = 1 };

    ObjectPool(Object& objectTemplate, int initialSize, RectTransform* parent, PoolBehaviour poolBehaviour);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A new, inactive, empty object under containerParent (world placement kept).
    static RectTransform& CreatePoolContainer(RectTransform& containerParent, const std::string& name);

    // The earliest-made free object, or a new one; shown, and still under the pool's parent.
    Object& GetObject();
    Object& GetObject(bool& instantiated);
    // The same, then moved under parent with its local layout kept.
    Object& GetObject(RectTransform& parent);
    Object& GetObject(RectTransform& parent, bool& instantiated);

    template <class T>
    T* GetObject() {
        return GetObject().GetComponent<T>();
    }
    template <class T>
    T* GetObject(bool& instantiated) {
        return GetObject(instantiated).GetComponent<T>();
    }
    template <class T>
    T* GetObject(RectTransform& parent) {
        return GetObject(parent).GetComponent<T>();
    }
    template <class T>
    T* GetObject(RectTransform& parent, bool& instantiated) {
        return GetObject(parent, instantiated).GetComponent<T>();
    }

    // Gives an object back to the pool that made it; warns when no pool made it.
    static void ReturnObjectToPool(Object& object);
    void ReturnObjectToPool(PoolObject& poolObject);
    // Every child of parent, last to first.
    static void ReturnChildObjectsToPool(Object& parent);
    // Every object this pool made, taken or not.
    void ReturnAllObjectsToPool();

    Object& ObjectTemplate() const { return *objectTemplate_; }
    // The entries in the order they were made; an object destroyed behind the pool's back has left.
    const std::vector<Ref<PoolObject>>& PoolObjects() const;
    RectTransform* Parent() const { return parent_.Get(); }
    PoolBehaviour Behaviour() const { return poolBehaviour_; }

private:
    friend class PoolObject;
    PoolObject& CreateObject();
    void Forget(PoolObject& poolObject);

    Ref<Object> objectTemplate_;
    // Refs: an object that never woke is destroyed without OnDestroy, so without Forget.
    mutable std::vector<Ref<PoolObject>> poolObjects_;
    std::shared_ptr<ObjectPool*> token_ = std::make_shared<ObjectPool*>(this);
    Ref<RectTransform> parent_;
    PoolBehaviour poolBehaviour_;
};

// A spawned object: fades in and out and goes back to its spawner's pool.
class SpawnObject : public UIBaseBehaviour {
    ORVANE_COMPONENT(SpawnObject)
public:
    // The parent's rectangle transform; none at the root.
    RectTransform* ParentRectT();
    // Called when the spawner took this object; a subclass places and animates it here.
    virtual void Spawned() {}
    void Die();
    void FadeIn(float duration);
    void FadeOut(float duration);
};

// Takes a SpawnObject from its own pool every spawnRate seconds; the first on the first frame.
class ObjectSpawner : public UIBaseBehaviour {
    ORVANE_COMPONENT(ObjectSpawner)
public:
    Ref<Orvane::SpawnObject> spawnObjectTemplate;
    float spawnRate = 1;

    void RemapReferences(const CloneMap& m) override { m.Remap(spawnObjectTemplate); }

    // Seconds left to the next spawn; a copy starts at 0.
    float Timer() const { return state_->timer; }
    ObjectPool* SpawnObjectPool() const { return state_->spawnObjectPool.get(); }
    virtual void SpawnObject();

protected:
    void Start() override;
    void Update() override;

private:
    struct State {
        float timer = 0;
        std::unique_ptr<ObjectPool> spawnObjectPool;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
