// Timed routines on the engine's frame loop and manual clock.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "orvane/engine/Routine.h"
#include "orvane/engine/Time.h"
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
    a.StopRoutine(r1);  // stopping again is harmless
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

}  // namespace
}  // namespace Orvane::TestScene
