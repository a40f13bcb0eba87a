#pragma once
// A pointer gesture as a player makes it, for code that plays the game (autoplay): a tap, or a
// press dragged in steps and released. Where a driver outside the program performs gestures by
// real input (Platform::OutsideGestureDriver: a test driving the browser page by touch), it is
// handed the gesture and a routine awaits it being done; elsewhere the gesture is injected through
// the engine.

#include "orvane/engine/Routine.h"
#include "orvane/engine/Types.h"

namespace Orvane {

struct Gesture {
    enum class Kind { Tap, Drag };
    Kind kind = Kind::Tap;
    Vector2 from;   // screen pixels, y up
    Vector2 to;     // the release point; a tap's is its press point
    int moves = 8;  // pointer moves of a drag, one per frame
};

class GestureDriver {
public:
    virtual ~GestureDriver() = default;
    // Hands the gesture over; the wait ends on the frame after it was performed.
    virtual WaitUntil Perform(const Gesture& gesture) = 0;
};

}  // namespace Orvane
