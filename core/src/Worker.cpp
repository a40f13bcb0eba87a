/*
 * Runs jobs on background threads and brings their results back to the frame loop. A Worker calls
 * Begin and then DoWork until a stop is asked for, stores an escaped exception as text in error,
 * and sets its stopped flag last. WorkerBehaviour checks that flag each frame, joins the thread,
 * destroys its object and calls the callback. In the other direction, InvokeOnMainThread collects
 * callbacks under one lock and runs them in Update, while CoroutineStarter gives a routine an
 * object that lives until the routine ends. Stack traces for the errors are built here too.
 */
#include "orvane/core/Worker.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Orvane {

namespace {

// Falls back to the name as given when it is not a mangled C++ name, as with plain C functions.
std::string Demangle(const char* name) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || demangled == nullptr) {
        return name;
    }
    std::string result(demangled);
    // __cxa_demangle allocates its result with malloc, so it must be released with free.
    std::free(demangled);
    return result;
}

}  // namespace

// Lists at most 64 frames, one per line. With skip 0 the list starts at the caller (index 1), with
// skip 1 at the caller's caller (index 2); a negative skip counts as 0.
std::string CaptureStackTrace(int skip) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::string text;
    // Frame 0 is this function.
    for (int i = 1 + (skip > 0 ? skip : 0); i < count; ++i) {
        Dl_info info{};
        const char* module = "?";
        const char* symbol = nullptr;
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (dladdr(frames[i], &info) != 0) {
            if (info.dli_fname != nullptr) {
                module = info.dli_fname;
            }
            symbol = info.dli_sname;
            // Makes the address relative to where the module was loaded, so it stays the same
            // between runs: 0x5010 in a module at 0x4000 prints +0x1010. If dladdr finds nothing,
            // the absolute address is printed.
            offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        // Holds only the offset; the module path is appended separately, so a long path is not
        // cut.
        char line[64];
        std::snprintf(line, sizeof line, "+0x%zx)", static_cast<std::size_t>(offset));
        if (!text.empty()) {
            text += '\n';
        }
        text += "  at ";
        text += symbol != nullptr ? Demangle(symbol) : std::string("??");
        text += " (";
        text += module;
        text += line;
    }
    return text;
}

// Skipping one frame leaves this constructor out, so the trace starts where the error was created.
TracedError::TracedError(const std::string& message)
    : std::runtime_error(message), stackTrace_(CaptureStackTrace(1)) {}

