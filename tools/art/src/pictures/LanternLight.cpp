// A lantern festival at night: paper sky lanterns rising over a lake at dusk, near ones large and
// warm, far ones small sparks, all blooming softly, with their light laid on the water. Each level
// has its own hour, shore and lanterns.

#include <algorithm>
#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

struct Lantern {
    Vec2 centre;
    double height, tilt;
};

Contour LanternBody(const Lantern& l) {
    // Wider at the top, rounded shoulders, a narrow open bottom.
    const double h = l.height, w = 0.36 * h;
    Contour out;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;  // top to bottom on the right side
        const double bulge = Sin(kPi * Clamp01(t * 1.3)) * 0.08;
        const double half =
            w * (1 - 0.32 * t) + w * bulge - (t < 0.08 ? w * 0.25 * (1 - t / 0.08) * (1 - t / 0.08) : 0);
        out.push_back({half, -h / 2 + h * t});
    }
    for (int i = n; i >= 0; --i) {
        const Vec2 p = out[static_cast<std::size_t>(i)];
        out.push_back({-p.x, p.y});
    }
    return Solid(Transformed(out, {}, l.tilt, 1, l.centre));
}

}  // namespace

Canvas DrawLanternLight(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0x1a47e7, level));
    const double horizon = random.Range(0.58, 0.86) * s;
    // The hour after sunset: early (rose and amber low in the sky) or later (violet deepening).
    const double late = random.Uniform();
    const Gradient early{
        {0.0, Hex(0x2a2a6a)}, {0.4, Hex(0x5a3a8a)}, {0.72, Hex(0xc0588a)}, {0.93, Hex(0xf0906a)}, {1.0, Hex(0xffb878)}};
    const Gradient night{
        {0.0, Hex(0x1c1a4e)}, {0.4, Hex(0x3a2a72)}, {0.72, Hex(0x7a3a7a)}, {0.93, Hex(0xc0605e)}, {1.0, Hex(0xe08a60)}};
    std::vector<ColorStop> stops;
    for (double t : {0.0, 0.4, 0.72, 0.93, 1.0}) stops.push_back({t, Lerp(early.At(t), night.At(t), late)});
    const Gradient sky(stops);
    c.DrawAll(Paint(LinearGradient({0, 0}, {0, horizon}, sky)));
    // The lake: the sky mirrored and darkened.
    c.Fill(Contour{{0, horizon}, {s, horizon}, {s, s}, {0, s}}, Paint([&](double, double y) {
               const double t = Clamp01(1 - (y - horizon) / (0.5 * s));
               return Shade(sky.At(t), 0.55);
           }));
    // Far hills on the shore.
    Contour hills;
    const double hillWave = random.Range(5, 13), hillPhase = random.Range(0, kTau);
    // Low shores on some levels, on others a wooded headland rising on one side.
    const double headland = random.Uniform() < 0.5 ? random.Range(0.08, 0.22) : 0.0;
    const double headlandAt = random.Uniform() < 0.5 ? random.Range(-0.1, 0.2) : random.Range(0.8, 1.1);
    const double headlandWidth = random.Range(0.15, 0.3);
    for (int i = 0; i <= 128; ++i) {
        const double u = i / 128.0;
        const double d = (u - headlandAt) / headlandWidth;
        const double y = horizon - (0.035 + 0.025 * Sin(u * hillWave + hillPhase) +
                                    0.015 * Sin(u * 23.0 + 0.4 + hillPhase) + headland * Exp(-d * d)) *
                                       s;
        hills.push_back({u * s, y});
    }
    hills.push_back({s, horizon + 0.004 * s});
    hills.push_back({0, horizon + 0.004 * s});
    c.Fill(hills, Hex(0x2e1c44));

    std::vector<Lantern> lanterns;
    // The near lantern (the focal point) and a second one, then far sparks and ever nearer lanterns
    // wherever they fit: few and large on some levels, a crowd on others.
    const double nearX = random.Range(0.2, 0.8);
    lanterns.push_back(
        {{nearX * s, random.Range(0.28, 0.62) * horizon}, random.Range(0.13, 0.26) * s, random.Range(-0.1, 0.1)});
    lanterns.push_back({{Fract(nearX + random.Range(0.3, 0.7)) * s, random.Range(0.25, 0.5) * s},
                        random.Range(0.09, 0.13) * s,
                        random.Range(-0.1, 0.1)});
    const auto crowd = static_cast<std::size_t>(20 + random.Below(50));
    for (int attempt = 0; attempt < 2000 && lanterns.size() < crowd; ++attempt) {
        const double depth = random.Uniform();  // 0 far .. 1 near
        const double h = (0.012 + 0.085 * depth * depth) * s;
        const double y = Mix(0.12, horizon / s - 0.12, random.Uniform() * 0.6 + depth * 0.4) * s;
        const Lantern l{{random.Range(0.03, 0.97) * s, y}, h, random.Range(-0.12, 0.12)};
        bool clear = true;
        for (const Lantern& o : lanterns)
            clear = clear && Length(o.centre - l.centre) > 0.5 * (o.height + l.height) + 0.01 * s;
        if (clear) lanterns.push_back(l);
    }
    std::stable_sort(lanterns.begin(), lanterns.end(),
                     [](const Lantern& a, const Lantern& b) { return a.height < b.height; });

    Canvas light(size, size);
    Canvas bodies(size, size);
    const Gradient paper{{0.05, Hex(0xfff2c0)}, {0.35, Hex(0xffb452)}, {0.7, Hex(0xe8662e)}, {1.0, Hex(0xb83a26)}};
    for (const Lantern& l : lanterns) {
        const Contour body = LanternBody(l);
        const Vec2 flame = l.centre + Rotated({0, 0.32 * l.height}, l.tilt);
        bodies.Fill(body, Paint([&](double x, double y) {
                        // Brightest just above the flame, deepening to red-orange at the top.
                        const double d = Length(Vec2{x, y} - flame) / l.height;
                        return paper.At(d);
                    }));
        light.Disc(flame, 0.5 * l.height,
                   Paint(RadialGradient(flame, 0.5 * l.height,
                                        Gradient{{0.0, Hex(0xffd27a, 0.9f)}, {1.0, Hex(0xff8a3a, 0)}})));
        // Seams of the paper: two thin darker ribs.
        if (l.height > 0.05 * s) {
            for (double side : {-0.12, 0.12}) {
                const Vec2 top = l.centre + Rotated({side * l.height, -0.47 * l.height}, l.tilt);
                const Vec2 bottom = l.centre + Rotated({side * 0.7 * l.height, 0.47 * l.height}, l.tilt);
                bodies.Draw(Intersect(FillMask(body, size, size),
                                      StrokeMask({top, bottom}, 0.035 * l.height, false, size, size)),
                            Hex(0xb8402a, 0.45f));
            }
        }
    }
    // A glow behind the lanterns, then the lanterns, then bloom over all.
    Bloom(c, light, size / 10, 0.9);
    c.Composite(bodies);
    Bloom(c, bodies, size / 24, 0.35);

    // Their light on the water: soft vertical streaks under the nearer lanterns.
    Canvas reflection(size, size);
    for (const Lantern& l : lanterns) {
        if (l.height < 0.05 * s) continue;
        const double x = l.centre.x;
        const double w = 0.3 * l.height;
        const double top = horizon + 0.01 * s;
        for (int k = 0; k < 7; ++k) {
            const double y = top + (0.02 + 0.03 * k + random.Range(0, 0.01)) * s;
            const double len = w * (1 - k * 0.1) * random.Range(0.7, 1.3);
            reflection.Stroke({{x - len, y}, {x + len, y}}, 0.008 * s,
                              Hex(0xffb060, static_cast<float>(0.55 - 0.06 * k)));
        }
    }
    c.Composite(reflection.Blurred(size / 256), Blend::Add, 0.8);
    Vignette(c, 0.45);
    return c;
}

}  // namespace Orvane::Shardfit::Art
