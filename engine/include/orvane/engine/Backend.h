#pragma once
// The narrow line between the engine and the platform. The scene never sees which backend runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvane/engine/DrawList.h"
#include "orvane/engine/Input.h"
#include "orvane/engine/Types.h"

namespace Orvane {

class AudioDevice;

struct BackendConfig {
    std::string title = "Game";
    int width = 540;  // window pixels; portrait by default
    int height = 960;
    bool vsync = true;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Appends the platform events since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    // Sleeps until a platform event arrives (it stays for the next PollEvents), Wake is called, or
    // `seconds` have passed; at once for 0 or less. For a loop that draws only when something
    // changes. The headless backend returns at once.
    virtual void WaitEvents(double seconds) = 0;
    // Ends a WaitEvents under way, or makes the next one return at once. Any thread.
    virtual void Wake() = 0;
    // Window (or virtual screen) size in pixels.
    virtual Vector2 ScreenSize() const = 0;
    // The part of the screen not covered by notches and system bars, in screen pixels (y up).
    virtual Rect SafeArea() const = 0;
    // Draws the frame. The headless backend draws only when asked to keep a frame.
    virtual void Present(const DrawList& list) = 0;
    // Draws the list into an RGBA image and writes it as PNG. False on failure.
    virtual bool WriteScreenshot(const DrawList& list, const std::string& pngPath) = 0;
    virtual AudioDevice& Audio() = 0;
    virtual bool IsHeadless() const = 0;
    // A short vibration of the device; false, doing nothing, where there is none.
    virtual bool Vibrate(int /*milliseconds*/) { return false; }
    // Frames per second of the display the window is on (60 when unknown).
    virtual double RefreshRate() const { return 60; }
    // Whether the window lost what it showed (uncovered, restored) since the last call, so the
    // frame must be presented again though it is unchanged.
    virtual bool TakeRedrawRequest() { return false; }
};

// The backend with a real window is the platform's: Platform::CreateWindowBackend (Platform.h).
// No window and no audio device: a virtual screen of the given size, drawn by the software
// renderer when a screenshot is asked for. Tests inject events through the engine. Every platform
// has it.
std::unique_ptr<Backend> CreateHeadlessBackend(const BackendConfig& config);

// Renders a draw list with the software renderer into width x height RGBA8 pixels (see PackRgba),
// row by row from the top. Needs no window. False (rgba emptied) on failure.
bool RenderToPixels(const DrawList& list, int width, int height, std::vector<std::uint32_t>& rgba);
// Same drawing, written as PNG.
bool RenderToPng(const DrawList& list, int width, int height, const std::string& pngPath);

}  // namespace Orvane
