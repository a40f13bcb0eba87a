// Sunrise over layered hills: a sky from first light to full morning, a soft sun low or high, and
// four sine-wave ridges of the level's own shapes that darken towards the viewer, with mist between.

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
};

double RidgeY(const Ridge& r, double u) {
    double y = r.base;
    for (const Wave& w : r.waves) y += w.amplitude * Sin(kTau * w.frequency * u + w.phase);
    return y;
}

}  // namespace

Canvas DrawFirstSteps(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0x5a11, level));
    // The level's hour: 0 first light (violet sky, sun low) .. 1 full morning (blue sky, sun high).
    const double hour = random.Uniform();
    const Vec2 sun{random.Range(0.12, 0.88) * s, Mix(0.62, 0.22, hour) * s};
    const Gradient dawn{{0.0, Hex(0x1b2455)},
                        {0.35, Hex(0x4a3f86)},
                        {0.62, Hex(0xc0678a)},
                        {0.84, Hex(0xf39a7c)},
                        {1.0, Hex(0xffd08e)}};
    const Gradient morning{{0.0, Hex(0x3d6fb8)},
                           {0.35, Hex(0x6f9ad0)},
                           {0.62, Hex(0xb8c4d8)},
                           {0.84, Hex(0xf6c89a)},
                           {1.0, Hex(0xffe2a8)}};
    c.DrawAll(Paint([&](double, double y) {
        const double t = Clamp01(y / (0.66 * s));
        return Lerp(dawn.At(t), morning.At(t), hour);
    }));

    // Warm light around the sun, wide and faint, then close and bright.
    c.DrawAll(Paint(RadialGradient(
                  sun, 0.75 * s,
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
    struct Cloud {
        double x, y, w, h;
    };
    const Cloud clouds[] = {
        {0.24, 0.2, 0.22, 0.03}, {0.8, 0.27, 0.18, 0.024}, {0.42, 0.35, 0.26, 0.026}, {0.1, 0.43, 0.14, 0.018}};
    Canvas cloudLayer(size, size);
    for (Cloud k : clouds) {
        k.x = Fract(k.x + random.Range(-0.3, 0.3));
        k.y = Clamp(k.y + random.Range(-0.08, 0.08), 0.08, 0.5);
        const int puffs = 6;
        Shape shape;
        for (int i = 0; i < puffs; ++i) {
            const double u = (i - (puffs - 1) / 2.0) / puffs;  // -0.42 .. 0.42
            const double rx = k.w * random.Range(0.22, 0.34);
            const double ry = k.h * (1.1 - 1.6 * u * u) * random.Range(0.8, 1.1);
            shape.push_back(Solid(Ellipse({(k.x + u * k.w * 1.5) * s, (k.y - ry * 0.4) * s}, rx * s, ry * s, 0)));
        }
        cloudLayer.Fill(
            shape,
            Paint(LinearGradient(
                {0, (k.y - k.h) * s}, {0, (k.y + 0.2 * k.h) * s},
                Gradient{{0.0, Hex(0xc98aa6, 0.55f)}, {0.7, Hex(0xf4b2a0, 0.8f)}, {1.0, Hex(0xffe0b0, 0.95f)}})));
    }
    c.Composite(cloudLayer.Blurred(size / 110), Blend::Over, 0.8);

    // The sun: a bright disc with a soft rim, then bloom.
    Canvas sunLayer(size, size);
    sunLayer.Disc(sun, 0.105 * s,
                  Paint(RadialGradient(sun, 0.105 * s,
                                       Gradient{{0.0, Hex(0xfffbe8)}, {0.7, Hex(0xfff0c0)}, {1.0, Hex(0xffd98a)}})));
    c.Composite(sunLayer);
    Bloom(c, sunLayer, size / 12, 0.55);

    // Four ridges, each with its own waves; at dawn their tones lean violet, later green-blue.
    const std::uint32_t dawnTones[4][2] = {
        {0xe79a9e, 0xc97a94}, {0xb5688f, 0x8d4e82}, {0x6e437e, 0x4e3268}, {0x35264f, 0x1f1834}};
    const std::uint32_t dayTones[4][2] = {
        {0xa9c4d6, 0x8fb0c8}, {0x7fa6a8, 0x5f8c8e}, {0x4f7a6e, 0x3c6458}, {0x2f4f48, 0x223a36}};
    Ridge ridges[4];
    // A high or low horizon, ridges close together or far apart.
    const double farthest = random.Range(0.5, 0.72);
    const double spacing = (0.93 - farthest) / 3;
    for (int ri = 0; ri < 4; ++ri) {
        Ridge& r = ridges[ri];
        r.base = farthest + ri * spacing + random.Range(-0.015, 0.015);
        for (int w = 0; w < 3; ++w)
            r.waves[w] = {(0.04 - 0.012 * w) * random.Range(0.6, 1.3), (0.5 + 1.2 * w) * random.Range(0.7, 1.6),
                          random.Range(0, kTau)};
    }
    const auto ridgeTone = [&](int ri, int end) { return Lerp(Hex(dawnTones[ri][end]), Hex(dayTones[ri][end]), hour); };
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
        c.Fill(outline, Paint(LinearGradient({0, top}, {0, top + 0.22 * s},
                                             Gradient{{0.0, ridgeTone(static_cast<int>(ri), 0)},
                                                      {1.0, ridgeTone(static_cast<int>(ri), 1)}})));
        // Rim light along the crest near the sun, on the two far ridges only.
        if (ri >= 2) continue;
        c.Stroke(std::vector<Vec2>(outline.begin(), outline.end() - 2), 0.006 * s, Paint([&](double x, double) {
                     const double k = 1 - Clamp01((x > sun.x ? x - sun.x : sun.x - x) / (0.4 * s));
                     return Hex(0xffd6a0, static_cast<float>((ri == 0 ? 0.6 : 0.3) * k * k));
                 }),
                 false, Blend::Screen);
    }
    Vignette(c, 0.35);
    return c;
}

}  // namespace Orvane::Shardfit::Art
