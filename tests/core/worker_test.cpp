/*
 * Tests background jobs and the ways their results get back to the main thread. A Worker runs
 * Begin once, then DoWork again and again until Stop is called or an exception ends the loop and
 * fills its error. WorkerBehaviour polls a job from the scene's frames and calls back there,
 * InvokeOnMainThread drains a queue of callbacks in a frame, and CoroutineStarter steps a routine
 * frame by frame. Frame() plays one turn of the main loop for these. Tests of the bare worker wait
 * for the stop and then Join before they read what the job wrote.
 */
#include "orvane/core/Worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "orvane/core/WorkerBehaviour.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/Time.h"

namespace {

using namespace Orvane;

// A job whose steps are given per test. Steps run on the job's thread.
class ScriptedWorker : public Worker {
public:
    // Both functions are set before the job starts, since its thread reads them without a lock.
    std::function<void()> onBegin;
    std::function<void(ScriptedWorker&, int)> onStep;
    std::atomic<int> begun{0};
    std::atomic<int> steps{0};

    // Lets a step function given by a test set the progress from outside the class.
    void Report(float p) { SetProgress(p); }

protected:
    void Begin() override {
        ++begun;
        if (onBegin) onBegin();
    }
    void DoWork() override {
        // Numbers steps from 0 and counts a step before its script runs, so a step that throws is
        // still included in steps.
        const int step = steps++;
        if (onStep) onStep(*this, step);
    }
};

// Polls about once a millisecond for up to 5000 rounds, so a job that hangs fails the test after
// five seconds or a little more.
void WaitStopped(const Worker& w) {
    for (int i = 0; i < 5000 && !w.Stopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(w.Stopped());
}

// The stack of this function's callers, as seen from inside it, to compare with the error's trace.
std::string expectedCallers;

// Must stay a real call: inlined, it would have no frame of its own in the stack, and the capture
// and the throw share the callers below that frame.
[[gnu::noinline]] void FailDeepInsideTheJob() {
    expectedCallers = CaptureStackTrace();
    throw TracedError("the board could not be closed");
}

// The trace without its first frame (the innermost one differs by the call site inside the function).
std::string WithoutFirstFrame(const std::string& trace) {
    // For "a\nb\nc" this gives "b\nc". A single line gives the empty string, which is what ends
    // the peeling loop in the failure test.
    const auto line = trace.find('\n');
    return line == std::string::npos ? std::string() : trace.substr(line + 1);
}

TEST(Worker, StopFromInsideAStepEndsTheJobAfterThatStep) {
    auto made = Worker::Make<ScriptedWorker>();
    ScriptedWorker& w = *made;
    w.onStep = [](ScriptedWorker& self, int step) {
        // Steps 0, 1 and 2 run. Stop only asks, so step 2 finishes and the count ends at 3.
        if (step == 2) self.Stop();
    };
    w.StartWorker();
    WaitStopped(w);
    w.Join();
    EXPECT_EQ(w.steps, 3);
    EXPECT_TRUE(w.Stopping());
    EXPECT_FALSE(w.error.has_value());
}

TEST(Worker, StopBeforeStartStillRunsBeginButNoStep) {
    auto made = Worker::Make<ScriptedWorker>();
    ScriptedWorker& w = *made;
    w.Stop();
    // Starting must not clear the earlier request to stop, or this job would step without end.
    w.StartWorker();
    WaitStopped(w);
    w.Join();
    EXPECT_EQ(w.begun, 1);
    EXPECT_EQ(w.steps, 0);
}

TEST(Worker, FailureRecordsMessageLineBreakAndTheThrowersStack) {
    auto made = Worker::Make<ScriptedWorker>();
    ScriptedWorker& w = *made;
    w.onStep = [](ScriptedWorker&, int) { FailDeepInsideTheJob(); };
    w.StartWorker();
    WaitStopped(w);
    w.Join();
    EXPECT_EQ(w.steps, 1);  // the loop ends at once
    ASSERT_TRUE(w.error.has_value());
    const std::string& e = *w.error;
    const std::string head = "the board could not be closed\n";
    ASSERT_EQ(e.substr(0, head.size()), head);
    // The trace is the raiser's stack, not the catcher's: below the raising frame it is exactly the
    // stack that the raising function saw.
    const std::string trace = e.substr(head.size());
    EXPECT_EQ(trace.rfind("  at ", 0), 0u) << e;
    // Below the raising function the two stacks are the same; how many innermost frames differ (the
    // constructor of the error, the call site inside the raiser) depends on inlining.
    const std::string callers = WithoutFirstFrame(WithoutFirstFrame(expectedCallers));
    // Two frames have been cut off by now. The rest must still reach the worker's loop, or the
    // comparison below would prove little.
    ASSERT_NE(callers.find("Orvane::Worker::Run()"), std::string::npos) << expectedCallers;
    bool same = false;
    // Drops frames from the front until the rest equals the callers. With a trace A B C D and
    // callers C D it compares ABCD, BCD and CD, then stops.
    for (std::string t = trace; !t.empty() && !same; t = WithoutFirstFrame(t)) same = t == callers;
    EXPECT_TRUE(same) << e << "\n--- expected below the raiser:\n" << callers;
}

TEST(Worker, FailureOfAnyOtherExceptionStillGivesMessageAndTrace) {
    auto made = Worker::Make<ScriptedWorker>();
    ScriptedWorker& w = *made;
    // Thrown from Begin rather than a step, so this also shows that the error handling covers
    // both.
    w.onBegin = [] { throw std::out_of_range("index 7 past the end"); };
    w.StartWorker();
    WaitStopped(w);
    w.Join();
    EXPECT_EQ(w.steps, 0);  // Begin failed: no step
    ASSERT_TRUE(w.error.has_value());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(w.error->rfind("index 7 past the end\n  at ", 0), 0u) << *w.error;
    // Only the catching side of the stack is known for foreign exceptions: a few frames, each with
    // its module offset.
    EXPECT_GE(std::count(w.error->begin(), w.error->end(), '\n'), 3) << *w.error;
    EXPECT_NE(w.error->find("+0x"), std::string::npos) << *w.error;
}

TEST(Worker, OnStoppedRunsOnTheJobsThreadAfterStoppedIsSet) {
    auto made = Worker::Make<ScriptedWorker>();
    ScriptedWorker& w = *made;
    w.onStep = [](ScriptedWorker& self, int) { self.Stop(); };
    std::atomic<bool> sawStopped{false};
    std::thread::id callbackThread;
    w.OnStopped = [&] {
        sawStopped = w.Stopped();
        callbackThread = std::this_thread::get_id();
    };
    w.StartWorker();
    WaitStopped(w);
    // Stopped() turns true before OnStopped runs, so the wait above may return while the callback
    // is still to come. Join makes sure that it has finished and that the plain callbackThread can
    // be read.
    w.Join();
    EXPECT_TRUE(sawStopped);
    EXPECT_NE(callbackThread, std::this_thread::get_id());
}

TEST(Worker, ProgressWrittenByTheJobIsReadFromAnotherThread) {
    auto made = Worker::Make<ScriptedWorker>();
    ScriptedWorker& w = *made;
    w.onStep = [](ScriptedWorker& self, int step) {
        // Steps 0 to 3 report 0.25, 0.5, 0.75 and 1, values a float holds exactly, so the test can
        // compare for equality.
        self.Report(float(step + 1) / 4.0f);
        if (step == 3) self.Stop();
    };
    EXPECT_EQ(w.Progress(), 0.0f);
    w.StartWorker();
    WaitStopped(w);
    w.Join();
    EXPECT_EQ(w.Progress(), 1.0f);
}

// Dropped while a step runs: the step ends on a whole object, though the subclass has no destructor
// that stops the job (ASan and TSan would see a step on freed members).
TEST(Worker, AWorkerDroppedWhileRunningStopsAndJoinsBeforeItsMembersGo) {
    struct Counting : Worker {
        std::vector<int> seen;  // touched by every step, on the job's thread
        // Set by the first step and left set: it tells the test that the job is past Begin and
        // into its loop.
        std::atomic<bool> stepping{false};
        void Begin() override {}
        void DoWork() override {
            stepping = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            seen.push_back(static_cast<int>(seen.size()));
        }
    };
    auto worker = Worker::Make<Counting>();
    // Borrowed for the wait below, which keeps the drop from coming before the first step.
    Counting* raw = worker.get();
    worker->StartWorker();
    while (!raw->stepping) std::this_thread::yield();
    worker.reset();  // no Stop, no Join: the made worker does both
    SUCCEED();
}

TEST(Worker, AWorkerNotMadeByMakeRunsOnTheCallersThreadButStartsNoThread) {
    ScriptedWorker w;
    w.onStep = [](ScriptedWorker& self, int step) {
        if (step == 1) self.Stop();
    };
    EXPECT_THROW(w.StartWorker(), std::logic_error);
    // The refused start leaves the worker usable. Run is the loop itself and returns here once
    // step 1 has asked to stop, after two steps.
    w.Run();
    EXPECT_EQ(w.steps, 2);
    EXPECT_TRUE(w.Stopped());
}

// --- main-thread side -------------------------------------------------------------------------------

void Frame(Scene& scene) {
    // Kept across calls and tests, so the time handed to BeginFrame always moves forward.
    static double now = 0;
    now += 1.0 / 60.0;
    Time::BeginFrame(now, 1.0f / 60.0f);
    scene.RunStarts();
    scene.RunUpdates();
    scene.ResumeRoutines(false);
    scene.RunLateUpdates();
    scene.ResumeRoutines(true);
    // Flushing last means that an object destroyed during the frame is gone when Frame returns,
    // which the Find checks after it rely on.
    scene.FlushDestroyed();
}

TEST(WorkerBehaviour, CallsBackOnTheMainThreadInTheFrameAfterAFailureAndLeavesNoObject) {
    Scene scene;
    auto worker = Worker::Make<ScriptedWorker>();
    // Holds the job inside its first step, so the first two frames are certain to see it running.
    std::atomic<bool> release{false};
    worker->onStep = [&](ScriptedWorker&, int) {
        while (!release) std::this_thread::yield();
        FailDeepInsideTheJob();
    };
    int calls = 0;
    std::thread::id callbackThread;
    std::string error;
    WorkerBehaviour::StartWorker(scene, worker, [&](Worker& w) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        error = w.error.value_or("");
    });
    ASSERT_NE(scene.Find("worker"), nullptr);
    Frame(scene);
    Frame(scene);
    EXPECT_EQ(calls, 0);  // still running
    release = true;
    // Without this wait the next frame could come before the job has stopped, and the callback
    // would fall in a later one.
    WaitStopped(*worker);
    Frame(scene);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(error.rfind("the board could not be closed\n", 0), 0u);
    EXPECT_EQ(scene.Find("worker"), nullptr);
    Frame(scene);
    EXPECT_EQ(calls, 1);
}

TEST(WorkerBehaviour, TheCallbackRunsBeforeTheObjectGoesAndStillFindsIt) {
    Scene scene;
    auto worker = Worker::Make<ScriptedWorker>();
    worker->onStep = [](ScriptedWorker& self, int) { self.Stop(); };
    Object* foundInCallback = nullptr;
    bool destroyedInCallback = true;
    WorkerBehaviour* watcher = nullptr;
    const Worker* watchedInCallback = nullptr;
    // The callback uses watcher, which is assigned only when StartWorker returns. That works
    // because callbacks run from a later Frame, not from within this call.
    watcher = &WorkerBehaviour::StartWorker(scene, worker, [&](Worker&) {
        foundInCallback = scene.Find("worker");
        destroyedInCallback = watcher->GetObject().IsDestroyed();
        watchedInCallback = watcher->GetWorker().get();
    });
    Object* made = scene.Find("worker");
    ASSERT_NE(made, nullptr);
    WaitStopped(*worker);
    Frame(scene);
    EXPECT_EQ(foundInCallback, made);
    EXPECT_FALSE(destroyedInCallback);
    EXPECT_EQ(watchedInCallback, worker.get());  // forgotten only after the callback
    EXPECT_EQ(scene.Find("worker"), nullptr);
}

TEST(WorkerBehaviour, ACallbackThatHandsTheBehaviourANextJobKeepsItWatched) {
    Scene scene;
    auto first = Worker::Make<ScriptedWorker>();
    auto second = Worker::Make<ScriptedWorker>();
    for (auto* w : {first.get(), second.get()}) w->onStep = [](ScriptedWorker& self, int) { self.Stop(); };
    std::vector<int> finished;
    WorkerBehaviour* watcher = nullptr;
    watcher = &WorkerBehaviour::StartWorker(scene, first, [&](Worker&) {
        finished.push_back(1);
        // Replaces the finished job from within its own callback. The behaviour has to notice the
        // new job afterwards, instead of forgetting its worker and destroying the object as it
        // otherwise does.
        watcher->Run(second, [&](Worker&) { finished.push_back(2); });
    });
    WaitStopped(*first);
    Frame(scene);
    // The second job may have stopped already, yet its callback has to wait for a later frame.
    EXPECT_EQ(finished, (std::vector<int>{1}));
    ASSERT_NE(scene.Find("worker"), nullptr);
    WaitStopped(*second);
    Frame(scene);
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
    EXPECT_EQ(scene.Find("worker"), nullptr);
}

TEST(WorkerBehaviour, RunOnAnExistingComponentWatchesWithoutANewObject) {
    Scene scene;
    Object& host = scene.CreateObject("host");
    auto& behaviour = host.AddComponent<WorkerBehaviour>();
    auto worker = Worker::Make<ScriptedWorker>();
    worker->onStep = [](ScriptedWorker& self, int) { self.Stop(); };
    bool called = false;
    // Stays false both when the callback never comes and when the job failed, so one check covers
    // the two.
    behaviour.Run(worker, [&](Worker& w) { called = !w.error.has_value(); });
    EXPECT_EQ(scene.Find("worker"), nullptr);
    WaitStopped(*worker);
    Frame(scene);
    EXPECT_TRUE(called);
}

struct InvokeOnMainThreadTest : ::testing::Test {
    Scene scene;
    // Takes the InvokeOnMainThread instance away with the scene; the test that queues without one
    // starts by asserting that none is left.
    void TearDown() override { scene.DestroyAll(); }
};

TEST_F(InvokeOnMainThreadTest, CallbacksQueuedFromAWorkerRunInOrderInTheNextDrain) {
    InvokeOnMainThread::CreateInstance(scene);
    EXPECT_EQ(&InvokeOnMainThread::CreateInstance(scene), InvokeOnMainThread::Instance());  // one instance
    std::vector<int> seen;
    std::vector<std::thread::id> threads;
    std::thread producer([&] {
        for (int i = 1; i <= 2; ++i) {
            InvokeOnMainThread::Action(
                [&](std::any arg) {
                    // The cast needs the exact type that was queued, here the int from i * 10, and
                    // throws on any other.
                    seen.push_back(std::any_cast<int>(arg));
                    threads.push_back(std::this_thread::get_id());
                },
                i * 10);
        }
    });
    // Joining first makes both callbacks certain to be queued before the drain, and the empty
    // check below then shows that queueing runs nothing by itself.
    producer.join();
    EXPECT_TRUE(seen.empty());
    Frame(scene);
    EXPECT_EQ(seen, (std::vector<int>{10, 20}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
}

TEST_F(InvokeOnMainThreadTest, ACallbackQueuedDuringTheDrainRunsInTheSameDrain) {
    InvokeOnMainThread::CreateInstance(scene);
    std::vector<std::string> order;
    InvokeOnMainThread::Action(
        [&](std::any) {
            order.push_back("first");
            // Joins the back of the queue while it is being drained, so it runs after "second",
            // which was already waiting.
            InvokeOnMainThread::Action([&](std::any) { order.push_back("queued by first"); }, {});
        },
        {});
    InvokeOnMainThread::Action([&](std::any) { order.push_back("second"); }, {});
    Frame(scene);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "queued by first"}));
}

