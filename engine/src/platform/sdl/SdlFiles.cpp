// Packaged assets through SDL_RWops, which also reads assets packed into the application (Android's
// APK, the browser's preloaded file system).

#include <SDL.h>

#include "orvane/engine/Platform.h"

namespace Orvane {

bool Platform::AssetFileExists(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

std::optional<std::string> Platform::ReadAssetFile(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string out;
    Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    std::size_t n;
    while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.append(buf, n);
    SDL_RWclose(rw);
    return out;
}

}  // namespace Orvane
