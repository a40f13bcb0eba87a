#pragma once
// The scheduler's record of one started routine (the outermost of its chain), shared by the scene
// and the routine scheduler.

#include "orvane/engine/Routine.h"

namespace Orvane {

class Component;

struct RoutineEntry {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;
    std::uint64_t frame = 0;  // frame in which it last suspended
    bool suspendedInEndOfFrame = false;
    bool running = false;
    bool dead = false;
};

}  // namespace Orvane
