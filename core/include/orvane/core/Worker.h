#pragma once
// Background jobs and the ways back to the main thread.
//
// A Worker runs Begin() once and then DoWork() step after step on a thread of its own until it is asked
// to stop or a step throws. A failure never escapes the thread: it is stored in `error` as the message,
// "\n" and a stack trace, and the job still ends stopped, so whoever watches it is told as for a normal
// end. The main thread learns of the end by polling Stopped(); WorkerBehaviour does that every frame and
// calls its callback there.

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "orvane/engine/Routine.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

// Symbolised stack of the calling thread, one frame per line, innermost first. `skip` drops that many
// frames below the caller. Frames come from glibc backtrace(); names from dladdr() (exported symbols,
// hence -rdynamic on executables) and are demangled. Every frame carries "module+0xoffset" so that
// addr2line can resolve static functions too.
std::string CaptureStackTrace(int skip = 0);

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

// Watches one worker from the main thread and calls its callback there, in the first frame after the
// worker has stopped (by request or by failure: the callback tells them apart by `error`). Then the
// behaviour's object is destroyed.
class WorkerBehaviour : public Component {
    ORVANE_COMPONENT(WorkerBehaviour)
public:
    using FinishedCallback = std::function<void(Worker&)>;

    WorkerBehaviour() = default;
    // A copy watches nothing.
    WorkerBehaviour(const WorkerBehaviour& other) : Component(other) {}

    // Creates an object named "worker" with a WorkerBehaviour in the scene and starts the worker.
    static WorkerBehaviour& StartWorker(Scene& scene, std::shared_ptr<Worker> worker, FinishedCallback finishedCallback);
    // The same on this component, without a new object.
    void Run(std::shared_ptr<Worker> worker, FinishedCallback finishedCallback);

    const std::shared_ptr<Worker>& GetWorker() const { return worker; }

protected:
    void Update() override;

private:
    std::shared_ptr<Worker> worker;
    FinishedCallback finishedCallback;
};

// Hands callbacks from any thread to the main thread, which runs them every frame, oldest first.
// CreateInstance must have run on the main thread before anything is queued.
class InvokeOnMainThread : public Component {
    ORVANE_COMPONENT(InvokeOnMainThread)
public:
    using Callback = std::function<void(std::any)>;

    InvokeOnMainThread() = default;
    InvokeOnMainThread(const InvokeOnMainThread& other) : Component(other) {}

    // Creates the object "InvokeOnMainThread" with the one instance, unless there is one already. The
    // object stays when another scene is loaded.
    static InvokeOnMainThread& CreateInstance(Scene& scene);
    static InvokeOnMainThread* Instance();
    // Any thread. Without an instance the callback is dropped with an error line: there is no main
    // thread loop that would ever run it.
    static void Action(Callback action, std::any arg);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void QueueAction(Callback action, std::any arg);
    void Init();

    // Recursive: a queued callback may queue another from the main thread during the drain, and that
    // one runs in the same drain.
    static std::recursive_mutex& LockObj();
    static InvokeOnMainThread* instance;
    std::deque<Callback> actions;
    std::deque<std::any> args;
};

// Runs a routine on a throw-away object for code without a component of its own; the object is
// destroyed when the routine has finished.
class CoroutineStarter : public Component {
    ORVANE_COMPONENT(CoroutineStarter)
public:
    CoroutineStarter() = default;
    CoroutineStarter(const CoroutineStarter& other) : Component(other) {}

    // Creates an object named "routine" and runs the routine on it.
    static CoroutineStarter& Start(Scene& scene, Routine routine);

private:
    void RunCoroutine(Routine routine);
    Routine RunToEndAndDestroy(Routine routine);
};

}  // namespace Orvane
