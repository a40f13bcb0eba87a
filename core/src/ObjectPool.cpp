/*
 * Reuses clones of a template instead of creating and destroying them. GetObject shows a parked
 * clone or makes one, ReturnObjectToPool hides it and parks it again, and isInPool on its
 * PoolObject marker tells the two states apart. A marker reaches its pool through a shared token,
 * which the pool's destructor clears. ObjectSpawner takes objects on a timer, and a SpawnObject
 * goes back through Die.
 */
#include "orvane/core/ObjectPool.h"

#include <algorithm>

#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"

namespace Orvane {

void PoolObject::OnDestroy() {
    // An object destroyed behind the pool's back leaves it at once.
    if (ObjectPool* pool = Pool()) pool->Forget(*this);
    state_->pool.reset();
}

ObjectPool::ObjectPool(Object& objectTemplate, int initialSize, RectTransform* parent, PoolBehaviour poolBehaviour)
    : objectTemplate_(&objectTemplate), parent_(parent), poolBehaviour_(poolBehaviour) {
    for (int i = 0; i < initialSize; ++i) CreateObject();
}

ObjectPool::~ObjectPool() {
    // Objects outlive their pool; their markers must not reach back into it.
    *token_ = nullptr;
}

const std::vector<Ref<PoolObject>>& ObjectPool::PoolObjects() const {
    // Pruned on reading, even in a const pool. The result is the live list, which later creations
    // and removals change.
    std::erase_if(poolObjects_, [](const Ref<PoolObject>& p) { return !p; });
    return poolObjects_;
}

RectTransform& ObjectPool::CreatePoolContainer(RectTransform& containerParent, const std::string& name) {
    Object& container = containerParent.GetObject().GetScene().CreateObject(name);
    container.SetActive(false);
    container.SetParent(&containerParent.GetObject(), true);
    return container.Transform();
}

PoolObject& ObjectPool::CreateObject() {
    Object& o = objectTemplate_->GetScene().Instantiate(*objectTemplate_);
    PoolObject& p = o.AddComponent<PoolObject>();
    p.state_->pool = token_;
    // Before ReturnObjectToPool, which hides the clone through this group.
    if (poolBehaviour_ == PoolBehaviour::GroupVisibility) {
        CanvasGroup* cg = o.GetComponent<CanvasGroup>();
        p.state_->canvasGroup = cg ? cg : &o.AddComponent<CanvasGroup>();
    }
    poolObjects_.push_back(&p);
    ReturnObjectToPool(p);
    return p;
}

void ObjectPool::Forget(PoolObject& poolObject) {
    // The entry of a destroyed object reads empty already; drop every empty one.
    std::erase_if(poolObjects_, [&](const Ref<PoolObject>& p) { return !p || p == &poolObject; });
}

Object& ObjectPool::GetObject() {
    bool instantiated;
    return GetObject(instantiated);
}

Object& ObjectPool::GetObject(bool& instantiated) {
    instantiated = false;
    PoolObject* taken = nullptr;
    for (const Ref<PoolObject>& p : PoolObjects())
        if (p->isInPool) {
            taken = p.Get();
            break;
        }
    // No limit: with every clone in use the pool grows by one, and the caller learns it through
    // instantiated.
    if (!taken) {
        taken = &CreateObject();
        instantiated = true;
    }
    Object& o = taken->GetObject();
    if (poolBehaviour_ == PoolBehaviour::GroupVisibility) {
        if (CanvasGroup* cg = taken->Group()) {
            cg->alpha = 1;
            cg->interactable = true;
            cg->blocksRaycasts = true;
        }
    } else {
        o.SetActive(true);
    }
    taken->isInPool = false;
    return o;
}

Object& ObjectPool::GetObject(RectTransform& parent) {
    bool instantiated;
    return GetObject(parent, instantiated);
}

Object& ObjectPool::GetObject(RectTransform& parent, bool& instantiated) {
    Object& o = GetObject(instantiated);
    o.SetParent(&parent.GetObject(), false);
    return o;
}

// Static: the marker leads to the pool, so the caller need not know it. Without a marker or a
// living pool the object stays as it is, with a warning.
void ObjectPool::ReturnObjectToPool(Object& object) {
    PoolObject* p = object.GetComponent<PoolObject>();
    if (!p || !p->Pool()) {
        Log::Warning("ObjectPool", "ReturnToPool: The " + object.Name() + " does not belong to any pool.");
        return;
    }
    p->Pool()->ReturnObjectToPool(*p);
}

void ObjectPool::ReturnObjectToPool(PoolObject& poolObject) {
    Object& o = poolObject.GetObject();
    o.SetParent(parent_ ? &parent_->GetObject() : nullptr, false);
    if (poolBehaviour_ == PoolBehaviour::ActiveState) {
        o.SetActive(false);
    } else if (CanvasGroup* cg = poolObject.Group()) {
        // Alpha hides but does not stop input, so all three go together; GetObject sets them back.
        cg->alpha = 0;
        cg->interactable = false;
        cg->blocksRaycasts = false;
    }
    poolObject.isInPool = true;
}

void ObjectPool::ReturnChildObjectsToPool(Object& parent) {
    std::size_t n = parent.ChildCount();
    // Backwards, because a return can move the child elsewhere and close the gap: forwards, the
    // next sibling would be skipped.
    for (std::size_t i = n; i-- > 0;) {
        // A child may already have left (a return moved an earlier sibling): stay in range.
        if (i >= parent.ChildCount()) continue;
        ReturnObjectToPool(*parent.Child(i));
    }
}

void ObjectPool::ReturnAllObjectsToPool() {
    const auto& entries = PoolObjects();
    // By index against the current size, since a return may change the list.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]) ReturnObjectToPool(*entries[i]);
}

// ---------------------------------------------------------------- spawner

RectTransform* SpawnObject::ParentRectT() {
    Object* p = GetObject().Parent();
    return p ? &p->Transform() : nullptr;
}

void SpawnObject::Die() { ObjectPool::ReturnObjectToPool(GetObject()); }

void SpawnObject::FadeIn(float duration) {
    CanvasGroup* cg = CG();
    // The pool hands objects out with alpha 1; without this the object could flash up before the
    // first step of the fade.
    cg->alpha = 0;
    UIAnimation::Alpha(*cg, 0, 1, duration)->Play();
}

void SpawnObject::FadeOut(float duration) {
    Ref<UIAnimation> a = UIAnimation::Alpha(*CG(), 1, 0, duration);
    // Back to the pool only once invisible; the next GetObject sets alpha to 1 again.
    a->OnAnimationFinished.AddListener(*this, [this](Object*) { Die(); });
    a->Play();
}

void ObjectSpawner::Start() {
    if (!spawnObjectTemplate) {
        Log::Error("ObjectSpawner", "No spawn object template on " + GetObject().Name());
        return;
    }
    state_->spawnObjectPool = std::make_unique<ObjectPool>(spawnObjectTemplate->GetObject(), 0, RectT(),
                                                           ObjectPool::PoolBehaviour::GroupVisibility);
}

void ObjectSpawner::Update() {
    if (!state_->spawnObjectPool) return;
    Engine::RequestFrame();  // the timer counts frame times
    state_->timer -= Time::DeltaTime();
    if (state_->timer > 0) return;
    SpawnObject();
    // spawnRate is the time between spawns. The overshoot is dropped, so with 0.5 and frames of
    // 0.4 a spawn comes every 0.8, and never more than one a frame.
    state_->timer = spawnRate;
}

void ObjectSpawner::SpawnObject() {
    // The qualified name is needed: inside this class SpawnObject means the method.
    if (auto* s = state_->spawnObjectPool->GetObject<Orvane::SpawnObject>()) s->Spawned();
}

}  // namespace Orvane
