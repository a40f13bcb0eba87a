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

InvokeOnMainThread* InvokeOnMainThread::instance = nullptr;

std::recursive_mutex& InvokeOnMainThread::LockObj() {
    static std::recursive_mutex lock;
    return lock;
}

InvokeOnMainThread& InvokeOnMainThread::CreateInstance(Scene& scene) {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    if (instance == nullptr) {
        Object& object = scene.CreateObject("InvokeOnMainThread");
        // The queue serves the whole run, not one scene.
        object.SetKeepAcrossSceneLoads(true);
        instance = &object.AddComponent<InvokeOnMainThread>();
        instance->Init();
    }
    return *instance;
}

InvokeOnMainThread* InvokeOnMainThread::Instance() {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    return instance;
}

void InvokeOnMainThread::Action(Callback action, std::any arg) {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    if (instance == nullptr) {
        Log::Error("InvokeOnMainThread", "Action : There is no instance; CreateInstance must run on the main thread first");
        return;
    }
    instance->QueueAction(std::move(action), std::move(arg));
}

void InvokeOnMainThread::QueueAction(Callback action, std::any arg) {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    state_->actions.push_back(std::move(action));
    state_->args.push_back(std::move(arg));
    Engine::Wake();  // from any thread: the next frame runs it
}

void InvokeOnMainThread::Init() {
    state_->actions.clear();
    state_->args.clear();
}

void InvokeOnMainThread::Update() {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    auto& [actions, args] = *state_;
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
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    if (instance == this) {
        instance = nullptr;
    }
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
