#include "orvane/engine/Engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "orvane/engine/App.h"
#include "orvane/engine/Audio.h"
#include "orvane/engine/Canvas.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Fonts.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "orvane/engine/Prefs.h"
#include "orvane/engine/Web.h"

namespace Orvane {
namespace {
Engine* g_current = nullptr;
// The backend a Wake from another thread reaches; cleared before that backend goes.
std::mutex g_wakeMutex;
Backend* g_wakeBackend = nullptr;
// An idle loop still looks at the quit flag this often: a signal handler may only set the flag.
constexpr double kQuitCheckSeconds = 0.25;
// Built on first use, so scenes may be registered from static initializers that run before this
// file's own globals are set up.
std::map<std::string, SceneBuilder>& Registry() {
    static std::map<std::string, SceneBuilder> r;
    return r;
}
}  // namespace

namespace Keys {
bool BackKeyDown() { return g_current && g_current->BackKeyDown(); }
}  // namespace Keys

Engine* Engine::Current() { return g_current; }

Engine::Engine(const EngineOptions& options) : options_(options) {
    BackendConfig bc;
    bc.title = options.title;
    bc.width = options.width;
    bc.height = options.height;
    backend_ = options.headless ? CreateHeadlessBackend(bc) : Platform::CreateWindowBackend(bc);
    if (!backend_) {
        // A player who asked for a window must not get a game running invisibly: the run ends at
        // once with an error (the headless backend only keeps the engine's parts valid).
        Log::Error("Engine", "Could not open the game window; nothing to show, quitting");
        options_.headless = true;
        backend_ = CreateHeadlessBackend(bc);
        startFailed_ = true;
    }
    if (!options_.dataDir.empty()) {
        Files::CreateDirectories(options_.dataDir);
        Files::SetDataFolder(options_.dataDir);
    } else if (std::string user = Platform::UserFolder(options_.organization, options_.application); !user.empty()) {
        Files::SetDataFolder(std::move(user));
    }
    if (!options_.assetsDir.empty()) Files::SetAssetsFolder(options_.assetsDir);
    Prefs::Reload();
    App::SetDevelopmentBuild(options_.dev);
    App::ResetQuit();
    if (startFailed_) App::Quit(1);
    // The font lookup runs on a worker until the first text needs it (it may have begun already).
    Fonts::BeginInit();
    Time::Reset();
    if (options_.headless) {
        auto mc = std::make_unique<ManualClock>();
        manualClock_ = mc.get();
        clock_ = std::move(mc);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    web_ = std::make_unique<WebClient>();
    web_->SetNewsCallback([] { Engine::Wake(); });
    WebClient::SetCurrent(web_.get());
    AudioDevice::SetCurrent(&backend_->Audio());
    scene_ = std::make_unique<Scene>();
    g_current = this;
    {
        std::lock_guard lock(g_wakeMutex);
        g_wakeBackend = backend_.get();
    }
    UpdateCanvas();
}

Engine::~Engine() {
    {
        std::lock_guard lock(g_wakeMutex);
        if (g_wakeBackend == backend_.get()) g_wakeBackend = nullptr;
    }
    Shutdown();
    scene_.reset();
    if (g_current == this) g_current = nullptr;
    WebClient::SetCurrent(nullptr);
    AudioDevice::SetCurrent(nullptr);
    web_.reset();
    Fonts::Shutdown();
    backend_.reset();
}

// Runs once, however often it is called: by Step, Run or the destructor. This engine is made
// current while objects are destroyed, so their teardown code reaches the right one, and the
// previous engine is put back after.
void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    Engine* previous = g_current;
    g_current = this;
    scene_->DestroyAll();
    // The last draw list points at textures of objects that are gone now.
    drawList_.Clear();
    g_current = previous;
}

void Engine::UpdateCanvas() {
    CanvasInfo c;
    c.screenSize = backend_->ScreenSize();
    c.referenceSize = options_.referenceSize;
    // Expand: the whole reference area always fits, the canvas grows along the longer side.
    float sx = c.screenSize.x / c.referenceSize.x, sy = c.screenSize.y / c.referenceSize.y;
    // For a 1080x1920 reference on a 1080x2400 screen the ratios are 1 and 1.25; taking 1 keeps
    // the full width and leaves extra height.
    c.scaleFactor = std::min(sx, sy);
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(c.scaleFactor > 0)) c.scaleFactor = 1;
    c.safeArea = backend_->SafeArea();
    scene_->SetCanvas(c);
}

Vector2 Engine::CanvasToScreen(Vector2 canvasPoint) const { return scene_->CanvasToScreen().Apply(canvasPoint); }

