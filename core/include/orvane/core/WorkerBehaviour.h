#pragma once
// The ways from a background job back to the main thread: WorkerBehaviour watches a job and calls
// back in the frame after it stopped; InvokeOnMainThread hands callbacks from any thread to the main
// loop; CoroutineStarter runs a routine for code without a component of its own.

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "orvane/core/Worker.h"
#include "orvane/engine/Routine.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

// Watches one worker from the main thread and calls its callback there, in the first frame after the
// worker has stopped (by request or by failure: the callback tells them apart by `error`). Then the
// worker is forgotten and the behaviour's object destroyed, so the callback still finds both.
class WorkerBehaviour : public Component {
    ORVANE_COMPONENT(WorkerBehaviour)
public:
    using FinishedCallback = std::function<void(Worker&)>;

    // Creates an object named "worker" with a WorkerBehaviour in the scene and starts the worker.
    static WorkerBehaviour& StartWorker(Scene& scene, std::shared_ptr<Worker> worker,
                                        FinishedCallback finishedCallback);
    // The same on this component, without a new object.
    void Run(std::shared_ptr<Worker> worker, FinishedCallback finishedCallback);

    const std::shared_ptr<Worker>& GetWorker() const { return state_->worker; }

protected:
    void Update() override;

private:
    // A copy watches nothing.
    struct State {
        std::shared_ptr<Worker> worker;
        FinishedCallback finishedCallback;
    };
    NotCopied<State> state_;
};

// Hands callbacks from any thread to the main thread, which runs them every frame, oldest first.
// CreateInstance must have run on the main thread before anything is queued.
class InvokeOnMainThread : public Component {
    ORVANE_COMPONENT(InvokeOnMainThread)
public:
    using Callback = std::function<void(std::any)>;

    // Creates the object "InvokeOnMainThread" with the one instance, unless there is one already. The
    // object stays when another scene is loaded.
    static InvokeOnMainThread& CreateInstance(Scene& scene);
    // Main thread: the instance, none once it is destroyed.
    static InvokeOnMainThread* Instance();
    // Any thread. Without an instance the callback is dropped with an error line: there is no main
    // thread loop that would ever run it.
    static void Action(Callback action, std::any arg);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // Recursive: a queued callback may queue another from the main thread during the drain, and that
    // one runs in the same drain.
    static std::recursive_mutex& LockObj();
    // The queue, under the lock; any thread reaches it without touching the component. Open while
    // the instance lives.
    struct Queue {
        std::deque<Callback> actions;
        std::deque<std::any> args;
        bool open = false;
    };
    static Queue& Shared();
    // Main thread only, as every Ref.
    static Ref<InvokeOnMainThread>& Registered();
};

// Runs a routine on a throw-away object for code without a component of its own; the object is
// destroyed when the routine has finished.
class CoroutineStarter : public Component {
    ORVANE_COMPONENT(CoroutineStarter)
public:
    // Creates an object named "routine" and runs the routine on it.
    static CoroutineStarter& Start(Scene& scene, Routine routine);

private:
    void RunCoroutine(Routine routine);
    Routine RunToEndAndDestroy(Routine routine);
};

}  // namespace Orvane
