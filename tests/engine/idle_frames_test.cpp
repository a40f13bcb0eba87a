// The idle decision: which frames a real window must run, when it may sleep and what wakes it; and
// the comparison that keeps an unchanged frame from being presented again.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "orvane/engine/App.h"
#include "orvane/engine/DrawList.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/Web.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

// After each hand-stepped frame the engine answers two questions: NeedsFrame, whether another must
// run at once, and NextWakeUp, the time it may sleep until, which is infinity when nothing is
// timed. The IdleDecision tests change one cause at a time, often through an EveryFrame callback,
// and read both answers. ShownFrame is tested alone on hand-made draw lists. The IdleWindow tests
// let Run sleep and wake in real time, so their limits are loose.
constexpr double kNever = std::numeric_limits<double>::infinity();

// Runs `each` in every Update.
class EveryFrame : public Component {
    ORVANE_COMPONENT(EveryFrame)
public:
    // May be empty, in which case Update does nothing; tests swap it between frames to change what
    // the component asks for.
    std::function<void()> each;

protected:
    void Update() override {
        if (each) each();
    }
};

class IdleDecision : public EngineTest {
protected:
    // Frames until the scene has settled (starts, layout, the first draws).
    void Settle() { Step(3); }
};

TEST_F(IdleDecision, AStillSceneNeedsNoFrameAndWaitsOnNoTime) {
    AddPanel("panel", {200, 200});
    Settle();
    EXPECT_FALSE(E().LastFrameChanged());
    EXPECT_FALSE(E().NeedsFrame());
    EXPECT_EQ(E().NextWakeUp(), kNever);
}

TEST_F(IdleDecision, WhatChangesOnScreenAsksForTheNextFrameUntilAFrameChangesNothing) {
    Panel& panel = AddPanel("panel", {200, 200});
    Settle();
    panel.Transform().anchoredPosition.x += 10;
    Step();
    EXPECT_TRUE(E().LastFrameChanged());
    // The frame that shows a change asks for one more. Only when that one draws the same picture
    // does the engine come to rest, so a single change costs two frames.
    EXPECT_TRUE(E().NeedsFrame());
    Step();
    EXPECT_FALSE(E().LastFrameChanged());
    EXPECT_FALSE(E().NeedsFrame());

    // Moves no vertex: a new colour alone must count as a change.
    panel.SetColor(Color(1, 0, 0, 1));
    Step();
    EXPECT_TRUE(E().LastFrameChanged());
}

