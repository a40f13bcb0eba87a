#include "orvane/core/ObjectPool.h"

#include <algorithm>

#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"

namespace Orvane {

void PoolObject::OnDestroy() {
    // The pool keeps plain pointers to its entries: an object destroyed behind its back must not
    // leave a dangling entry that the next take would use.
    if (pool) pool->Forget(*this);
    pool = nullptr;
}

ObjectPool::ObjectPool(Object& objectTemplate, int initialSize, RectTransform* parent, PoolBehaviour poolBehaviour)
    : objectTemplate_(&objectTemplate), parent_(parent), poolBehaviour_(poolBehaviour) {
    for (int i = 0; i < initialSize; ++i) CreateObject();
}

ObjectPool::~ObjectPool() {
    // Objects outlive their pool; their markers must not reach back into it.
    for (PoolObject* p : poolObjects_) p->pool = nullptr;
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
    p.pool = this;
    if (poolBehaviour_ == PoolBehaviour::GroupVisibility) {
        p.canvasGroup = o.GetComponent<CanvasGroup>();
        if (!p.canvasGroup) p.canvasGroup = &o.AddComponent<CanvasGroup>();
    }
    poolObjects_.push_back(&p);
    ReturnObjectToPool(p);
    return p;
}

void ObjectPool::Forget(PoolObject& poolObject) {
    std::erase(poolObjects_, &poolObject);
}

Object& ObjectPool::GetObject() {
    bool instantiated;
    return GetObject(instantiated);
}

Object& ObjectPool::GetObject(bool& instantiated) {
    instantiated = false;
    PoolObject* taken = nullptr;
    for (PoolObject* p : poolObjects_)
        if (p->isInPool) {
            taken = p;
            break;
        }
    if (!taken) {
        taken = &CreateObject();
        instantiated = true;
    }
    Object& o = taken->GetObject();
    if (poolBehaviour_ == PoolBehaviour::GroupVisibility) {
        taken->canvasGroup->alpha = 1;
        taken->canvasGroup->interactable = true;
        taken->canvasGroup->blocksRaycasts = true;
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

void ObjectPool::ReturnObjectToPool(Object& object) {
    PoolObject* p = object.GetComponent<PoolObject>();
    if (!p || !p->pool) {
        Log::Warning("ObjectPool", "ReturnToPool: The " + object.Name() + " does not belong to any pool.");
        return;
    }
    p->pool->ReturnObjectToPool(*p);
}

void ObjectPool::ReturnObjectToPool(PoolObject& poolObject) {
    Object& o = poolObject.GetObject();
    o.SetParent(parent_ ? &parent_->GetObject() : nullptr, false);
    if (poolBehaviour_ == PoolBehaviour::ActiveState) {
        o.SetActive(false);
    } else if (poolObject.canvasGroup) {
        poolObject.canvasGroup->alpha = 0;
        poolObject.canvasGroup->interactable = false;
        poolObject.canvasGroup->blocksRaycasts = false;
    }
    poolObject.isInPool = true;
}

void ObjectPool::ReturnChildObjectsToPool(Object& parent) {
    std::size_t n = parent.ChildCount();
    for (std::size_t i = n; i-- > 0;) {
        // A child may already have left (a return moved an earlier sibling): stay in range.
        if (i >= parent.ChildCount()) continue;
        ReturnObjectToPool(*parent.Child(i));
    }
}

void ObjectPool::ReturnAllObjectsToPool() {
    for (std::size_t i = 0; i < poolObjects_.size(); ++i) ReturnObjectToPool(*poolObjects_[i]);
}

// ---------------------------------------------------------------- spawner

RectTransform* SpawnObject::ParentRectT() {
    Object* p = GetObject().Parent();
    return p ? &p->Transform() : nullptr;
}

void SpawnObject::Die() { ObjectPool::ReturnObjectToPool(GetObject()); }

void SpawnObject::FadeIn(float duration) {
    CanvasGroup* cg = CG();
    cg->alpha = 0;
    UIAnimation::Alpha(*cg, 0, 1, duration)->Play();
}

void SpawnObject::FadeOut(float duration) {
    UIAnimation* a = UIAnimation::Alpha(*CG(), 1, 0, duration);
    Object* self = &GetObject();
    a->OnAnimationFinished.Add([self](Object*) { ObjectPool::ReturnObjectToPool(*self); });
    a->Play();
}

void ObjectSpawner::Start() {
    if (!spawnObjectTemplate) {
        Log::Error("ObjectSpawner", "No spawn object template on " + GetObject().Name());
        return;
    }
    spawnObjectPool_ = std::make_unique<ObjectPool>(spawnObjectTemplate->GetObject(), 0, RectT(),
                                                    ObjectPool::PoolBehaviour::GroupVisibility);
}

void ObjectSpawner::Update() {
    if (!spawnObjectPool_) return;
    timer -= Time::DeltaTime();
    if (timer > 0) return;
    SpawnObject();
    timer = spawnRate;
}

void ObjectSpawner::SpawnObject() {
    if (auto* s = spawnObjectPool_->GetObject<Orvane::SpawnObject>()) s->Spawned();
}

}  // namespace Orvane
