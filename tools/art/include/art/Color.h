#pragma once
// Colours with straight (not premultiplied) alpha, channels 0..1 in sRGB, and gradients of them.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Orvane::Shardfit::Art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB.
Rgba Hex(std::uint32_t rgb, float alpha = 1);
Rgba Lerp(const Rgba& from, const Rgba& to, double t);
inline Rgba WithAlpha(Rgba c, double a) {
    c.a = static_cast<float>(a);
    return c;
}
// The colour channels times k (alpha kept); brighter for k > 1, clamped to 1.
Rgba Shade(const Rgba& c, double k);
// Mixed towards white (t > 0) or black (t < 0) by |t|.
Rgba Tone(const Rgba& c, double t);

struct ColorStop {
    double at;
    Rgba color;
};

// Colours along 0..1 (stops sorted by `at`); outside the stops the end colours hold.
class Gradient {
public:
    Gradient(std::initializer_list<ColorStop> stops);
    explicit Gradient(std::vector<ColorStop> stops);
    Rgba At(double t) const;

private:
    std::vector<ColorStop> stops_;
};

}  // namespace Orvane::Shardfit::Art
