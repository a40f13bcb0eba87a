#pragma once
// SDL events to engine input. Internal to the engine (and its tests).

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "orvane/engine/Input.h"
#include "orvane/engine/Types.h"

namespace Orvane {

// Turns SDL events into input events: y flipped to point up, mouse coordinates scaled from window
// points to renderer pixels, touch fingers numbered 0, 1, 2... in the order they went down (a freed
// number is reused), the mouse events SDL makes up for touches and the touches it makes up for the
// mouse dropped. The mouse is the left button only and moves only while it is held.
class SdlInputTranslator {
public:
    // Window size in points and renderer output size in pixels (larger on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight);
    // Appends what the event means (often nothing).
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);
    // Touches and the mouse button currently held.
    int PointersDown() const;

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromNormalized(float x, float y) const;
    int FingerSlot(std::int64_t touch, std::int64_t finger) const;

    struct Finger {
        std::int64_t touch = 0, finger = 0;
        bool down = false;
    };
    std::vector<Finger> fingers_;  // index = pointer id
    int windowW_ = 1, windowH_ = 1, outputW_ = 1, outputH_ = 1;
    bool mouseDown_ = false;
    bool paused_ = false;
    bool quitSent_ = false;
};

}  // namespace Orvane
