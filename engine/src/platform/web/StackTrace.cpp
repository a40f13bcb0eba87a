// Stack traces in the browser: the JavaScript engine's own stack, whose wasm frames carry the
// functions' names (the build keeps a name section).

#include "orvane/engine/StackTrace.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

namespace Orvane {

std::string CaptureStackTrace(int skip) {
    const int flags = EM_LOG_C_STACK | EM_LOG_JS_STACK | EM_LOG_NO_PATHS;
    const int size = emscripten_get_callstack(flags, nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(size));
    emscripten_get_callstack(flags, buffer.data(), size);
    std::string text(buffer.data());
    // The first lines are this function and the callstack query itself, then the caller's callees.
    std::string out;
    int line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (line++ >= skip + 2 && end > start) {
            out += "  ";
            out.append(text, start, end - start);
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

}  // namespace Orvane
