// The desktop's answers to the platform interface that are not SDL's alone: the folders, the
// preferences file, the font lookup (fontconfig).

#include <malloc.h>

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {

// SDL's folder names end in a separator; the engine's never do.
std::string TakeFolder(char* path) {
    if (!path) return {};
    std::string folder = path;
    SDL_free(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string FindFontFile(const std::string& pattern) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

// A device node through which a GL driver reaches a GPU: a DRM render node, or the node of a
// driver that keeps its own.
bool HasGpuNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return std::filesystem::exists("/dev/nvidia0", error);
}

}  // namespace

bool DrawWindowOnCpu(std::string& why) {
    // SHARDFIT_RENDERER=cpu or gpu settles it; otherwise the machine decides.
    const char* setting = std::getenv("SHARDFIT_RENDERER");
    const std::string_view chosen = setting ? setting : "";
    if (chosen == "cpu" || chosen == "gpu") {
        why = "SHARDFIT_RENDERER=" + std::string(chosen);
        return chosen == "cpu";
    }
#if defined(__linux__)
    // Without a GPU node, GL here is Mesa drawing in software: some 90 MB of compiler and driver for
    // what the engine's own rasteriser draws in a few milliseconds.
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && std::string_view(soft) != "0") {
        why = "LIBGL_ALWAYS_SOFTWARE is set";
        return true;
    }
    if (!HasGpuNode()) {
        why = "no GPU device node";
        return true;
    }
#endif
    why = "a GPU is at hand";
    return false;
}

std::string_view Platform::Name() { return "desktop"; }

std::string Platform::UserFolder(const std::string& organization, const std::string& application) {
    return TakeFolder(SDL_GetPrefPath(organization.c_str(), application.c_str()));
}

std::string Platform::ProgramFolder() { return TakeFolder(SDL_GetBasePath()); }

std::optional<std::string> Platform::LoadPreferences(const std::string& path) { return Files::ReadAllText(path); }

bool Platform::StorePreferences(const std::string& path, std::string_view text) {
    return Files::ReplaceAtomically(path, text);
}

std::optional<std::vector<std::string>> Platform::FindFontFiles(const std::vector<std::string>& patterns) {
    if (!FcInit()) {
        Log::Error("Fonts", "fontconfig could not start");
        return std::nullopt;
    }
    std::vector<std::string> files;
    files.reserve(patterns.size());
    for (const std::string& pattern : patterns) files.push_back(FindFontFile(pattern));
    FcFini();  // only the file names are needed; nothing else in the program uses fontconfig
    return files;
}

void Platform::ReturnLargeBlocksWhenFreed() {
#ifdef M_MMAP_THRESHOLD
    // A fixed threshold keeps every such block mapped on its own and returned when freed; glibc
    // would otherwise raise it after the first free and keep the next ones in the arenas for good
    // (9 MB at the home screen).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void Platform::RunFrames(const std::function<bool()>& frame, const std::function<void()>& betweenFrames) {
    while (frame()) betweenFrames();
}

GestureDriver* Platform::OutsideGestureDriver() { return nullptr; }

}  // namespace Orvane
