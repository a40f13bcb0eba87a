#pragma once
// Text rasterisation through SDL_ttf with the font files the platform finds (Platform::FindFontFiles:
// the system's font lookup on the desktop). Both backends use it (SDL_ttf needs no window).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "orvane/engine/Texture.h"
#include "orvane/engine/Types.h"

namespace Orvane {

enum class FontStyle { Regular, Bold };

class Fonts {
public:
    // Finds the font files ("DejaVu Sans" and its bold face) and starts SDL_ttf.
    // False (with an error line) when no font can be found; text then draws nothing.
    // Waits for a start that BeginInit began, and gives its result.
    static bool Init();
    // The same start on a worker thread, so that it overlaps the caller's own start-up work. Every
    // other call (Init, Measure, Render, Available, ...) waits for it first. Call it and the others
    // from one thread.
    static void BeginInit();
    static void Shutdown();
    static bool Available();

    // Width and height in pixels of one line at the pixel size (empty text: width 0, the line height).
    static Vector2 Measure(std::string_view utf8, int pixelSize, FontStyle style = FontStyle::Regular);
    // White text on transparent, cached by (text, size, style, wrap width); none for empty text.
    // wrapWidth > 0 wraps lines at that many pixels.
    static TexturePtr Render(std::string_view utf8, int pixelSize, FontStyle style = FontStyle::Regular,
                             int wrapWidth = 0);
    // Drops cached renders (e.g. between tests).
    static void ClearCache();
    // The render cache keeps the most recently used renders up to this many (default 512), so
    // changing texts (a counter) cannot grow memory without bound.
    static void SetCacheCapacity(std::size_t entries);
    static std::size_t CacheSize();
};

}  // namespace Orvane
