/*
 * Turns the current call stack into text, one line per frame: backtrace collects the return
 * addresses, dladdr ties each to a module and symbol, and Demangle makes C++ names readable.
 */
#include "orvane/engine/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Orvane {

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // Names that are not mangled, such as those of C functions, fail here and are returned as they
    // came.
    if (status != 0 || demangled == nullptr) {
        return name;
    }
    std::string result(demangled);
    std::free(demangled);
    return result;
}

}  // namespace

std::string CaptureStackTrace(int skip) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::string text;
    // Frame 0 is this function.
    for (int i = 1 + (skip > 0 ? skip : 0); i < count; ++i) {
        Dl_info info{};
        const char* module = "?";
        const char* symbol = nullptr;
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (dladdr(frames[i], &info) != 0) {
            if (info.dli_fname != nullptr) {
                module = info.dli_fname;
            }
            symbol = info.dli_sname;
            // Counted from the module's load base, the offset does not depend on where the module
            // was loaded. If dladdr fails, the raw address is printed with "?" as module.
            offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        char line[64];
        std::snprintf(line, sizeof line, "+0x%zx)", static_cast<std::size_t>(offset));
        if (!text.empty()) {
            text += '\n';
        }
        text += "  at ";
        text += symbol != nullptr ? Demangle(symbol) : std::string("??");
        text += " (";
        text += module;
        text += line;
    }
    return text;
}

}  // namespace Orvane
