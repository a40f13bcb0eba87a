#pragma once
// A reference to a scene object or component that reads empty once its target is destroyed.
//
// A plain pointer held by another component dangles when its target goes: a component that never
// woke gets no OnDestroy, and one destroyed while others still point at it frees its memory at the
// end of the frame. A Ref asks the target's life block instead, which outlives the target:
//
//   Ref<Graphic> icon = GetComponent<Graphic>();
//   if (icon) icon->SetColor(...);          // empty from the moment the icon is destroyed
//
// "Destroyed" starts when Object::Destroy / DestroyComponent marks the target (lookups stop
// finding it then) and lasts after its memory is freed and after its scene is gone. The first Ref
// to a target makes its life block (one allocation); copies only count. Refs belong to the main
// thread, like the scene.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Orvane {

class Object;
class Component;
class RectTransform;

namespace detail {

// Shared by a target and every Ref to it; the target holds one count while it lives.
struct LifeBlock {
    std::uint32_t refs = 1;
    bool alive = true;
};

// The target's life block with one more count (made on first use; dead when the target is).
LifeBlock* AcquireLife(const Object& o);
LifeBlock* AcquireLife(const Component& c);
// A rectangle lives and dies with its object.
LifeBlock* AcquireLife(const RectTransform& r);

// One count less; the last one frees the block. Out of line: inlined into a chain of Ref
// destructors, the compiler cannot see that only the last one frees.
void ReleaseLife(LifeBlock* b);
// The target is destroyed: every Ref to it reads empty from now on.
inline void KillLife(LifeBlock* b) {
    if (b) b->alive = false;
}
// The target's memory goes: kills the block and drops the target's own count.
void EndLife(LifeBlock*& slot);

}  // namespace detail

template <class T>  // T: Object, RectTransform, or any class derived from Component (const allowed)
class Ref {
    using Base = std::remove_cv_t<T>;
    static_assert(std::is_same_v<Base, Object> || std::is_same_v<Base, RectTransform> ||
                      std::is_base_of_v<Component, Base>,
                  "Ref<T> needs an Object, a RectTransform or a Component type");

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, so a Ref takes a pointer where one was
        if (target) Set(target, detail::AcquireLife(Upcast(*target)));
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) {  // NOLINT
        if (o.life_) {
            ++o.life_->refs;
            Set(static_cast<T*>(o.ptr_), o.life_);
        }
    }
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) {
        if (life_) ++life_->refs;
    }
    Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), life_(std::exchange(o.life_, nullptr)) {}
    Ref& operator=(const Ref& o) {
        if (o.life_) ++o.life_->refs;
        detail::ReleaseLife(life_);
        ptr_ = o.ptr_;
        life_ = o.life_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            detail::ReleaseLife(life_);
            ptr_ = std::exchange(o.ptr_, nullptr);
            life_ = std::exchange(o.life_, nullptr);
        }
        return *this;
    }
    ~Ref() { detail::ReleaseLife(life_); }

    // The target; nullptr if never set or once the target is destroyed.
    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        assert(Get() && "Ref to a destroyed or missing target");
        return Get();
    }
    T& operator*() const {
        assert(Get() && "Ref to a destroyed or missing target");
        return *Get();
    }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        detail::ReleaseLife(life_);
        ptr_ = nullptr;
        life_ = nullptr;
    }

    // Same target; a destroyed target reads as empty, so it equals an empty Ref.
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    template <class U>
    friend class Ref;
    static const auto& Upcast(const Base& t) {
        if constexpr (std::is_same_v<Base, Object> || std::is_same_v<Base, RectTransform>)
            return t;
        else
            return static_cast<const Component&>(t);
    }
    void Set(T* p, detail::LifeBlock* life) {
        ptr_ = p;
        life_ = life;
    }
    T* ptr_ = nullptr;
    detail::LifeBlock* life_ = nullptr;
};

}  // namespace Orvane
