#pragma once
// Everything the engine asks of the system it runs on. Exactly one platform is built in, chosen when
// the build is configured (CMake: SHARDFIT_PLATFORM=desktop|web); its functions are resolved by the
// linker, so no call pays for a choice at run time. Each platform lives in one folder:
//
//   engine/src/platform/sdl/       SDL2 and its libraries: window, input, GPU and software drawing,
//                                  textures, text (SDL_ttf), audio (SDL_mixer), packaged assets
//                                  (SDL_RWops). Shared by every platform that has SDL2.
//   engine/src/platform/desktop/   the desktop's own facts: the system font lookup, the HTTP
//                                  library and the other late-loaded libraries (dlopen), stack
//                                  traces (execinfo).
//   engine/src/platform/headless/  no window and no audio device; runs on every platform.
//   engine/src/platform/web/       the browser (emscripten).
//
// Nothing outside engine/src/platform includes a header of SDL or of the desktop's libraries (a
// test checks it).
// Late-loaded libraries (SharedLibrary, engine/src/platform/SharedLibrary.h) are for platform code
// only. Stack traces (CaptureStackTrace) are declared in StackTrace.h, on the engine's base.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/engine/Backend.h"
#include "orvane/engine/StackTrace.h"

namespace Orvane {

class GestureDriver;
class WebTransport;

namespace Platform {

// The platform built in: "desktop" or "web".
std::string_view Name();

// --- Window and input, drawing, audio output: a Backend (Backend.h).
// A real window with the platform's renderer and audio output. None (with an error line) when it
// cannot start. CreateHeadlessBackend (Backend.h) is there on every platform.
std::unique_ptr<Backend> CreateWindowBackend(const BackendConfig& config);

// --- Files and the per-user folder.
// The folder for this user's data of the application (created when missing), without a trailing
// slash; empty when the platform has none.
std::string UserFolder(const std::string& organization, const std::string& application);
// The folder of the running program, without a trailing slash; empty when unknown.
std::string ProgramFolder();
// A packaged asset by its full path (Files::AssetPath), read whole; nothing when it cannot be opened.
std::optional<std::string> ReadAssetFile(const std::string& path);
// Whether a packaged asset can be opened.
bool AssetFileExists(const std::string& path);

// --- Preferences storage: the stored text of the preferences at path (nothing when none is stored),
// and a write of it that leaves either the old or the new text whole. False on failure.
std::optional<std::string> LoadPreferences(const std::string& path);
bool StorePreferences(const std::string& path, std::string_view text);

// --- Fonts: the font file for each family pattern ("DejaVu Sans", "DejaVu Sans:bold"), in order; an
// empty name for one that has none. Nothing at all when the platform's font lookup cannot start.
std::optional<std::vector<std::string>> FindFontFiles(const std::vector<std::string>& patterns);

// --- Web requests: the transport under WebClient (WebTransport.h); never null.
std::unique_ptr<WebTransport> CreateWebTransport();

// --- Memory: blocks of a megabyte or more (decoded pictures) go back to the system when freed,
// where the allocator would otherwise keep them after the first. Call before other threads start.
void ReturnLargeBlocksWhenFreed();

// --- The frame loop: calls frame until it returns false. The desktop calls betweenFrames after
// each frame (the engine waits there for the display or for something to change); the browser
// calls frame once per animation frame of the page, which paces it, and does not return (the page
// goes on running; the caller's stack stays as it is, its destructors never run).
void RunFrames(const std::function<bool()>& frame, const std::function<void()>& betweenFrames);

// --- A driver outside the program that performs gestures by real input (a test driving the
// browser page by touch); null where gestures are injected through the engine.
GestureDriver* OutsideGestureDriver();

}  // namespace Platform
}  // namespace Orvane