TEST_F(InvokeOnMainThreadTest, TheInstanceSurvivesASceneLoadAndKeepsDraining) {
    InvokeOnMainThread& created = InvokeOnMainThread::CreateInstance(scene);
    scene.CreateObject("level scenery");
    scene.UnloadScene();
    ASSERT_EQ(scene.Find("level scenery"), nullptr);
    ASSERT_NE(scene.Find("InvokeOnMainThread"), nullptr);
    EXPECT_EQ(InvokeOnMainThread::Instance(), &created);
    bool ran = false;
    InvokeOnMainThread::Action([&](std::any) { ran = true; }, {});
    Frame(scene);
    EXPECT_TRUE(ran);
}

TEST_F(InvokeOnMainThreadTest, QueueingWithoutAnInstanceIsRefusedWithAnError) {
    ASSERT_EQ(InvokeOnMainThread::Instance(), nullptr);
    CaptureSink log;
    bool ran = false;
    InvokeOnMainThread::Action([&](std::any) { ran = true; }, {});
    // Created only after the refused call: had the callback been kept for later, this instance
    // would run it in the next frame.
    InvokeOnMainThread::CreateInstance(scene);
    Frame(scene);
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "[InvokeOnMainThread] Action : There is no instance; CreateInstance must run on the main "
                        "thread first"),
              1u);
}

// Holds log by reference across its suspensions, so the caller's vector must outlive the routine.
// For 3 frames it writes 0, 1, 2 and then -1 as the end mark.
Routine CountFrames(int frames, std::vector<int>& log) {
    for (int i = 0; i < frames; ++i) {
        log.push_back(i);
        co_await NextFrame();
    }
    log.push_back(-1);
}

TEST(CoroutineStarter, RunsTheRoutineFrameByFrameAndThenRemovesItsObject) {
    Scene scene;
    std::vector<int> log;
    CoroutineStarter::Start(scene, CountFrames(3, log));
    ASSERT_NE(scene.Find("routine"), nullptr);
    EXPECT_EQ(log, (std::vector<int>{0}));  // the first step runs at once
    Frame(scene);
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    Frame(scene);
    // The second of these two frames writes the -1, and the object is removed within that same
    // frame.
    Frame(scene);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(scene.Find("routine"), nullptr);
}

}  // namespace
