#pragma once
// What the fuzz targets share: the log kept off the console from the start, the input as text, and
// a broken property that names itself before it aborts (libFuzzer then keeps the input).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "orvane/engine/Log.h"

namespace Orvane::Fuzz {

// For LLVMFuzzerInitialize: log lines are still built and handed to sinks (some readers capture
// them), but none is printed.
inline void QuietLog() { Log::SetConsole(false); }

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Broken(const char* property) {
    std::fprintf(stderr, "fuzz: property broken: %s\n", property);
    std::abort();
}

inline void Require(bool holds, const char* property) {
    if (!holds) Broken(property);
}

}  // namespace Orvane::Fuzz
