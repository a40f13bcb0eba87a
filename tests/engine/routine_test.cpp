// Timed routines on the engine's frame loop and manual clock.

#include "orvane/engine/Routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "orvane/engine/Time.h"
#include "orvane/engine/Web.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

using ::testing::ElementsAre;

// Sets a flag when the routine's frame is freed, finished or not.
struct FrameGuard {
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time::FrameCount()); }

// Journals its Update and LateUpdate with the frame number, and runs a hook in Update.
class Host : public Component {
    ORVANE_COMPONENT(Host)
public:
    Journal* j = nullptr;
    std::function<void(Host&)> onUpdate;

protected:
    void Update() override {
        if (j) j->push_back(At("Update"));
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (j) j->push_back(At("LateUpdate"));
    }
};

class RoutineTest : public EngineTest {
protected:
    Host& MakeHost(const std::string& name = "Host", Object* parent = nullptr) {
        Host& h = S().CreateObject(name, parent).AddComponent<Host>();
        h.j = &j;
        return h;
    }
};

Routine WaitThenNote(Journal* j, float seconds) {
    j->push_back(At("begin"));
    co_await WaitSeconds(seconds);
    j->push_back(At("after") + " t=" + std::to_string(Time::TimeSinceStart()));
}

TEST_F(RoutineTest, WaitSecondsResumesOnTheFirstFrameThatLate) {
    Host& h = MakeHost();
    h.j = nullptr;
    Step();  // frame 1, t = 0
    h.StartRoutine(WaitThenNote(&j, 0.5f));
    EXPECT_THAT(j, ElementsAre("begin@1"));  // runs at once up to its first wait
    // Frame k starts at (k - 1) / 64 seconds: 0.5 s is the start of frame 33.
    Step(31);
    EXPECT_EQ(j.size(), 1u);
    Step();
    EXPECT_THAT(j, ElementsAre("begin@1", "after@33 t=0.500000"));
    EXPECT_EQ(S().RoutineCount(), 0u);
}

Routine Frames(Journal* j, int n) {
    for (int i = 0; i < n; ++i) {
        co_await NextFrame();
        j->push_back(At("routine"));
    }
}

TEST_F(RoutineTest, NextFrameResumesAfterTheUpdatesOfTheNextFrame) {
    Host& h = MakeHost();
    h.onUpdate = [this](Host& self) {
        if (Time::FrameCount() == 1) self.StartRoutine(Frames(&j, 2));
    };
    Step(4);
    EXPECT_THAT(j, ElementsAre("Update@1", "LateUpdate@1", "Update@2", "routine@2", "LateUpdate@2", "Update@3",
                               "routine@3", "LateUpdate@3", "Update@4", "LateUpdate@4"));
}

Routine EndOfFrames(Engine* e, Journal* j, int n) {
    for (int i = 0; i < n; ++i) {
        co_await EndOfFrame();
        j->push_back(At("end") + " v=" + std::to_string(e->LastDrawList().vertices.size()));
    }
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheFrameWasDrawnEveryFrame) {
    Host& h = MakeHost();
    Step();
    j.clear();
    // The panel appears in the next frame's draw list; the routine sees that list.
    AddPanel("Panel", {10, 10});
    h.StartRoutine(EndOfFrames(&E(), &j, 3));
    Step(4);
    EXPECT_THAT(j, ElementsAre("Update@2", "LateUpdate@2", "end@2 v=4", "Update@3", "LateUpdate@3", "end@3 v=4",
                               "Update@4", "LateUpdate@4", "end@4 v=4", "Update@5", "LateUpdate@5"));
    EXPECT_EQ(S().RoutineCount(), 0u);
}

Routine Until(std::function<bool()> p, Journal* j) {
    co_await WaitUntil(std::move(p));
    j->push_back(At("until"));
}

TEST_F(RoutineTest, WaitUntilChecksAfterTheUpdates) {
    bool go = false;
    Host& h = MakeHost();
    h.onUpdate = [&go](Host&) {
        if (Time::FrameCount() == 3) go = true;
    };
    Step();
    h.StartRoutine(Until([&go] { return go; }, &j));
    Step(3);
    EXPECT_THAT(j, ElementsAre("Update@1", "LateUpdate@1", "Update@2", "LateUpdate@2", "Update@3", "until@3",
                               "LateUpdate@3", "Update@4", "LateUpdate@4"));
    // A condition already true does not wait at all.
    j.clear();
    h.j = nullptr;
    h.StartRoutine(Until([] { return true; }, &j));
    EXPECT_THAT(j, ElementsAre("until@4"));
}

