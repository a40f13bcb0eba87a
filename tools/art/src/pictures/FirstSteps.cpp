// Sunrise over layered hills: a dusk-to-gold sky, a soft sun half risen behind the farthest ridge,
// and four sine-wave ridges that darken towards the viewer, with mist between them.

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

struct Wave {
    double amplitude, frequency, phase;
};

struct Ridge {
    double base;  // fraction of the height
    Wave waves[3];
    std::uint32_t top, bottom;
};

double RidgeY(const Ridge& r, double u) {
    double y = r.base;
    for (const Wave& w : r.waves) y += w.amplitude * Sin(kTau * w.frequency * u + w.phase);
    return y;
}

}  // namespace

Canvas DrawFirstSteps(int size) {
    const double s = size;
    Canvas c(size, size);
    const Vec2 sun{0.58 * s, 0.585 * s};

    c.DrawAll(Paint(LinearGradient({0, 0}, {0, 0.66 * s},
                                   Gradient{{0.0, Hex(0x1b2455)},
                                            {0.35, Hex(0x4a3f86)},
                                            {0.62, Hex(0xc0678a)},
                                            {0.84, Hex(0xf39a7c)},
                                            {1.0, Hex(0xffd08e)}})));

    // Warm light around the sun, wide and faint, then close and bright.
    c.DrawAll(Paint(RadialGradient(sun, 0.75 * s,
                                   Gradient{{0.0, Hex(0xffc27a, 0.75f)}, {0.35, Hex(0xff9a6a, 0.25f)}, {1.0, Hex(0xff9a6a, 0)}})),
              Blend::Screen);

    // Faint rays fanning up from the sun.
    Canvas rays(size, size);
    for (int i = 0; i < 9; ++i) {
        const double a = -kPi + kPi * (i + 0.5) / 9;
        const double spread = 0.045;
        rays.Fill(Contour{sun, Polar(sun, 1.2 * s, a - spread), Polar(sun, 1.2 * s, a + spread)},
                  Paint(RadialGradient(sun, 0.7 * s, Gradient{{0.0, Hex(0xfff0c8, 0.35f)}, {1.0, Hex(0xfff0c8, 0)}})));
    }
    c.Composite(Softened(rays, size / 64), Blend::Screen);

    // Long thin clouds lit from below: each a row of overlapping puffs, flat underneath.
    const struct {
        double x, y, w, h;
    } clouds[] = {{0.24, 0.2, 0.22, 0.03}, {0.8, 0.27, 0.18, 0.024}, {0.42, 0.35, 0.26, 0.026}, {0.1, 0.43, 0.14, 0.018}};
    Random random(0x5a11);
    Canvas cloudLayer(size, size);
    for (const auto& k : clouds) {
        const int puffs = 6;
        Shape shape;
        for (int i = 0; i < puffs; ++i) {
            const double u = (i - (puffs - 1) / 2.0) / puffs;  // -0.42 .. 0.42
            const double rx = k.w * random.Range(0.22, 0.34);
            const double ry = k.h * (1.1 - 1.6 * u * u) * random.Range(0.8, 1.1);
            shape.push_back(Solid(Ellipse({(k.x + u * k.w * 1.5) * s, (k.y - ry * 0.4) * s}, rx * s, ry * s, 0)));
        }
        cloudLayer.Fill(shape, Paint(LinearGradient({0, (k.y - k.h) * s}, {0, (k.y + 0.2 * k.h) * s},
                                                    Gradient{{0.0, Hex(0xc98aa6, 0.55f)}, {0.7, Hex(0xf4b2a0, 0.8f)}, {1.0, Hex(0xffe0b0, 0.95f)}})));
    }
    c.Composite(cloudLayer.Blurred(size / 110), Blend::Over, 0.8);

    // The sun: a bright disc with a soft rim, then bloom.
    Canvas sunLayer(size, size);
    sunLayer.Disc(sun, 0.105 * s,
                  Paint(RadialGradient(sun, 0.105 * s, Gradient{{0.0, Hex(0xfffbe8)}, {0.7, Hex(0xfff0c0)}, {1.0, Hex(0xffd98a)}})));
    c.Composite(sunLayer);
    Bloom(c, sunLayer, size / 12, 0.55);

    const Ridge ridges[] = {
        {0.64, {{0.030, 0.9, 0.4}, {0.012, 2.3, 1.9}, {0.005, 5.1, 0.2}}, 0xe79a9e, 0xc97a94},
        {0.72, {{0.035, 0.7, 2.2}, {0.014, 1.9, 0.7}, {0.006, 4.3, 2.9}}, 0xb5688f, 0x8d4e82},
        {0.81, {{0.040, 0.6, 4.1}, {0.016, 1.6, 2.6}, {0.006, 3.7, 1.1}}, 0x6e437e, 0x4e3268},
        {0.91, {{0.038, 0.5, 0.9}, {0.018, 1.3, 4.4}, {0.007, 3.1, 5.3}}, 0x35264f, 0x1f1834},
    };
    for (std::size_t ri = 0; ri < 4; ++ri) {
        const Ridge& r = ridges[ri];
        // Mist rising from the foot of the ridge behind, so each ridge stands apart from the next.
        c.DrawAll(Paint(LinearGradient({0, (r.base - 0.10) * s}, {0, r.base * s},
                                       Gradient{{0.0, Hex(0xffd2b0, 0)}, {1.0, Hex(0xffd2b0, 0.35f)}})),
                  Blend::Screen);
        Contour outline;
        const int steps = 256;
        for (int i = 0; i <= steps; ++i) {
            const double u = static_cast<double>(i) / steps;
            outline.push_back({u * s, RidgeY(r, u) * s});
        }
        outline.push_back({s, s + 1});
        outline.push_back({0, s + 1});
        const double top = (r.base - 0.06) * s;
        c.Fill(outline, Paint(LinearGradient({0, top}, {0, top + 0.22 * s}, Gradient{{0.0, Hex(r.top)}, {1.0, Hex(r.bottom)}})));
        // Rim light along the crest near the sun, on the two far ridges only.
        if (ri >= 2) continue;
        c.Stroke(std::vector<Vec2>(outline.begin(), outline.end() - 2), 0.006 * s,
                   Paint([&](double x, double) {
                       const double k = 1 - Clamp01((x > sun.x ? x - sun.x : sun.x - x) / (0.4 * s));
                       return Hex(0xffd6a0, static_cast<float>((ri == 0 ? 0.6 : 0.3) * k * k));
                   }),
                 false, Blend::Screen);
    }
    Vignette(c, 0.35);
    return c;
}

}  // namespace Orvane::Shardfit::Art
