// The browser's answers to the platform interface that are not SDL's: the player's folder (kept in
// IndexedDB by the page), the fonts shipped in the site's data, no program folder.

#include "orvane/engine/Files.h"
#include "orvane/engine/Platform.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {
// The page mounts IndexedDB here before the program starts and reads the stored files back
// (web/site/page.js); every fsync of a file below it writes them back.
constexpr const char* kPersistentRoot = "/persistent";
// The site's data holds the fonts here (cmake/WebSite.cmake).
constexpr const char* kFontFolder = "/fonts";
}  // namespace

std::string_view Platform::Name() { return "web"; }

// The browser picks its own way of drawing WebGL, in software where it must.
bool DrawWindowOnCpu(std::string& why) {
    why = "the browser draws WebGL";
    return false;
}

std::string Platform::UserFolder(const std::string& organization, const std::string& application) {
    std::string folder = std::string(kPersistentRoot) + "/" + organization + "/" + application;
    return Files::CreateDirectories(folder) ? folder : std::string();
}

// The program is a script of the page: it has no folder of its own.
std::string Platform::ProgramFolder() { return {}; }

std::optional<std::string> Platform::LoadPreferences(const std::string& path) { return Files::ReadAllText(path); }

// ReplaceAtomically ends with an fsync, which the page turns into a write-back to IndexedDB.
bool Platform::StorePreferences(const std::string& path, std::string_view text) {
    return Files::ReplaceAtomically(path, text);
}

// The site ships DejaVu Sans, regular and bold; a pattern is a family with an optional ":bold".
std::optional<std::vector<std::string>> Platform::FindFontFiles(const std::vector<std::string>& patterns) {
    std::vector<std::string> files;
    files.reserve(patterns.size());
    for (const std::string& pattern : patterns) {
        const std::string_view p(pattern);
        const std::size_t colon = p.find(':');
        const std::string_view family = p.substr(0, colon);
        const std::string_view style = colon == std::string_view::npos ? std::string_view() : p.substr(colon + 1);
        std::string file;
        if (family == "DejaVu Sans" && (style.empty() || style == "bold")) {
            file = std::string(kFontFolder) + (style.empty() ? "/DejaVuSans.ttf" : "/DejaVuSans-Bold.ttf");
            if (!Files::Exists(file)) file.clear();
        }
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace Orvane
