/*
 * Manages the counted life blocks through which references learn that an object or component has
 * ended, without keeping it alive. A block is made on the first Acquire, and EndLife marks it dead
 * before giving up the owner's share.
 */
#include "orvane/engine/Ref.h"

#include <utility>

#include "orvane/engine/Scene.h"

namespace Orvane::detail {

namespace {
LifeBlock* Acquire(LifeBlock*& slot, bool destroyed) {
    // The first count belongs to the slot itself, so the first caller leaves it at 2.
    if (!slot) slot = new LifeBlock{1, !destroyed};
    ++slot->refs;
    return slot;
}
}  // namespace

void ReleaseLife(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
}

void EndLife(LifeBlock*& slot) {
    KillLife(slot);
    ReleaseLife(std::exchange(slot, nullptr));
}

LifeBlock* AcquireLife(const Object& o) { return Acquire(o.life_, o.IsDestroyed()); }
LifeBlock* AcquireLife(const Component& c) {
    return Acquire(*c.life_, c.IsDestroyed() || (c.run_->object && c.run_->object->IsDestroyed()));
}
LifeBlock* AcquireLife(const RectTransform& r) { return AcquireLife(r.GetObject()); }

}  // namespace Orvane::detail
