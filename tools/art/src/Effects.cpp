/*
 * Draws light and shade onto a canvas and computes repeatable noise. Glow and shadow are blurred
 * on a canvas of their own and then composited onto the target, while the vignette paints black
 * whose opacity grows with distance from the centre. The noise is built in layers: a seeded hash
 * gives a value per grid point, interpolation fills the cells, and summed octaves add detail.
 */
#include "art/Effects.h"

#include <algorithm>
#include <cmath>

#include "art/Math.h"

namespace Orvane::Shardfit::Art {
namespace {

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed ^ 0x9e3779b9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85ebca6bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xc2b2ae35u;
    h *= 0x27d4eb2fu;
    h ^= h >> 15;
    h *= 0x165667b1u;
    h ^= h >> 13;
    return h;
}

double Lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // The top 24 bits of the hash times 2^-24 give a value from 0 up to but not including 1.
    return (Hash(x, y, seed) >> 8) * (1.0 / 16777216.0);
}

}  // namespace

void Bloom(Canvas& target, const Canvas& light, int radius, double strength) {
    const int factor = 4;
    const Canvas small = light.Width() == target.Width()
                             ? light.Downsampled(factor)
                             : light.Resized(target.Width() / factor, target.Height() / factor);
    // The radius is in target pixels, so it shrinks with the canvas: 10 becomes 2, and anything
    // below 4 is raised to 1.
    const Canvas blurred = small.Blurred(std::max(1, radius / factor));
    target.Composite(blurred, Blend::Add, strength);
}

Canvas Softened(const Canvas& layer, int radius) {
    if (radius < 8) return layer.Blurred(radius);
    return layer.Downsampled(4).Blurred(radius / 4);
}

void DropShadow(Canvas& target, const Canvas& layer, double dx, double dy, int blur, double opacity, Rgba colour) {
    const int w = layer.Width(), h = layer.Height();
    Canvas shadow(w, h);
    const int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = x - ox, sy = y - oy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const float a = layer.Pixel(sx, sy).a * colour.a;
            // The colour is premultiplied by the combined alpha: 0.5 in the layer and 0.5 in the
            // colour give 0.25.
            shadow.Pixel(x, y) = {colour.r * a, colour.g * a, colour.b * a, a};
        }
    }
    target.Composite(Softened(shadow, blur), Blend::Over, opacity);
}

void Vignette(Canvas& target, double strength, double inner) {
    const double cx = target.Width() / 2.0, cy = target.Height() / 2.0;
    // Half the diagonal, so d reaches 1 at the corners: on 800 by 600 it is 500, and the middle of
    // the right edge lies at 0.8.
    const double half = Sqrt(cx * cx + cy * cy);
    target.DrawAll(Paint([=](double x, double y) {
                       const double d = Length(Vec2{x - cx, y - cy}) / half;
                       const double t = Smoothstep(inner, 1.0, d);
                       return Rgba{0, 0, 0, static_cast<float>(strength * t)};
                   }),
                   Blend::Over);
}

double Noise(double x, double y, std::uint32_t seed) {
    // Floor rather than a cast keeps the cells even below zero: -0.25 lies in cell -1 at 0.75.
    const double fx = Floor(x), fy = Floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const double tx = x - fx, ty = y - fy;
    // These weights have zero slope at 0 and 1, so neighbouring cells meet without a crease.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return Mix(Mix(a, b, sx), Mix(c, d, sx), sy);
}

double Fractal(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, weight = 1, total = 0, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(x * scale, y * scale, seed + static_cast<std::uint32_t>(i) * 1013u) * weight;
        total += weight;
        weight *= 0.5;
        scale *= 2;
    }
    // Dividing by the summed weights keeps the range of Noise: three octaves weigh 1 + 0.5 + 0.25
    // = 1.75.
    return sum / total;
}

}  // namespace Orvane::Shardfit::Art
