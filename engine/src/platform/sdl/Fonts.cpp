#include "orvane/engine/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {

// Open faces are few in practice, but a size that follows the window (resizing) would open a new
// face per step; past this many, all are closed and reopened on demand.
constexpr std::size_t kMaxOpenFonts = 48;

struct CacheEntry {
    std::string key;
    TexturePtr texture;  // null: the text renders to nothing (kept so it is not retried every frame)
};

struct State {
    bool ttfStarted = false;
    // A start under way on a worker (BeginInit) and what it gave; joined before any other use.
    std::thread starting;
    bool startFailed = false;                  // the worker's start failed; the next Init says so
    std::string paths[2];                      // Regular, Bold
    std::unordered_map<int, TTF_Font*> fonts;  // size * 2 + style
    std::list<CacheEntry> lru;                 // most recent first
    std::unordered_map<std::string_view, std::list<CacheEntry>::iterator> index;  // views into lru keys
    std::size_t capacity = 512;
    std::string keyBuffer;   // reused so that cache hits do not allocate
    std::string textBuffer;  // SDL_ttf wants terminated strings

    // Closes what a missing Shutdown left open; faces need SDL_ttf still running.
    ~State() {
        if (starting.joinable()) starting.join();
        if (!ttfStarted) return;
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
        TTF_Quit();
    }
};

State& S() {
    static State state;
    return state;
}

thread_local bool t_startWorker = false;  // this thread is the start's worker

// Waits for a start under way; after it, the state is the main thread's again.
State& Settled() {
    State& s = S();
    if (!t_startWorker && s.starting.joinable()) s.starting.join();
    return s;
}

void CloseFonts() {
    for (auto& [key, font] : S().fonts) TTF_CloseFont(font);
    S().fonts.clear();
}

TTF_Font* FontFor(int pixelSize, FontStyle style) {
    State& s = Settled();
    if (!s.ttfStarted || pixelSize <= 0) return nullptr;
    const int key = pixelSize * 2 + (style == FontStyle::Bold ? 1 : 0);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    if (s.fonts.size() >= kMaxOpenFonts) CloseFonts();
    const std::string& path = s.paths[style == FontStyle::Bold ? 1 : 0];
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        Log::Error("Fonts", "Cannot open " + path + " at " + std::to_string(pixelSize) + "px: " + TTF_GetError());
        return nullptr;
    }
    s.fonts.emplace(key, font);
    return font;
}

const char* Terminated(std::string_view text) {
    std::string& buf = S().textBuffer;
    buf.assign(text.data(), text.size());
    return buf.c_str();
}

void Trim(std::size_t capacity) {
    State& s = S();
    while (s.lru.size() > capacity) {
        s.index.erase(std::string_view(s.lru.back().key));
        s.lru.pop_back();
    }
}

// The whole start: find the files, start SDL_ttf, open one face. Runs on the calling thread or,
// from BeginInit, on a worker while nothing else touches the state.
bool Start() {
    State& s = S();
    if (s.ttfStarted) return true;
    std::optional<std::vector<std::string>> files = Platform::FindFontFiles({"DejaVu Sans", "DejaVu Sans:bold"});
    if (!files) return false;  // the lookup said why
    std::string regular = std::move((*files)[0]);
    std::string bold = std::move((*files)[1]);
    if (regular.empty()) {
        Log::Error("Fonts", "No font found for \"DejaVu Sans\"");
        return false;
    }
    if (bold.empty()) bold = regular;
    if (TTF_Init() != 0) {
        Log::Error("Fonts", std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    s.paths[0] = std::move(regular);
    s.paths[1] = std::move(bold);
    s.ttfStarted = true;
    // Opening one face now turns an unreadable file into a start-up error instead of missing text.
    if (!FontFor(16, FontStyle::Regular)) {
        Fonts::Shutdown();
        return false;
    }
    return true;
}

}  // namespace

bool Fonts::Init() {
    State& s = Settled();
    if (s.ttfStarted) return true;
    if (s.startFailed) {
        s.startFailed = false;  // said once (the worker logged why); a later Init tries again
        return false;
    }
    return Start();
}

void Fonts::BeginInit() {
    State& s = S();
    if (s.starting.joinable()) return;  // under way: not waited for here
    if (s.ttfStarted) return;
    s.startFailed = false;
    s.starting = std::thread([&s] {
        t_startWorker = true;
        s.startFailed = !Start();
        SDL_TLSCleanup();  // SDL keeps an error text per thread; not SDL's thread, so not freed by it
    });
}

void Fonts::Shutdown() {
    State& s = Settled();
    ClearCache();
    CloseFonts();
    if (s.ttfStarted) TTF_Quit();
    s.ttfStarted = false;
    s.paths[0].clear();
    s.paths[1].clear();
}

bool Fonts::Available() { return Settled().ttfStarted; }

Vector2 Fonts::Measure(std::string_view utf8, int pixelSize, FontStyle style) {
    TTF_Font* font = FontFor(pixelSize, style);
    if (!font) return {};
    if (utf8.empty()) return {0, static_cast<float>(TTF_FontHeight(font))};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, Terminated(utf8), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

TexturePtr Fonts::Render(std::string_view utf8, int pixelSize, FontStyle style, int wrapWidth) {
    State& s = Settled();
    if (utf8.empty() || pixelSize <= 0 || !s.ttfStarted || s.capacity == 0) return nullptr;
    if (wrapWidth < 0) wrapWidth = 0;

    std::string& key = s.keyBuffer;
    key.clear();
    const std::int32_t head[3] = {pixelSize, style == FontStyle::Bold ? 1 : 0, wrapWidth};
    key.append(reinterpret_cast<const char*>(head), sizeof head);
    key.append(utf8);
    if (auto it = s.index.find(std::string_view(key)); it != s.index.end()) {
        s.lru.splice(s.lru.begin(), s.lru, it->second);
        return it->second->texture;
    }

    TTF_Font* font = FontFor(pixelSize, style);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    const char* text = Terminated(utf8);
    // The single-line renderer draws line breaks as boxes; the wrapping one breaks at them
    // (and only there when the width is 0).
    SDL_Surface* surface = (wrapWidth > 0 || utf8.find('\n') != std::string_view::npos)
                               ? TTF_RenderUTF8_Blended_Wrapped(font, text, white, static_cast<Uint32>(wrapWidth))
                               : TTF_RenderUTF8_Blended(font, text, white);
    TexturePtr texture = surface ? TextureFromSurface(surface) : nullptr;

    s.lru.push_front(CacheEntry{key, texture});
    s.index.emplace(std::string_view(s.lru.front().key), s.lru.begin());
    Trim(s.capacity);
    return texture;
}

void Fonts::ClearCache() {
    Settled().index.clear();
    S().lru.clear();
}

void Fonts::SetCacheCapacity(std::size_t entries) {
    Settled().capacity = entries;
    Trim(entries);
}

std::size_t Fonts::CacheSize() { return Settled().lru.size(); }

}  // namespace Orvane
