#pragma once
// The engine: one scene, a backend, the frame loop and the services game code reaches through it.
//
// One frame (Step):
//   1. clock: real time, or the manual clock advanced by the fixed frame time (headless)
//   2. platform events and injected test events are read; resize, pause/resume and quit are applied
//   3. web transfers and audio voices advance
//   4. pending Start calls run
//   5. pointer events are delivered (press, drag, release, click, scroll)
//   6. Update on every active component, then routines waiting for seconds, frames or conditions
//   7. LateUpdate
//   8. canvas pass: layout groups, dirty meshes, the draw list; the backend draws it
//   9. routines waiting for the end of the frame
//  10. objects destroyed during the frame are flushed (OnDisable, OnDestroy)

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "orvane/engine/Backend.h"
#include "orvane/engine/DrawList.h"
#include "orvane/engine/Input.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/Time.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

class WebClient;

struct EngineOptions {
    bool headless = true;
    int width = 540;  // window or virtual screen pixels
    int height = 960;
    std::string dataDir;    // empty: the platform's per-user folder for organization/application
    std::string assetsDir;  // empty: leave as set
    bool dev = false;
    float fixedFrameTime = 1.f / 60.f;    // headless frames advance the manual clock by this much
    std::string title = "Game";           // the window's
    std::string organization = "Orvane";  // names of the per-user data folder
    std::string application = "Game";
    Vector2 referenceSize{1080, 1920};
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
public:
    explicit Engine(const EngineOptions& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that runs now, if any.
    static Engine* Current();

    Scene& GetScene() { return *scene_; }
    EventSystem& Events() { return events_; }
    Backend& GetBackend() { return *backend_; }
    WebClient& Web() { return *web_; }
    const EngineOptions& Options() const { return options_; }
    bool IsHeadless() const { return options_.headless; }

    // Runs one frame. False once the app was asked to quit (the scene is destroyed then).
    bool Step();
    // Runs frames until quit, or for maxFrames (> 0). Writes the last frame to the PNG when asked.
    // Returns the exit code.
    int Run(int maxFrames = 0, const std::string& screenshotPath = {});
    // Destroys the scene (OnDestroy on everything, which is where progress is written).
    void Shutdown();

    // Test input, delivered at the next frame, in screen pixels (y up).
    void Inject(const InputEvent& e) { injected_.push_back(e); }
    void PointerDown(Vector2 p, int pointerId = kMousePointerId);
    void PointerMove(Vector2 p, int pointerId = kMousePointerId);
    void PointerUp(Vector2 p, int pointerId = kMousePointerId);
    void PressBackKey();

    // The manual clock of a headless engine (none with a real clock).
    ManualClock* GetManualClock() { return manualClock_; }
    const DrawList& LastDrawList() const { return drawList_; }
    bool WriteScreenshot(const std::string& pngPath);
    // The back key went down in this frame.
    bool BackKeyDown() const { return backKey_; }

    // The idle decision, made at the end of each Step. A real window runs the next frame at once
    // (paced to the display) only when it is needed: something moved or changed on screen, a
    // pointer is held, a routine waits for a frame or a condition, a web transfer is in flight,
    // input is waiting, or a component asked (RequestFrame). Otherwise the loop sleeps until input,
    // a Wake, or NextWakeUp. Headless runs step every frame, as the frame count expects.
    bool NeedsFrame() const { return needsFrame_ || frameRequested_ || !injected_.empty(); }
    // Engine time (Time::TimeSinceStart) by which a frame must run: the earliest routine waiting
    // for seconds or RequestWakeUp. Infinity when nothing waits on time.
    double NextWakeUp() const { return std::min(nextWakeUp_, wakeAt_); }
    // Whether the last frame drew anything different from the frame before (it is presented only then).
    bool LastFrameChanged() const { return frameChanged_; }

    // Main thread, during a frame or between frames: the current engine runs the next frame too
    // (a tween plays, a counter counts).
    static void RequestFrame();
    // Main thread: the current engine runs a frame by this engine time (a delayed start, a clock).
    static void RequestWakeUp(double engineTime);
    // Any thread: the loop of the current engine stops sleeping now (a worker has a result).
    static void Wake();

    // Canvas placement of a layout point, for tests: layout units of the canvas to screen pixels.
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;

    // Scenes by name.
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    // Destroys the current scene's objects (but those kept across loads) and builds the named one.
    // False for an unknown name. Inside a frame the swap waits for the end of that frame.
    // Asked during a frame (from an Update, a click or a routine), the swap waits for the end of
    // that frame, so that nothing still running loses its objects under it.
    bool LoadScene(const std::string& name);

private:
    void UpdateCanvas();
    void HandleEvent(const InputEvent& e);
    void TakeQuitScreenshot();
    void SwapScene(const SceneBuilder& builder);
    void DecideNextFrame();
    // Real window: waits out the rest of the display's frame, then, with no frame needed, sleeps.
    void WaitForNextFrame(double frameStart);

    EngineOptions options_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<WebClient> web_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    EventSystem events_;
    DrawList drawList_;
    ShownFrame shown_;
    std::vector<InputEvent> events_in_;
    std::vector<InputEvent> injected_;
    double lastTime_ = 0;
    bool firstFrame_ = true;
    bool backKey_ = false;
    bool shutDown_ = false;
    bool paused_ = false;
    bool inFrame_ = false;
    bool startFailed_ = false;
    bool frameChanged_ = true;
    bool needsFrame_ = true;
    bool frameRequested_ = false;
    bool resumedFromIdle_ = false;  // the last wait slept: the next frame covers one display frame
    double wakeAt_ = std::numeric_limits<double>::infinity();      // asked for, not yet decided on
    double nextWakeUp_ = std::numeric_limits<double>::infinity();  // as decided at the last frame's end
    std::string pendingScene_;
    std::string screenshotOnQuit_;  // written from the last frame before the scene goes
};

namespace Keys {
// The device back key (Escape on a desktop) went down in this frame.
bool BackKeyDown();
}  // namespace Keys

}  // namespace Orvane