void Engine::PointerDown(Vector2 p, int id) { Inject({InputEvent::Kind::PointerDown, id, p, {}}); }
void Engine::PointerMove(Vector2 p, int id) { Inject({InputEvent::Kind::PointerMove, id, p, {}}); }
void Engine::PointerUp(Vector2 p, int id) { Inject({InputEvent::Kind::PointerUp, id, p, {}}); }
void Engine::PressBackKey() { Inject({InputEvent::Kind::BackKey, kMousePointerId, {}, {}}); }

void Engine::HandleEvent(const InputEvent& e) {
    Scene& s = *scene_;
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: events_.PointerDown(s, e.pointerId, e.position); break;
        case InputEvent::Kind::PointerMove: events_.PointerMove(s, e.pointerId, e.position); break;
        case InputEvent::Kind::PointerUp: events_.PointerUp(s, e.pointerId, e.position); break;
        case InputEvent::Kind::Wheel: events_.Scroll(s, e.position, e.delta); break;
        // Only a flag, which code run later in the frame can read; the next Step clears it before
        // polling.
        case InputEvent::Kind::BackKey: backKey_ = true; break;
        case InputEvent::Kind::Pause:
            // Repeated pause events reach the scene once, and a resume without a pause before it
            // is ignored.
            if (!paused_) {
                paused_ = true;
                s.SendApplicationPause(true);
            }
            break;
        case InputEvent::Kind::Resume:
            if (paused_) {
                paused_ = false;
                s.SendApplicationPause(false);
            }
            break;
        case InputEvent::Kind::Quit: App::Quit(0); break;
        case InputEvent::Kind::Resize: UpdateCanvas(); break;
    }
}

bool Engine::Step() {
    if (shutDown_) return false;
    if (startFailed_) {
        Shutdown();
        return false;
    }
    g_current = this;
    double now;
    float delta;
    if (manualClock_) {
        if (!firstFrame_) manualClock_->Advance(options_.fixedFrameTime);
        now = manualClock_->Now();
    } else {
        now = clock_->Now();
    }
    delta = firstFrame_ ? 0.f : static_cast<float>(now - lastTime_);
    // A long stall (a breakpoint, a suspended app) must not throw tweens and scroll views far ahead.
    if (delta > 0.25f) delta = 0.25f;
    // Nothing moved while the loop slept (or it would not have slept): whatever starts moving now
    // starts from one frame, as it would have in a loop that never slept. Waits for seconds and
    // clocks read the time itself, which went on.
    if (std::exchange(resumedFromIdle_, false))
        delta = std::min(delta, static_cast<float>(1.0 / backend_->RefreshRate()));
    lastTime_ = now;
    firstFrame_ = false;
    // A frame asked for between frames is this one.
    frameRequested_ = false;
    Time::BeginFrame(now, delta);

    backKey_ = false;
    events_in_.clear();
    backend_->PollEvents(events_in_);
    events_in_.insert(events_in_.end(), injected_.begin(), injected_.end());
    injected_.clear();

    web_->Update();
    backend_->Audio().Update(now);

    Scene& s = *scene_;
    inFrame_ = true;
    s.RunStarts();
    for (const InputEvent& e : events_in_) HandleEvent(e);
    s.RunStarts();
    s.RunUpdates();
    s.ResumeRoutines(false);
    s.RunLateUpdates();

    BuildDrawList(s, drawList_);
    frameChanged_ = shown_.Record(drawList_);
    // A window keeps showing the last frame presented: an unchanged frame is not drawn again.
    if (options_.headless || frameChanged_ || backend_->TakeRedrawRequest()) backend_->Present(drawList_);

    s.ResumeRoutines(true);
    s.FlushDestroyed();
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        std::string name = std::exchange(pendingScene_, {});
        SwapScene(Registry().at(name));
    }
    DecideNextFrame();

    if (App::QuitRequested()) {
        TakeQuitScreenshot();
        Shutdown();
        return false;
    }
    return true;
}

void Engine::DecideNextFrame() {
    Scene& s = *scene_;
    double wakeAt = wakeAt_;
    const bool routines = s.RoutinesNeedFrame(wakeAt);
    // Transfers whose news wakes the loop need a frame only at their timers.
    bool webNeedsFrame = false;
    if (web_->InFlight() > 0) {
        const double within = web_->UpdateWithin();
        if (within > 0)
            wakeAt = std::min(wakeAt, clock_->Now() + within);
        else
            webNeedsFrame = true;
    }
    needsFrame_ = frameRequested_ || frameChanged_ || routines || s.HasPendingStarts() || events_.AnyPointerDown() ||
                  webNeedsFrame || !injected_.empty() || !pendingScene_.empty();
    nextWakeUp_ = wakeAt;
    frameRequested_ = false;
    wakeAt_ = std::numeric_limits<double>::infinity();
}

