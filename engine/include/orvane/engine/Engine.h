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

#include <functional>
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
    float fixedFrameTime = 1.f / 60.f;  // headless frames advance the manual clock by this much
    std::string title = "Game";              // the window's
    std::string organization = "Orvane";     // names of the per-user data folder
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

    EngineOptions options_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<WebClient> web_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    EventSystem events_;
    DrawList drawList_;
    std::vector<InputEvent> events_in_;
    std::vector<InputEvent> injected_;
    double lastTime_ = 0;
    bool firstFrame_ = true;
    bool backKey_ = false;
    bool shutDown_ = false;
    bool paused_ = false;
    bool inFrame_ = false;
    bool startFailed_ = false;
    std::string pendingScene_;
    std::string screenshotOnQuit_;  // written from the last frame before the scene goes
};

namespace Keys {
// The device back key (Escape on a desktop) went down in this frame.
bool BackKeyDown();
}  // namespace Keys

}  // namespace Orvane
