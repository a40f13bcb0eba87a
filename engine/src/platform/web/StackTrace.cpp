// Stack traces in the browser: the JavaScript engine's own stack, whose wasm frames carry the
// functions' names (the build keeps a name section). The optimiser inlines freely, so the frames
// below the caller are counted from the first that is not this function.

#include "orvane/engine/StackTrace.h"

#include <emscripten/emscripten.h>

#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

std::string CaptureStackTrace(int skip) {
    const int size = emscripten_get_callstack(EM_LOG_JS_STACK, nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(size));
    emscripten_get_callstack(EM_LOG_JS_STACK, buffer.data(), size);
    const std::string_view text(buffer.data());
    std::string out;
    bool pastSelf = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty()) continue;
        if (!pastSelf && line.find("CaptureStackTrace") != std::string_view::npos) continue;
        pastSelf = true;
        if (skip > 0) {
            --skip;
            continue;
        }
        out += "  ";
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace Orvane