void Engine::RequestFrame() {
    if (g_current) g_current->frameRequested_ = true;
}

void Engine::RequestWakeUp(double engineTime) {
    if (g_current) g_current->wakeAt_ = std::min(g_current->wakeAt_, engineTime);
}

void Engine::Wake() {
    std::lock_guard lock(g_wakeMutex);
    if (g_wakeBackend) g_wakeBackend->Wake();
}

void Engine::WaitForNextFrame(double frameStart) {
    // Paced to the display: a renderer that honours vsync has waited in its present already; one
    // that does not (a software GL) would otherwise turn as fast as the core allows.
    const double period = 1.0 / backend_->RefreshRate();
    if (const double left = frameStart + period - clock_->Now(); left > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    if (NeedsFrame()) return;
    while (!App::QuitRequested()) {
        const double start = clock_->Now(), left = NextWakeUp() - start;
        if (left <= 0) break;
        const double slice = std::min(left, kQuitCheckSeconds);
        backend_->WaitEvents(slice);
        // Back before its time: input arrived or something woke the loop.
        if (clock_->Now() - start < 0.9 * slice) break;
    }
    resumedFromIdle_ = true;
}

int Engine::Run(int maxFrames, const std::string& screenshotPath) {
    // The screenshot shows the last frame drawn, whether the run ends by the frame count or by a
    // quit; it is taken before the scene (and the textures the frame points at) is destroyed.
    screenshotOnQuit_ = screenshotPath;
    // SHARDFIT_FRAME_LOG=path writes one line per frame: when it began (seconds of the monotonic
    // clock, to line up with outside events), then its milliseconds (all of Step, present included).
    // The loop's state lives on the heap with the frame functions: the browser's loop outlives this
    // call's stack.
    struct Loop {
        std::FILE* frameLog = nullptr;
        int frames = 0;
        double frameStartEngine = 0;
    };
    auto loop = std::make_shared<Loop>();
    if (const char* path = std::getenv("SHARDFIT_FRAME_LOG"); path && *path) loop->frameLog = std::fopen(path, "w");
    using LogClock = std::chrono::steady_clock;
    Platform::RunFrames(
        [this, loop, maxFrames] {
            auto seconds = [](LogClock::duration d) { return std::chrono::duration<double>(d).count(); };
            const LogClock::time_point frameStart = LogClock::now();
            loop->frameStartEngine = clock_->Now();
            const bool more = Step();
            if (loop->frameLog)
                std::fprintf(loop->frameLog, "%.4f %.3f\n", seconds(frameStart.time_since_epoch()),
                             1000 * seconds(LogClock::now() - frameStart));
            if (!more) return false;
            if (maxFrames > 0 && ++loop->frames >= maxFrames) {
                App::Quit(App::ExitCode());
                TakeQuitScreenshot();
                Shutdown();
                return false;
            }
            return true;
        },
        // Headless runs step every frame: their manual clock moves by frames, not by waiting.
        [this, loop] {
            if (!options_.headless) WaitForNextFrame(loop->frameStartEngine);
        });
    if (loop->frameLog) std::fclose(loop->frameLog);
    screenshotOnQuit_.clear();
    return App::ExitCode();
}

void Engine::TakeQuitScreenshot() {
    if (screenshotOnQuit_.empty()) return;
    if (!WriteScreenshot(screenshotOnQuit_)) Log::Error("Engine", "Could not write the screenshot");
    // Emptied so that a run writes the picture at most once.
    screenshotOnQuit_.clear();
}

bool Engine::WriteScreenshot(const std::string& pngPath) { return backend_->WriteScreenshot(drawList_, pngPath); }

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { Registry()[name] = std::move(builder); }

bool Engine::LoadScene(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("Engine", "No scene is registered with the name " + name);
        return false;
    }
    // Swapping now would destroy objects whose code is still running, so the change waits for the
    // end of the frame. If several are asked for in one frame, the last wins; true means accepted,
    // not yet loaded.
    if (inFrame_) {
        pendingScene_ = name;
        return true;
    }
    SwapScene(it->second);
    return true;
}

void Engine::SwapScene(const SceneBuilder& builder) {
    scene_->UnloadScene();
    // Pointers still held down refer to objects of the old scene, so they are dropped before the
    // new one is built.
    events_.Reset();
    builder(*scene_);
}

}  // namespace Orvane
