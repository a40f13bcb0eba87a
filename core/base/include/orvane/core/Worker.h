#pragma once
// Background jobs: the thread part, without the scene (WorkerBehaviour.h watches a job from the main
// thread).
//
// A Worker runs Begin() once and then DoWork() step after step on a thread of its own until it is asked
// to stop or a step throws. A failure never escapes the thread: it is stored in `error` as the message,
// "\n" and a stack trace, and the job still ends stopped, so whoever watches it is told as for a normal
// end. The main thread learns of the end by polling Stopped().

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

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

    // Empty until the job fails; then the message, "\n" and the stack trace. Written by the job's thread
    // before it marks itself stopped: read it once Stopped() is true.
    std::optional<std::string> error;
    // Called on the job's thread once it has stopped, with no lock held.
    std::function<void()> OnStopped;

    // Starts the job's thread (whose body is Run). A worker is started at most once.
    virtual void StartWorker();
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

    // For destructors of subclasses: a running job must not outlive the object whose steps it calls.
    void StopAndJoin();

private:
    mutable std::mutex stopLock;
    mutable std::mutex progressLock;
    bool stopping = false;
    bool stopped = false;
    float progress = 0.0f;
    std::thread thread_;
};

}  // namespace Orvane
