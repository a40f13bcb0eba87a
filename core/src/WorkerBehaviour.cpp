#include "orvane/core/WorkerBehaviour.h"

#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"

namespace Orvane {

WorkerBehaviour& WorkerBehaviour::StartWorker(Scene& scene, std::shared_ptr<Worker> worker,
                                              FinishedCallback finishedCallback) {
    Object& object = scene.CreateObject("worker");
    auto& behaviour = object.AddComponent<WorkerBehaviour>();
    behaviour.Run(std::move(worker), std::move(finishedCallback));
    return behaviour;
}

void WorkerBehaviour::Run(std::shared_ptr<Worker> worker, FinishedCallback finishedCallback) {
    state_->worker = std::move(worker);
    state_->finishedCallback = std::move(finishedCallback);
    // The job's end wakes an idle loop, whose next frame then finds it stopped.
    state_->worker->OnStopped = [then = std::move(state_->worker->OnStopped)] {
        if (then) then();
        Engine::Wake();
    };
    state_->worker->StartWorker();
}

void WorkerBehaviour::Update() {
    if (!state_->worker || !state_->worker->Stopped()) {
        return;
    }
    // Stopped is set just before the thread's last act (OnStopped); wait for it to end.
    state_->worker->Join();
    // Callback, forget, destroy: the callback still finds this behaviour and its object. Both are
    // taken out first, so that a callback that hands this behaviour a new job keeps it.
    std::shared_ptr<Worker> finished = state_->worker;
    FinishedCallback callback = std::move(state_->finishedCallback);
    state_->finishedCallback = nullptr;
    if (callback) {
        callback(*finished);
    }
    if (state_->worker != finished) {
        return;
    }
    state_->worker.reset();
    GetObject().Destroy();
}

std::recursive_mutex& InvokeOnMainThread::LockObj() {
    static std::recursive_mutex lock;
    return lock;
}

InvokeOnMainThread::Queue& InvokeOnMainThread::Shared() {
    static Queue queue;
    return queue;
}

Ref<InvokeOnMainThread>& InvokeOnMainThread::Registered() {
    static Ref<InvokeOnMainThread> instance;
    return instance;
}

InvokeOnMainThread& InvokeOnMainThread::CreateInstance(Scene& scene) {
    if (InvokeOnMainThread* existing = Registered().Get()) return *existing;
    Object& object = scene.CreateObject("InvokeOnMainThread");
    // The queue serves the whole run, not one scene.
    object.SetKeepAcrossSceneLoads(true);
    auto& created = object.AddComponent<InvokeOnMainThread>();
    Registered() = &created;
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    Queue& queue = Shared();
    queue.actions.clear();
    queue.args.clear();
    queue.open = true;
    return created;
}

InvokeOnMainThread* InvokeOnMainThread::Instance() { return Registered().Get(); }

void InvokeOnMainThread::Action(Callback action, std::any arg) {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    Queue& queue = Shared();
    if (!queue.open) {
        Log::Error("InvokeOnMainThread",
                   "Action : There is no instance; CreateInstance must run on the main thread first");
        return;
    }
    queue.actions.push_back(std::move(action));
    queue.args.push_back(std::move(arg));
    Engine::Wake();  // from any thread: the next frame runs it
}

void InvokeOnMainThread::Update() {
    if (Registered() != this) return;  // a copy, or one that lost to the instance
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    std::deque<Callback>& actions = Shared().actions;
    std::deque<std::any>& args = Shared().args;
    while (!actions.empty()) {
        // Copies: the callback may queue more, which can move the stored ones.
        Callback action = actions.front();
        std::any arg = args.front();
        if (action) {
            action(arg);
        }
        actions.pop_front();
        args.pop_front();
    }
}

void InvokeOnMainThread::OnDestroy() {
    // The registration reads empty from the moment this is destroyed: when it does, no instance
    // is left to drain the queue, so it closes (a live successor keeps it open).
    if (Registered()) return;
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    Queue& queue = Shared();
    queue.open = false;
    queue.actions.clear();
    queue.args.clear();
}

CoroutineStarter& CoroutineStarter::Start(Scene& scene, Routine routine) {
    Object& object = scene.CreateObject("routine");
    auto& starter = object.AddComponent<CoroutineStarter>();
    starter.RunCoroutine(std::move(routine));
    return starter;
}

void CoroutineStarter::RunCoroutine(Routine routine) { StartRoutine(RunToEndAndDestroy(std::move(routine))); }

Routine CoroutineStarter::RunToEndAndDestroy(Routine routine) {
    // The inner routine runs as part of this one, so that it ends before the object goes.
    co_await std::move(routine);
    GetObject().Destroy();
}

}  // namespace Orvane
