#pragma once
// Timed routines on C++20 coroutines. A routine belongs to a component, is resumed by the engine's
// frame loop and stops with its component (destroyed or deactivated).
//
//   Routine Blink(Graphic* g) {
//       co_await WaitSeconds(0.5f);
//       g->SetColor(...);
//       co_await NextFrame();
//   }
//   component.StartRoutine(Blink(g));

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Orvane {

enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };

// What a suspended routine waits for; filled in by the awaiters below.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;  // engine seconds, for Seconds
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        bool finished = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Routines start on StartRoutine, not at the call.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Seconds on the engine clock at the start of the current frame.
double RoutineNow();
template <WaitKind K>
struct SimpleAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait{K, 0, {}}; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame at least this many seconds after the current frame's start.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{WaitKind::Seconds, detail::RoutineNow() + seconds, {}};
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after the updates.
inline detail::SimpleAwaiter<WaitKind::NextFrame> NextFrame() { return {}; }
// Resumes after this frame has been laid out and drawn.
inline detail::SimpleAwaiter<WaitKind::EndOfFrame> EndOfFrame() { return {}; }

// Resumes on the first frame (checked after the updates) on which the predicate is true.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) { h.promise().wait = RoutineWait{WaitKind::Until, 0, std::move(predicate)}; }
    void await_resume() const noexcept {}
};

// Identifies a started routine, for StopRoutine. 0 is none.
using RoutineId = std::uint64_t;

}  // namespace Orvane
