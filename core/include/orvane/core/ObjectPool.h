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
    ObjectPool* pool = nullptr;
    CanvasGroup* canvasGroup = nullptr;  // GroupVisibility pools only

    PoolObject() = default;
    // A copy of a pooled object belongs to no pool: only objects a pool made are listed in it.
    PoolObject(const PoolObject& o) : Component(o), isInPool(o.isInPool) {}
    void RemapReferences(const CloneMap& m) override { m.Remap(canvasGroup); }

protected:
    void OnDestroy() override;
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
    T* GetObject() { return GetObject().GetComponent<T>(); }
    template <class T>
    T* GetObject(bool& instantiated) { return GetObject(instantiated).GetComponent<T>(); }
    template <class T>
    T* GetObject(RectTransform& parent) { return GetObject(parent).GetComponent<T>(); }
    template <class T>
    T* GetObject(RectTransform& parent, bool& instantiated) { return GetObject(parent, instantiated).GetComponent<T>(); }

    // Gives an object back to the pool that made it; warns when no pool made it.
    static void ReturnObjectToPool(Object& object);
    void ReturnObjectToPool(PoolObject& poolObject);
    // Every child of parent, last to first.
    static void ReturnChildObjectsToPool(Object& parent);
    // Every object this pool made, taken or not.
    void ReturnAllObjectsToPool();

    Object& ObjectTemplate() const { return *objectTemplate_; }
    const std::vector<PoolObject*>& PoolObjects() const { return poolObjects_; }
    RectTransform* Parent() const { return parent_; }
    PoolBehaviour Behaviour() const { return poolBehaviour_; }

private:
    friend class PoolObject;
    PoolObject& CreateObject();
    void Forget(PoolObject& poolObject);

    Object* objectTemplate_;
    std::vector<PoolObject*> poolObjects_;
    RectTransform* parent_;
    PoolBehaviour poolBehaviour_;
};

// A spawned object: fades in and out and goes back to its spawner's pool.
class SpawnObject : public UIBaseBehaviour {
    ORVANE_COMPONENT(SpawnObject)
public:
    SpawnObject() = default;
    SpawnObject(const SpawnObject& o) : UIBaseBehaviour(o) {}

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
    Orvane::SpawnObject* spawnObjectTemplate = nullptr;
    float spawnRate = 1;
    float timer = 0;

    ObjectSpawner() = default;
    ObjectSpawner(const ObjectSpawner& o) : UIBaseBehaviour(o), spawnObjectTemplate(o.spawnObjectTemplate), spawnRate(o.spawnRate) {}
    void RemapReferences(const CloneMap& m) override { m.Remap(spawnObjectTemplate); }

    ObjectPool* SpawnObjectPool() const { return spawnObjectPool_.get(); }
    virtual void SpawnObject();

protected:
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<ObjectPool> spawnObjectPool_;
};

}  // namespace Orvane
