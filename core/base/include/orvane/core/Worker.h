#pragma once
// Background jobs: the thread part, without the scene (WorkerBehaviour.h watches a job from the main
// thread).
//
// A Worker runs Begin() once and then DoWork() step after step on a thread of its own until it is asked
// to stop or a step throws. A failure never escapes the thread: it is stored in `error` as the message,
// "\n" and a stack trace, and the job still ends stopped, so whoever watches it is told as for a normal
// end. The main thread learns of the end by polling Stopped().
//
// A worker that runs on a thread is made by Worker::Make<T>(...): the object is then of a final class
// over T whose destructor asks for a stop and joins the thread (a std::jthread) before any of T's
// members go, so no subclass writes that step, nor can forget it. A worker made otherwise can run
// its job on the caller's thread (Run) but refuses to start a thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include "orvane/engine/StackTrace.h"

namespace Orvane {

// An error that remembers where it was raised. Worker reports this trace; for any other exception only
// the stack at the point where the worker caught it is available.
class TracedError : public std::runtime_error {
public:
    explicit TracedError(const std::string& message);
    const std::string& StackTrace() const { return stackTrace_; }

private:
    std::string stackTrace_;
};

class Worker {
public:
    virtual ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // A worker of type T (constructed from args) whose thread StartWorker may start, and which
    // stops and joins that thread when it is destroyed.
    template <class T, class... Args>
    static std::shared_ptr<T> Make(Args&&... args) {
        return std::make_shared<Joined<T>>(std::forward<Args>(args)...);
    }

    // Empty until the job fails; then the message, "\n" and the stack trace. Written by the job's thread
    // before it marks itself stopped: read it once Stopped() is true.
    std::optional<std::string> error;
    // Called on the job's thread once it has stopped, with no lock held.
    std::function<void()> OnStopped;

    // Starts the job's thread (whose body is Run), at most once. Only for a worker made by Make:
    // any other throws std::logic_error, as a thread on it could outlive its members.
    void StartWorker();
    // The job's life: Begin, then steps until stopping, failures recorded, stopped last.
    void Run();
    // Requests a stop; takes effect when the current step returns. Any thread, the job's own included.
    void Stop();
    bool Stopping() const;
    bool Stopped() const;
    float Progress() const;

    // Waits for the job's thread to end (no-op when it was never started or is the calling thread).
    void Join();

protected:
    Worker() = default;

    virtual void DoWork() = 0;
    virtual void Begin() = 0;
    virtual void SetStopped();
    void SetProgress(float value);

private:
    template <class T>
    class Joined;

    void StopAndJoin();

    std::stop_source stop_;
    mutable std::mutex stopLock;
    mutable std::mutex progressLock;
    bool stopped = false;
    float progress = 0.0f;
    bool joinedByOwner_ = false;  // made by Make
    std::jthread thread_;
};

// Destroyed before T: the thread that calls T's steps ends while T is still whole.
template <class T>
class Worker::Joined final : public T {
public:
    template <class... Args>
    explicit Joined(Args&&... args) : T(std::forward<Args>(args)...) {
        static_cast<Worker&>(*this).joinedByOwner_ = true;
    }
    ~Joined() override { static_cast<Worker&>(*this).StopAndJoin(); }
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;
};

}  // namespace Orvane
