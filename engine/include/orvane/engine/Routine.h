#pragma once
// Timed routines on C++20 coroutines. A routine belongs to a component, is resumed by the engine's
// frame loop and stops with its component (destroyed or deactivated).
//
//   Routine Blink(Graphic* g) {
//       co_await WaitSeconds(0.5f);
//       g->SetColor(...);
//       co_await NextFrame();
//   }
//   Routine Show() { co_await Blink(g); Log::Info("Show", "blinked"); }
//   component.StartRoutine(Show());
//
// Awaiting a routine runs it as part of the awaiting one: its first step runs at once, its waits
// are those of the whole chain, and the awaiting routine goes on in the same step in which it ends.
// Stopping the outer routine destroys the chain, to any depth.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "orvane/engine/Coroutine.h"

namespace Orvane {

// UntilWoken: a condition looked at in every frame that runs, which asks for no frames of its own,
// since whatever makes it true wakes the loop (WaitUntil::Woken).
enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame, Until, UntilWoken };

// What a suspended routine waits for; filled in by the awaiters below.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;  // engine seconds, for Seconds
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type;
    using Handle = Co::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait;  // what this routine waits for while it is the innermost of its chain
        bool finished = false;
        Handle parent;              // the routine awaiting this one; none for the outermost
        promise_type* root = this;  // the outermost routine of the chain
        Handle leaf;                // on the outermost: the innermost routine now running or waiting

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        // Routines start on StartRoutine (or when awaited), not at the call.
        Co::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            // An awaited routine hands the step back to the one awaiting it.
            Co::coroutine_handle<> await_suspend(Handle h) noexcept {
                promise_type& p = h.promise();
                p.finished = true;
                if (!p.parent) return Co::noop_coroutine();
                p.root->leaf = p.parent;
                return p.parent;
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // The handle the scheduler resumes, and whose wait it reads.
        Handle Leaf() { return leaf ? leaf : Handle::from_promise(*this); }
    };

    // co_await Child(): runs the child inside this routine until it ends.
    struct Awaiter {
        Handle child;
        explicit Awaiter(Handle h) : child(h) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        // Owned until the awaiting routine goes on, so destroying that routine destroys the child.
        ~Awaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        Handle await_suspend(Handle awaiting) noexcept {
            promise_type& c = child.promise();
            c.parent = awaiting;
            c.root = awaiting.promise().root;
            c.root->leaf = child;
            return child;  // its first step runs now
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter(Release()); }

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
    WaitKind kind = WaitKind::Until;
    explicit WaitUntil(std::function<bool()> p, WaitKind k = WaitKind::Until) : predicate(std::move(p)), kind(k) {}
    // For a condition that becomes true only in a frame that something else wakes the loop for (a
    // web request: its transfer tells of its news, or needs frames where it cannot): a still scene
    // waiting on it runs no frames.
    static WaitUntil Woken(std::function<bool()> p) { return WaitUntil(std::move(p), WaitKind::UntilWoken); }
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) { h.promise().wait = RoutineWait{kind, 0, std::move(predicate)}; }
    void await_resume() const noexcept {}
};

// Identifies a started routine, for StopRoutine. 0 is none.
using RoutineId = std::uint64_t;

}  // namespace Orvane
