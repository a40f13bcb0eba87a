#pragma once
// Platform input, already in the engine's terms: screen pixels with the origin at the lower-left
// corner and y upward, pointer ids -1 for the mouse and 0.. for touches.

#include <cstdint>

#include "orvane/engine/Types.h"

namespace Orvane {

inline constexpr int kMousePointerId = -1;

struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,    // delta.y > 0 scrolls up
        BackKey,  // Escape or the Android back key went down
        Pause,    // app went to the background
        Resume,   // app came back
        Quit,     // window closed or the system ends the app
        Resize,   // the window's pixel size changed; see position
    };
    Kind kind = Kind::PointerMove;
    int pointerId = kMousePointerId;
    Vector2 position;  // screen pixels, y up (Resize: the new size)
    Vector2 delta;     // Wheel
};

}  // namespace Orvane