TEST_F(IdleDecision, RoutinesWaitingForAFrameOrAConditionNeedFramesThoseOnSecondsSetTheWakeUp) {
    struct Case {
        const char* name;
        // The routine keeps the reference to done, so the flag has to outlive it.
        std::function<Routine(bool& done)> routine;
        bool needsFrame;
        bool wakesAtItsTime;
    };
    const Case cases[] = {
        {"next frame",
         [](bool& done) -> Routine {
             for (;;) {
                 co_await NextFrame();
                 if (done) co_return;
             }
         },
         true, false},
        {"end of frame",
         [](bool& done) -> Routine {
             for (;;) {
                 co_await EndOfFrame();
                 if (done) co_return;
             }
         },
         true, false},
        {"condition", [](bool& done) -> Routine { co_await WaitUntil([&done] { return done; }); }, true, false},
        {"seconds", [](bool&) -> Routine { co_await WaitSeconds(2.f); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(1080, 1920);
        Settle();
        auto& owner = S().CreateObject("owner").AddComponent<EveryFrame>();
        bool done = false;
        // Read before the routine starts, since the two seconds count from that moment and not
        // from the frame stepped afterwards.
        const double started = Time::TimeSinceStart();
        owner.StartRoutine(c.routine(done));
        Step();
        EXPECT_EQ(E().NeedsFrame(), c.needsFrame);
        if (c.wakesAtItsTime)
            EXPECT_DOUBLE_EQ(E().NextWakeUp(), started + 2.0);
        else
            EXPECT_EQ(E().NextWakeUp(), kNever);
        // The first three routines refer to this local, so they have to return before it goes out
        // of scope; the two frames let them see the flag and end. The one waiting on seconds
        // ignores it and is still asleep, so the check below leaves it out.
        done = true;
        Step(2);
        if (!c.wakesAtItsTime) {
            EXPECT_FALSE(E().NeedsFrame()) << "the routine has ended";
        }
    }
}

TEST_F(IdleDecision, ComponentsAskForTheNextFrameOrATimeAndTheAskLastsOneDecision) {
    Settle();
    auto& asker = S().CreateObject("asker").AddComponent<EveryFrame>();
    // Gets the new component's first frame out of the way, so that the answers below come from its
    // requests alone.
    Step();
    asker.each = [] { Engine::RequestFrame(); };
    Step();
    EXPECT_TRUE(E().NeedsFrame());
    asker.each = [] { Engine::RequestWakeUp(Time::TimeSinceStart() + 5); };
    // Taken before the step, while Update runs after the clock has moved on by one frame; hence
    // now + kFrame + 5 below.
    const double now = Time::TimeSinceStart();
    Step();
    EXPECT_FALSE(E().NeedsFrame());
    EXPECT_DOUBLE_EQ(E().NextWakeUp(), now + kFrame + 5);
    // With no request in this frame the earlier wake-up is dropped, although its time has not
    // come: a component that still wants one must ask again in each frame.
    asker.each = nullptr;
    Step();
    EXPECT_EQ(E().NextWakeUp(), kNever);
    // Asked between frames, for the next decision.
    Engine::RequestFrame();
    EXPECT_TRUE(E().NeedsFrame());
    Step();
    EXPECT_FALSE(E().NeedsFrame());
}

// A request waiting on a server that has not answered needs no frames, only a wake-up within its
// transfer's timers (the socket's news wakes the loop sooner).
TEST_F(IdleDecision, ARequestWaitingOnTheNetworkSetsAWakeUpInsteadOfFrames) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    // The port stays zero, so the system picks a free one and tests running side by side do not
    // collide; getsockname below reads it back.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes connections from the backlog without a call to accept, so the client
    // gets as far as sending and then waits.
    ASSERT_EQ(::listen(listener, 4), 0);  // accepts connections and never answers them
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    Settle();
    auto request = WebRequest::Make("GET", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/never");
    WebClient::Current().Send(request);
    Step(3);  // sent, connected, waiting
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(E().NeedsFrame());
    // NextWakeUp is a point on the engine's clock, so subtracting Now gives the length of the
    // sleep. Zero or less would keep the loop spinning.
    const double wait = E().NextWakeUp() - E().GetManualClock()->Now();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 0.25);
    ::close(listener);
}

TEST_F(IdleDecision, AHeldPointerAndWaitingInputNeedFrames) {
    Panel& panel = AddPanel("panel", {200, 200});
    Settle();
    const Vector2 c = Centre(panel.GetObject());
    E().PointerDown(c);
    // No frame has run since PointerDown, so the queued event itself must be the reason.
    EXPECT_TRUE(E().NeedsFrame()) << "input waits for the next frame";
    Step(3);
    // The event has been handled and the picture is still; only the pointer being down asks for
    // frames now.
    EXPECT_TRUE(E().NeedsFrame()) << "held";
    E().PointerUp(c);
    Step(3);
    EXPECT_FALSE(E().NeedsFrame());
}

TEST_F(IdleDecision, AComponentMadeAfterTheStartsNeedsAFrameForItsStart) {
    Settle();
    auto& maker = S().CreateObject("maker").AddComponent<EveryFrame>();
    Step();
    maker.each = [this, &maker] {
        S().CreateObject("late").AddComponent<EveryFrame>();
        maker.each = nullptr;
    };
    Step();
    // The late component was added during Update, after this frame's starts, and draws nothing.
    // Its pending start is all that can ask for the next frame.
    EXPECT_TRUE(E().NeedsFrame());
}

TEST(ShownFrame, ToldApartByGeometryColourClipAndTextureNotByAddress) {
    const std::uint32_t white = PackRgba(255, 255, 255, 255), red = PackRgba(255, 0, 0, 255);
    TexturePtr a = Texture::FromPixels(1, 1, &white);
    DrawList list;
    list.vertices = {
        {0, 0, 255, 255, 255, 255, 0, 0}, {10, 0, 255, 255, 255, 255, 1, 0}, {0, 10, 255, 255, 255, 255, 0, 1}};
    list.indices = {0, 1, 2};
    list.commands = {{a.get(), {}, 0, 3}};
    ShownFrame shown;
    // Record compares the list with the one it was last given, keeps the new one and returns
    // whether they differ. With nothing kept yet the answer is true; the same list again gives
    // false.
    EXPECT_TRUE(shown.Record(list)) << "the first frame";
    EXPECT_FALSE(shown.Record(list));

    struct Case {
        const char* name;
        std::function<void(DrawList&)> change;
    };
    const Case cases[] = {
        {"a vertex moves", [](DrawList& l) { l.vertices[1].x = 11; }},
        {"a vertex colour", [](DrawList& l) { l.vertices[2].g = 0; }},
        {"texture coordinates", [](DrawList& l) { l.vertices[0].u = 0.5f; }},
        {"the clip",
         [](DrawList& l) {
             l.commands[0].clip = {0, 0, 5, 5, true};
         }},
        {"the background", [](DrawList& l) { l.clearColor = Color(0, 0, 0, 1); }},
        {"a command more",
         [](DrawList& l) {
             // Draws the same three indices again, so vertices and indices match and only the
             // number of commands differs.
             l.commands.push_back({nullptr, {}, 0, 3});
         }},
        {"the indices",
         [](DrawList& l) {
             l.indices = {0, 2, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList changed = list;
        c.change(changed);
        EXPECT_TRUE(shown.Record(changed));
        // Also puts the base list back as the one to compare with; otherwise the next case would
        // be measured against this case's change.
        EXPECT_TRUE(shown.Record(list)) << "and back";
    }

    // A new texture where the old one was (the allocator reuses its block) is another picture.
    Texture* old = a.get();
    a.reset();
    // Made right after a texture of the same size was freed, so it may well get the same address.
    // A comparison by pointer would then take red for white.
    TexturePtr b = Texture::FromPixels(1, 1, &red);
    DrawList same = list;
    // The copied command still points at the freed texture and must be given the new one before
    // Record looks at the list.
    same.commands[0].texture = b.get();
    EXPECT_TRUE(shown.Record(same)) << (b.get() == old ? "same address" : "other address");
}

// A real window on SDL's dummy video driver.
class IdleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the Engine is made, because SDL reads the driver names when it starts
        // video and audio. The last argument overrides values already set.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineOptions o;
        o.headless = false;
        o.width = 200;
        o.height = 300;
        o.dataDir = dir_.Path();
        engine_ = std::make_unique<Engine>(o);
        ASSERT_FALSE(engine_->IsHeadless());
    }
    // Members are destroyed in reverse order, so the directory and the log sink declared before
    // engine_ outlive it.
    TempDir dir_;
    CaptureSink log_;
    std::unique_ptr<Engine> engine_;
};

// Quits from a routine after `seconds`, with the given exit code.
Routine QuitAfter(float seconds, int code) {
    co_await WaitSeconds(seconds);
    App::Quit(code);
}

// The run destroys the scene: frames are counted outside it.
TEST_F(IdleWindow, AStillWindowSleepsUntilItsTimedWakeUp) {
    int frames = 0;
    auto& counter = engine_->GetScene().CreateObject("counter").AddComponent<EveryFrame>();
    counter.each = [&frames] { ++frames; };
    counter.StartRoutine(QuitAfter(0.5f, 0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine_->Run(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(490))
        << "woke at its time, not before";
    // A loop that never slept would have run some 30 frames at 60 Hz.
    EXPECT_LE(frames, 6);
}

TEST_F(IdleWindow, AnotherThreadWakesASleepingLoop) {
    std::atomic<bool> posted{false};
    auto& waiter = engine_->GetScene().CreateObject("waiter").AddComponent<EveryFrame>();
    waiter.each = [&posted] {
        // Looked at only when a frame runs, so setting the flag does not by itself end the sleep.
        if (posted) App::Quit(0);
    };
    // Nothing else would end the run soon: the fallback quits with another code.
    waiter.StartRoutine(QuitAfter(30.f, 3));
    std::thread poster([&posted] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Set before Wake, so the frame that Wake brings about sees it. The other way round, that
        // frame could run too early and the loop sleep on until the 30-second fallback.
        posted = true;
        Engine::Wake();
    });
    const auto start = std::chrono::steady_clock::now();
    const int code = engine_->Run();
    // A std::thread destroyed while joinable ends the program, and the thread uses the local flag,
    // so it is joined before anything can leave the test.
    poster.join();
    EXPECT_EQ(code, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(IdleWindow, WhileSomethingMovesFramesArePacedToTheDisplay) {
    int frames = 0;
    auto& mover = engine_->GetScene().CreateObject("mover").AddComponent<EveryFrame>();
    mover.each = [&frames] {
        ++frames;
        // Renewed in each Update because a request lasts for one decision only.
        Engine::RequestFrame();
    };
    mover.StartRoutine(QuitAfter(0.5f, 0));
    EXPECT_EQ(engine_->Run(), 0);
    // 60 Hz when the display does not say: about 30 frames in half a second, never hundreds.
    const double rate = engine_->GetBackend().RefreshRate();
    EXPECT_GE(frames, 5);
    // At 60 Hz this is 30 + 3 = 33 frames. The lower limit of 5 is far below that, so a busy
    // machine does not fail the test.
    EXPECT_LE(frames, static_cast<int>(std::ceil(rate * 0.5)) + 3);
}

}  // namespace
}  // namespace Orvane::TestScene