Worker::~Worker() {
    // Subclasses stop and join in their own destructors; this only keeps the thread from being
    // destroyed while joinable, which would terminate the process.
    if (thread_.joinable()) {
        // A thread cannot join itself, which happens here if the worker is destroyed on its own
        // thread.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

// Must not be called while an earlier thread is still joinable: assigning over it would terminate
// the process.
void Worker::StartWorker() {
    thread_ = std::thread([this] { Run(); });
}

void Worker::Run() {
    // An exception leaving the thread function would terminate the process, so everything is
    // caught and turned into text.
    try {
        Begin();
        while (!Stopping()) {
            DoWork();
        }
    } catch (const TracedError& e) {
        // Caught ahead of std::exception, its base, because it carries the trace from where it was
        // created. The handlers below can only record the stack at the catch.
        error = std::string(e.what()) + "\n" + e.StackTrace();
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "\n" + CaptureStackTrace();
    } catch (...) {
        error = std::string("unknown error") + "\n" + CaptureStackTrace();
    }
    // Comes after error is written: a thread that sees Stopped() return true through the lock can
    // then read error.
    SetStopped();
}

// Only a request: a DoWork call in progress runs to its end before the loop looks at the flag.
void Worker::Stop() {
    std::lock_guard<std::mutex> lock(stopLock);
    stopping = true;
}

bool Worker::Stopping() const {
    std::lock_guard<std::mutex> lock(stopLock);
    return stopping;
}

bool Worker::Stopped() const {
    std::lock_guard<std::mutex> lock(stopLock);
    return stopped;
}

float Worker::Progress() const {
    std::lock_guard<std::mutex> lock(progressLock);
    return progress;
}

void Worker::SetProgress(float value) {
    std::lock_guard<std::mutex> lock(progressLock);
    progress = value;
}

void Worker::SetStopped() {
    {
        // Released before OnStopped is called, so that the handler may call Stop or Stopped
        // without locking the same mutex twice.
        std::lock_guard<std::mutex> lock(stopLock);
        stopped = true;
    }
    if (OnStopped) {
        // Runs on the worker thread.
        OnStopped();
    }
}

// Does nothing if the thread was never started, was already joined, or is the one calling.
void Worker::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void Worker::StopAndJoin() {
    // Must come first, as Join alone would wait for a loop that nobody has asked to end.
    Stop();
    Join();
}

}  // namespace Orvane

// ---------------------------------------------------------------------------------------------------

#include "orvane/engine/Log.h"

namespace Orvane {

// The returned behaviour lasts only as long as the job: its object is destroyed once the worker
// has stopped.
WorkerBehaviour& WorkerBehaviour::StartWorker(Scene& scene, std::shared_ptr<Worker> worker,
                                              FinishedCallback finishedCallback) {
    Object& object = scene.CreateObject("worker");
    auto& behaviour = object.AddComponent<WorkerBehaviour>();
    behaviour.Run(std::move(worker), std::move(finishedCallback));
    return behaviour;
}

void WorkerBehaviour::Run(std::shared_ptr<Worker> worker_, FinishedCallback finishedCallback_) {
    worker = std::move(worker_);
    finishedCallback = std::move(finishedCallback_);
    // The thread starts last, when worker and callback are in place. The worker must not be null.
    worker->StartWorker();
}

void WorkerBehaviour::Update() {
    if (!worker || !worker->Stopped()) {
        return;
    }
    // Taken out of the member first, so a further Update finds no worker and the callback runs
    // only once. The local pointer keeps the worker alive for the callback.
    std::shared_ptr<Worker> finished = std::move(worker);
    worker.reset();
    // Stopped is set just before the thread's last act (OnStopped); wait for it to end.
    finished->Join();
    FinishedCallback callback = std::move(finishedCallback);
    finishedCallback = nullptr;
    GetObject().Destroy();
    if (callback) {
        callback(*finished);
    }
}

InvokeOnMainThread* InvokeOnMainThread::instance = nullptr;

// Recursive because Action calls QueueAction with the lock held, and callbacks run by Update may
// queue more.
std::recursive_mutex& InvokeOnMainThread::LockObj() {
    static std::recursive_mutex lock;
    return lock;
}

InvokeOnMainThread& InvokeOnMainThread::CreateInstance(Scene& scene) {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    // Later calls return the existing instance and ignore the scene passed in.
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
        Log::Error("[InvokeOnMainThread] Action : There is no instance; CreateInstance must run on the main thread first");
        // The callback is dropped, not kept for a later instance.
        return;
    }
    instance->QueueAction(std::move(action), std::move(arg));
}

void InvokeOnMainThread::QueueAction(Callback action, std::any arg) {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    // Two queues in step: the entries at the same position belong together, so both must be pushed
    // and popped as a pair.
    actions.push_back(std::move(action));
    args.push_back(std::move(arg));
}

void InvokeOnMainThread::Init() {
    actions.clear();
    args.clear();
}

void InvokeOnMainThread::Update() {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    // Runs in queue order until nothing is left, including what the callbacks add, so a callback
    // that always queues itself again would keep the frame from ending. Other threads that queue
    // wait for the lock meanwhile.
    while (!actions.empty()) {
        // Copies: the callback may queue more, which can move the stored ones.
        Callback action = actions.front();
        std::any arg = args.front();
        if (action) {
            action(arg);
        }
        // New entries go to the back, so the front is still the one just run. Empty callbacks are
        // removed here as well.
        actions.pop_front();
        args.pop_front();
    }
}

void InvokeOnMainThread::OnDestroy() {
    std::lock_guard<std::recursive_mutex> lock(LockObj());
    // Only the registered instance clears the pointer; another component of this type leaves it
    // alone.
    if (instance == this) {
        instance = nullptr;
    }
}

// The starter is destroyed with its object when the routine ends, so the returned reference must
// not be used after that.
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
