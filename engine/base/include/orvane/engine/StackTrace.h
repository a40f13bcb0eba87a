#pragma once
// Stack traces, a platform fact on the engine's base (the level generator's workers report them too).
// The desktop's (engine/src/platform/desktop/StackTrace.cpp) walks the stack with glibc's backtrace().

#include <string>

namespace Orvane {

// Symbolised stack of the calling thread, one frame per line ("  at name (module+0xoffset)"),
// innermost first. `skip` drops that many frames below the caller. On the desktop names come from
// dladdr() (exported symbols, hence -rdynamic on executables) and are demangled; every frame carries
// "module+0xoffset" so that addr2line can resolve static functions too. Empty where the platform
// cannot walk its stack.
std::string CaptureStackTrace(int skip = 0);

}  // namespace Orvane
