// Starfall: a clear night over mountains, the Milky Way across it, a field of stars and one bright
// meteor drawing a golden trail down towards the peaks.

#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

// A ridge line by midpoint displacement between two heights, `levels` halvings deep.
std::vector<double> RidgeHeights(Random& random, int levels, double left, double right, double roughness) {
    const int n = 1 << levels;
    std::vector<double> h(static_cast<std::size_t>(n) + 1, 0);
    h.front() = left;
    h.back() = right;
    double spread = roughness;
    for (int step = n; step > 1; step /= 2) {
        for (int i = step / 2; i < n; i += step) {
            const auto at = static_cast<std::size_t>(i);
            h[at] = (h[at - static_cast<std::size_t>(step / 2)] + h[at + static_cast<std::size_t>(step / 2)]) / 2 +
                    random.Range(-spread, spread);
        }
        spread *= 0.55;
    }
    return h;
}

Contour Mountains(const std::vector<double>& heights, double s) {
    Contour out;
    const double n = static_cast<double>(heights.size() - 1);
    for (std::size_t i = 0; i < heights.size(); ++i) out.push_back({static_cast<double>(i) / n * s, heights[i] * s});
    out.push_back({s, s + 1});
    out.push_back({0, s + 1});
    return Solid(out);
}

}  // namespace

Canvas DrawStarfall(int size) {
    const double s = size;
    Canvas c(size, size);
    Random random(0x57a4fa11);

    c.DrawAll(Paint(LinearGradient({0, 0}, {0, 0.8 * s},
                                   Gradient{{0.0, Hex(0x060a1e)}, {0.5, Hex(0x121c46)}, {0.85, Hex(0x2a3270)}, {1.0, Hex(0x4a3f7e)}})));
    // A warm band of afterglow low on the horizon.
    c.DrawAll(Paint(RadialGradient({0.3 * s, 0.85 * s}, 0.6 * s, Gradient{{0.0, Hex(0xff9a7a, 0.5f)}, {1.0, Hex(0xff9a7a, 0)}})),
              Blend::Screen);
    // The Milky Way: a soft band of light broken by darker lanes.
    c.DrawAll(Paint([&](double x, double y) {
                  const Vec2 p{x / s, y / s};
                  const double across = Dot(p - Vec2{0.1, 0.9}, Normalized({0.78, 0.62}));
                  const double band = Exp(-across * across * 30);
                  const double n = Fractal(p.x * 6, p.y * 6, 4, 21);
                  return Hex(0xc8d4ff, static_cast<float>(0.42 * band * Smoothstep(0.3, 0.75, n)));
              }),
              Blend::Screen);

    // Stars: many faint, a few bright with a glow.
    Canvas stars(size, size);
    for (int i = 0; i < 420; ++i) {
        const Vec2 p{random.Uniform() * s, random.Uniform() * 0.8 * s};
        const double t = random.Uniform();
        const double r = (0.6 + 1.4 * t * t * t) * s / 1024;
        const Rgba col = random.Uniform() < 0.2 ? Hex(0xffe6c0) : Hex(0xe6ecff);
        stars.Disc(p, r, WithAlpha(col, 0.5 + 0.5 * random.Uniform()));
    }
    for (int i = 0; i < 14; ++i) {
        const Vec2 p{random.Range(0.04, 0.96) * s, random.Range(0.04, 0.6) * s};
        const double r = random.Range(2.2, 3.6) * s / 1024;
        stars.Disc(p, r, Hex(0xffffff));
        stars.Fill(Star(p, r * 4.5, r * 0.35, 4, 0), Hex(0xeef2ff, 0.6f));
    }
    c.Composite(stars, Blend::Screen);
    Bloom(c, stars, size / 100, 0.9);

    // The meteor: a trail that widens and brightens to its head.
    const Vec2 tail{0.9 * s, 0.08 * s}, head{0.42 * s, 0.44 * s};
    const Vec2 dir = Normalized(head - tail), nrm{-dir.y, dir.x};
    Canvas meteor(size, size);
    const double w = 0.016 * s;
    meteor.Fill(Solid({tail, head + nrm * w, head + dir * (w * 0.9), head - nrm * w}),
                Paint(LinearGradient(tail, head, Gradient{{0.0, Hex(0x9fb8ff, 0)}, {0.5, Hex(0xffc86a, 0.5f)}, {1.0, Hex(0xfff2d0, 1)}})));
    meteor.Disc(head, w * 1.1, Hex(0xffffff));
    Canvas headGlow(size, size);
    headGlow.Disc(head, 0.08 * s, Paint(RadialGradient(head, 0.08 * s, Gradient{{0.0, Hex(0xffd27a)}, {1.0, Hex(0xffb050, 0)}})));
    Bloom(c, headGlow, size / 16, 1.2);
    Bloom(c, meteor, size / 14, 1.0);
    Bloom(c, meteor, size / 50, 0.8);
    c.Composite(meteor, Blend::Screen);

    // Two ranges of mountains: a hazy far one, and a near one nearly black, lit at the crest.
    const auto far = RidgeHeights(random, 7, 0.76, 0.68, 0.17);
    c.Fill(Mountains(far, s), Paint(LinearGradient({0, 0.6 * s}, {0, s}, Gradient{{0.0, Hex(0x2a2c5e)}, {1.0, Hex(0x181a3c)}})));
    const auto nearRange = RidgeHeights(random, 7, 0.8, 0.86, 0.12);
    Contour nearShape = Mountains(nearRange, s);
    c.Fill(nearShape, Paint(LinearGradient({0, 0.7 * s}, {0, s}, Gradient{{0.0, Hex(0x111330)}, {1.0, Hex(0x07081a)}})));
    std::vector<Vec2> crest;
    for (std::size_t i = 0; i < nearRange.size(); ++i)
        crest.push_back({static_cast<double>(i) / static_cast<double>(nearRange.size() - 1) * s, nearRange[i] * s});
    c.Stroke(crest, 0.003 * s, Hex(0x8a90d8, 0.35f));
    Vignette(c, 0.35);
    return c;
}

}  // namespace Orvane::Shardfit::Art
