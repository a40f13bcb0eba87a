#pragma once
// A public member that a component's copy starts afresh (an event without listeners, an empty
// callback) and that callers use as the member itself (`tween->OnAnimationFinished.Add(...)`).
// Run-time state that callers never touch goes into NotCopied<State> instead.

namespace Orvane {

template <class T>
struct FreshCopy : T {
    using T::T;
    using T::operator=;
    FreshCopy() = default;
    FreshCopy(const FreshCopy&) : T() {}
    FreshCopy(FreshCopy&&) noexcept : T() {}
    FreshCopy& operator=(const FreshCopy&) {
        T::operator=(T());
        return *this;
    }
    FreshCopy& operator=(FreshCopy&&) noexcept {
        T::operator=(T());
        return *this;
    }
    ~FreshCopy() = default;
};

}  // namespace Orvane
