/*
 * Picks font sizes by text role, shares one default theme built on first use, and does per-channel
 * colour arithmetic.
 */
#include "orvane/ui/Theme.h"

#include <algorithm>

namespace Orvane {

int Theme::FontSize(TextRole role) const {
    switch (role) {
        case TextRole::Caption: return captionSize;
        case TextRole::Body: return bodySize;
        case TextRole::Title: return titleSize;
        case TextRole::Display: return displaySize;
    }
    return bodySize;
}

const Theme& DefaultTheme() {
    static const Theme theme;
    return theme;
}

// Alpha is kept; a channel of 0.8 with factor 1.5 stops at 1.
Color Shade(const Color& c, float factor) {
    auto f = [factor](float v) { return std::clamp(v * factor, 0.f, 1.f); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// t is not clamped, so values outside 0 to 1 extrapolate.
Color Mix(const Color& a, const Color& b, float t) {
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

}  // namespace Orvane