Routine Forever(bool* freed, int* ticks) {
    FrameGuard g{freed};
    for (;;) {
        co_await NextFrame();
        ++*ticks;
    }
}

TEST_F(RoutineTest, StopOneOrAllOfAComponent) {
    Host& a = MakeHost("A");
    Host& b = MakeHost("B");
    a.j = b.j = nullptr;
    bool freed1 = false, freed2 = false, freed3 = false;
    int t1 = 0, t2 = 0, t3 = 0;
    RoutineId r1 = a.StartRoutine(Forever(&freed1, &t1));
    a.StartRoutine(Forever(&freed2, &t2));
    b.StartRoutine(Forever(&freed3, &t3));
    EXPECT_NE(r1, 0u);
    Step(2);
    EXPECT_EQ(S().RoutineCount(), 3u);
    a.StopRoutine(r1);
    EXPECT_TRUE(freed1);
    Step(2);
    EXPECT_EQ(t1, 2);
    EXPECT_EQ(t2, 4);
    a.StopAllRoutines();
    EXPECT_TRUE(freed2);
    EXPECT_FALSE(freed3);
    Step(2);
    EXPECT_EQ(t2, 4);
    EXPECT_EQ(t3, 6);
    EXPECT_EQ(S().RoutineCount(), 1u);
    a.StopRoutine(r1);    // stopping again is harmless
    b.StopAllRoutines();  // its guard points at this test's locals
    EXPECT_TRUE(freed3);
}

