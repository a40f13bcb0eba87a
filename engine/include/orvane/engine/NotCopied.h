#pragma once
// Run-time state of a component that its copy must not take: a copied (or moved) NotCopied holds
// a value-initialised T. A component keeps its settings as plain members and its state in
//   struct State { ... };  NotCopied<State> state_;
// so that the default copy constructor copies exactly the settings.

namespace Orvane {

template <class T>
struct NotCopied {
    T value{};

    NotCopied() = default;
    NotCopied(const NotCopied&) : value{} {}
    NotCopied(NotCopied&&) noexcept : value{} {}
    NotCopied& operator=(const NotCopied&) {
        value = T{};
        return *this;
    }
    NotCopied& operator=(NotCopied&&) noexcept {
        value = T{};
        return *this;
    }
    ~NotCopied() = default;

    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

}  // namespace Orvane
