/*
 * Makes colours from packed RGB values, adjusts them, and looks them up along a sorted list of
 * stops. Lerp does the mixing for both Tone and Gradient::At.
 */
#include "art/Color.h"

#include <algorithm>
#include <utility>

#include "art/Math.h"

namespace Orvane::Shardfit::Art {

Rgba Hex(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
            static_cast<float>(rgb & 0xff) / 255.f, alpha};
}

Rgba Lerp(const Rgba& from, const Rgba& to, double t) {
    const auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

// Capping at 1 means that a k above 1 can shift the hue once one channel is full.
Rgba Shade(const Rgba& c, double k) {
    const auto s = [k](float v) { return static_cast<float>(std::min(1.0, v * k)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// t runs from -1 (black) through 0 (unchanged) to 1 (white); alpha is kept.
Rgba Tone(const Rgba& c, double t) {
    const Rgba target = t >= 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
    return Lerp(c, target, t >= 0 ? t : -t);
}

Gradient::Gradient(std::initializer_list<ColorStop> stops) : Gradient(std::vector<ColorStop>(stops)) {}

Gradient::Gradient(std::vector<ColorStop> stops) : stops_(std::move(stops)) {
    // At relies on this order. Stability keeps stops at the same position in the order given,
    // which makes a hard colour edge possible.
    std::stable_sort(stops_.begin(), stops_.end(), [](const ColorStop& a, const ColorStop& b) { return a.at < b.at; });
}

Rgba Gradient::At(double t) const {
    if (stops_.empty()) return {};
    if (t <= stops_.front().at) return stops_.front().color;
    for (std::size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].at) {
            const ColorStop& a = stops_[i - 1];
            const ColorStop& b = stops_[i];
            const double span = b.at - a.at;
            return span > 0 ? Lerp(a.color, b.color, (t - a.at) / span) : b.color;
        }
    }
    return stops_.back().color;
}

}  // namespace Orvane::Shardfit::Art