TEST_F(RoutineTest, RoutineStopsWhenItsObjectIsDeactivatedOrDestroyed) {
    Host& a = MakeHost("A");
    Object& parent = S().CreateObject("P");
    Host& b = MakeHost("B", &parent);
    a.j = b.j = nullptr;
    bool freedA = false, freedB = false;
    int ta = 0, tb = 0;
    a.StartRoutine(Forever(&freedA, &ta));
    b.StartRoutine(Forever(&freedB, &tb));
    Step();
    parent.SetActive(false);
    EXPECT_TRUE(freedB);
    parent.SetActive(true);  // coming back does not bring the routine back
    a.GetObject().Destroy();
    Step(3);
    EXPECT_TRUE(freedA);
    EXPECT_EQ(ta, 1);
    EXPECT_EQ(tb, 1);
    EXPECT_EQ(S().RoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineStopsWithItsComponent) {
    Host& a = MakeHost("A");
    a.j = nullptr;
    bool freed = false;
    int ticks = 0;
    a.StartRoutine(Forever(&freed, &ticks));
    DestroyComponent(a);
    Step(2);
    EXPECT_TRUE(freed);
    EXPECT_EQ(ticks, 0);
}

Routine EndOfFrameTick(int* ticks) {
    for (;;) {
        co_await EndOfFrame();
        ++*ticks;
    }
}

TEST_F(RoutineTest, DestroyedInUpdateMeansNoMoreResumesThisFrame) {
    Host& a = MakeHost("A");
    a.j = nullptr;
    int ticks = 0;
    Step();
    a.StartRoutine(EndOfFrameTick(&ticks));
    a.onUpdate = [](Host& self) {
        if (Time::FrameCount() == 3) self.GetObject().Destroy();
    };
    Step(3);
    EXPECT_EQ(ticks, 1);  // frame 2 only: the object counts as gone from its Destroy call on
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    Host& a = MakeHost("Sleeper");
    a.GetObject().SetActive(false);
    bool freed = false;
    int ticks = 0;
    EXPECT_EQ(a.StartRoutine(Forever(&freed, &ticks)), 0u);
    EXPECT_EQ(log_.Count(LogLevel::Error, "[Routine] Could not start a routine on \"Sleeper\": the object is inactive"),
              1u);
    EXPECT_EQ(S().RoutineCount(), 0u);
    a.GetObject().SetActive(true);
    Step(2);
    EXPECT_EQ(ticks, 0);
}

Routine Throws(Journal* j) {
    co_await NextFrame();
    j->push_back("before");
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedNotThrown) {
    Host& a = MakeHost();
    a.j = nullptr;
    a.StartRoutine(Throws(&j));
    EXPECT_NO_THROW(Step(2));
    EXPECT_THAT(j, ElementsAre("before"));
    EXPECT_EQ(log_.Count(LogLevel::Error, "[Routine] A routine ended with an exception: boom"), 1u);
    EXPECT_EQ(S().RoutineCount(), 0u);
    // The component goes on living.
    EXPECT_TRUE(a.IsActiveAndEnabled());
}

Routine Nested(Component* owner, Journal* j) {
    co_await NextFrame();
    owner->StartRoutine(Frames(j, 1));
    j->push_back(At("outer"));
}

TEST_F(RoutineTest, RoutineMayStartAnotherAndStopItself) {
    Host& a = MakeHost();
    a.j = nullptr;
    a.StartRoutine(Nested(&a, &j));
    Step(3);
    EXPECT_THAT(j, ElementsAre("outer@1", "routine@2"));
}

Routine SelfStop(Component* owner, const RoutineId* id, Journal* j) {
    co_await NextFrame();
    owner->StopRoutine(*id);
    j->push_back("stopped");  // the rest of this step still runs
    co_await NextFrame();
    j->push_back("never");
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    Host& a = MakeHost();
    a.j = nullptr;
    RoutineId id = 0;
    id = a.StartRoutine(SelfStop(&a, &id, &j));
    Step(3);
    EXPECT_THAT(j, ElementsAre("stopped"));
    EXPECT_EQ(S().RoutineCount(), 0u);
}

// ---------------------------------------------------------------- routines awaiting routines

// Notes its begin, awaits whatever it is given, notes its end.
Routine ChildWaiting(Journal* j, std::function<Routine()> wait) {
    j->push_back(At("child begin"));
    co_await wait();
    j->push_back(At("child end"));
}
Routine ParentOf(Journal* j, std::function<Routine()> wait) {
    j->push_back(At("parent begin"));
    co_await ChildWaiting(j, std::move(wait));
    j->push_back(At("parent after"));
}

// The child's waits work inside the parent, and the parent goes on in the step that ends the child.
TEST_F(RoutineTest, ChildWaitsInsideItsParentWhichResumesInTheSameStep) {
    struct Case {
        const char* wait;
        std::function<Routine(Engine&, bool& flag)> make;
        int frames;  // stepped after the start, with the flag raised at frame 3
        const char* endsAt;
    };
    // Routines, not awaiters, so every kind of wait is reached through one more routine level.
    auto seconds = [](Engine&, bool&) -> Routine { co_await WaitSeconds(0.25f); };
    auto next = [](Engine&, bool&) -> Routine { co_await NextFrame(); };
    auto end = [](Engine&, bool&) -> Routine { co_await EndOfFrame(); };
    auto until = [](Engine&, bool& flag) -> Routine { co_await WaitUntil([&flag] { return flag; }); };
    // Refused at once on the loopback, or aborted by the host's update of frame 3.
    WebRequestPtr request;
    auto web = [&request](Engine& e, bool&) -> Routine {
        request = WebRequest::Make("GET", "http://127.0.0.1:9/");
        e.Web().Send(request);
        co_await Wait(request);
    };
    const Case cases[] = {
        {"seconds", seconds, 20, "@17"},  // 0.25 s after frame 1 is the start of frame 17
        {"next frame", next, 3, "@2"},
        {"end of frame", end, 3, "@2"},  // started between frames: the end of the next one
        {"until", until, 5, "@3"},
        {"web request", web, 5, nullptr},  // frame 2 or 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        Start(1080, 1920);
        j.clear();
        Host& h = MakeHost();
        h.j = nullptr;
        bool flag = false;
        h.onUpdate = [&](Host&) {
            flag = flag || Time::FrameCount() >= 3;
            if (flag && request) E().Web().Abort(request);
        };
        Step();
        Engine& e = E();
        h.StartRoutine(ParentOf(&j, [&] { return c.make(e, flag); }));
        // Both begin at once, in the call.
        EXPECT_THAT(j, ElementsAre("parent begin@1", "child begin@1"));
        Step(c.frames);
        ASSERT_EQ(j.size(), 4u);
        const std::string at = c.endsAt ? c.endsAt : j[2].substr(j[2].find('@'));
        if (!c.endsAt) {
            EXPECT_TRUE(at == "@2" || at == "@3") << at;
        }
        EXPECT_EQ(j[2], "child end" + at);
        EXPECT_EQ(j[3], "parent after" + at);
        EXPECT_EQ(S().RoutineCount(), 0u);
    }
}

Routine Levels(Journal* j, int depth, int max) {
    j->push_back("in " + std::to_string(depth));
    co_await NextFrame();
    if (depth < max) co_await Levels(j, depth + 1, max);
    j->push_back("out " + std::to_string(depth) + "@" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, RoutinesNestToAnyDepth) {
    Host& h = MakeHost();
    h.j = nullptr;
    constexpr int kDepth = 200;
    h.StartRoutine(Levels(&j, 1, kDepth));
    EXPECT_THAT(j, ElementsAre("in 1"));
    Step(kDepth - 1);
    EXPECT_EQ(j.size(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(j.back(), "in " + std::to_string(kDepth));
    Step();
    ASSERT_EQ(j.size(), static_cast<std::size_t>(2 * kDepth));
    // The innermost ends, and every level above it ends in the same step.
    for (int d = 0; d < kDepth; ++d)
        EXPECT_EQ(j[static_cast<std::size_t>(kDepth + d)],
                  "out " + std::to_string(kDepth - d) + "@" + std::to_string(kDepth));
    EXPECT_EQ(S().RoutineCount(), 0u);
}

Routine NoWait(Journal* j) {
    j->push_back("quick");
    co_return;
}
Routine Throwing() {
    co_await NextFrame();
    throw std::runtime_error("child boom");
}
Routine AwaitsQuickAndThrowing(Journal* j) {
    co_await NoWait(j);
    j->push_back(At("after quick"));
    co_await Throwing();
    j->push_back(At("after throwing"));
}

TEST_F(RoutineTest, ChildThatEndsAtOnceOrThrowsHandsOnToItsParent) {
    Host& h = MakeHost();
    h.j = nullptr;
    h.StartRoutine(AwaitsQuickAndThrowing(&j));
    EXPECT_THAT(j, ElementsAre("quick", "after quick@0"));
    Step();
    EXPECT_THAT(j, ElementsAre("quick", "after quick@0", "after throwing@1"));
    EXPECT_EQ(log_.Count(LogLevel::Error, "[Routine] A routine ended with an exception: child boom"), 1u);
}

// Three levels; the innermost ticks every frame and runs the hook after each tick.
Routine GuardedLevels(bool* freed, int* ticks, int depth, const std::function<void()>* hook) {
    FrameGuard g{freed + depth};
    if (depth > 0) co_await GuardedLevels(freed, ticks, depth - 1, hook);
    for (int i = 0; i < 1000; ++i) {
        co_await NextFrame();
        ++*ticks;
        if (*hook) (*hook)();
    }
}

// However the outer routine stops, the whole chain under it is destroyed with it.
TEST_F(RoutineTest, StoppingTheParentDestroysTheChildChain) {
    struct Case {
        const char* how;
        std::function<void(Host&, RoutineId)> stop;
    };
    const Case cases[] = {
        {"StopRoutine", [](Host& h, RoutineId id) { h.StopRoutine(id); }},
        {"StopAllRoutines", [](Host& h, RoutineId) { h.StopAllRoutines(); }},
        {"component destroyed", [](Host& h, RoutineId) { DestroyComponent(h); }},
        {"object destroyed", [](Host& h, RoutineId) { h.GetObject().Destroy(); }},
        {"object deactivated", [](Host& h, RoutineId) { h.GetObject().SetActive(false); }},
        {"stopped by another routine",
         [](Host& h, RoutineId id) {
             h.StartRoutine([](Host* host, RoutineId outer) -> Routine {
                 host->StopRoutine(outer);
                 co_return;
             }(&h, id));
         }},
        {"stopped from inside the innermost", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Start(1080, 1920);
        Host& h = MakeHost();
        h.j = nullptr;
        bool freed[3] = {false, false, false};
        int ticks = 0;
        std::function<void()> hook;
        RoutineId id = h.StartRoutine(GuardedLevels(freed, &ticks, 2, &hook));
        Step(2);
        EXPECT_EQ(ticks, 2);
        EXPECT_FALSE(freed[0] || freed[1] || freed[2]);
        if (c.stop) {
            c.stop(h, id);
        } else {
            hook = [&] { h.StopRoutine(id); };  // ends at the innermost's next wait
            Step();
            EXPECT_EQ(ticks, 3);
            ticks = 2;
        }
        Step(2);
        EXPECT_TRUE(freed[0] && freed[1] && freed[2]);
        EXPECT_EQ(ticks, 2);
        EXPECT_EQ(S().RoutineCount(), 0u);
    }
}

}  // namespace
}  // namespace Orvane::TestScene
