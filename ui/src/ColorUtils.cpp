/*
 * Derives colours from hues, for tinting pieces and for painting a square picture pixel by pixel.
 * Both go through the same HSV conversion, which accepts a hue of any size.
 */
#include "orvane/ui/ColorUtils.h"

#include <cmath>
#include <vector>

namespace Orvane {

Color HsvToColor(float hue, float s, float v, float alpha) {
    // Wraps the hue into one turn, so -0.25 becomes 0.75. The picture below relies on this, as its
    // angles run from -0.5 to 0.5.
    float h = hue - std::floor(hue);
    float x = h * 6;
    // Rounding can turn a tiny negative hue into exactly 1, which gives 6 here; the remainder
    // brings it back to sector 0.
    int sector = static_cast<int>(x) % 6;
    float f = x - std::floor(x);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

Color PieceTint(int index, int count) {
    // Even steps round the wheel for a few pieces; golden-ratio steps keep neighbours apart for many.
    float step = count > 0 && count <= 6 ? 1.f / static_cast<float>(count) : 0.618034f;
    // With 4 pieces, index 1 gets 0.25 + 0.08 = 0.33.
    float hue = std::fmod(static_cast<float>(index) * step + 0.08f, 1.f);
    return HsvToColor(hue, 0.45f, 1.f);
}

TexturePtr MakeBoardPicture(int size) {
    // Callers must expect null for a size of zero or less.
    if (size <= 0) return nullptr;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    const float inv = 1.f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) * inv, v = (static_cast<float>(y) + 0.5f) * inv;
            float dx = u - 0.5f, dy = v - 0.45f;
            float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx) / 6.2831853f;
            float rings = 0.5f + 0.5f * std::cos(r * 44.f);
            float bands = 0.5f + 0.5f * std::sin((u + v) * 18.f);
            float hue = angle + r * 0.8f;
            float value = 0.55f + 0.3f * rings + 0.15f * bands;
            float sat = 0.55f + 0.35f * (1 - rings);
            // The three parts of value add up to 1 at most, so the cap only catches rounding.
            Color c = HsvToColor(hue, sat, value > 1 ? 1 : value);
            Color32 b = ToColor32(c);
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                PackRgba(b.r, b.g, b.b, 255);
        }
    }
    TexturePtr t = Texture::FromPixels(size, size, px.data());
    if (t) t->SetName("board_picture");
    return t;
}

}  // namespace Orvane
