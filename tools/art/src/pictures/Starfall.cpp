// Starfall: the blue hour over mountains, the Milky Way rising, a field of stars and a shower of
// meteors streaking from one point, their golden trails the focal point. The sky stays a deep but
// lit blue so that pieces cut from it still part from each other; only the near range is dark.
// Each level has its own shower (one to four meteors from its own radiant), ranges, Milky Way,
// and on some a lake that mirrors the sky or a thin moon.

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

Contour Mountains(const std::vector<double>& heights, double s, double bottom) {
    Contour out;
    const double n = static_cast<double>(heights.size() - 1);
    for (std::size_t i = 0; i < heights.size(); ++i) out.push_back({static_cast<double>(i) / n * s, heights[i] * s});
    out.push_back({s, bottom});
    out.push_back({0, bottom});
    return Solid(out);
}

}  // namespace

Canvas DrawStarfall(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0x57a4fa11, level));
    const bool lake = random.Uniform() < 0.4;
    const double horizon = (lake ? random.Range(0.68, 0.76) : random.Range(0.8, 0.9)) * s;
    // Warm afterglow low on one side or the other; a cooler blue hour on some levels.
    const double glowX = random.Range(0.1, 0.9);
    const double cool = random.Uniform();

    Canvas sky(size, size);
    const Gradient blueHour{{0.0, Hex(0x3c52a6)}, {0.3, Hex(0x5068bc)}, {0.75, Hex(0x7a78c4)}, {1.0, Hex(0xc890b8)}};
    const Gradient colder{{0.0, Hex(0x3656a6)}, {0.3, Hex(0x4a70c0)}, {0.75, Hex(0x6a8ccc)}, {1.0, Hex(0xa8a8d0)}};
    sky.DrawAll(Paint([&](double, double y) {
        const double t = Clamp01(y / horizon);
        return Lerp(blueHour.At(t), colder.At(t), cool);
    }));
    sky.DrawAll(Paint(RadialGradient({glowX * s, horizon}, 0.65 * s,
                                     Gradient{{0.0, Hex(0xffa878, 0.65f)}, {1.0, Hex(0xff9a7a, 0)}})),
                Blend::Screen);
    // The Milky Way: a soft band of light broken by darker lanes, at the level's angle.
    const double steepness = random.Range(0.35, 1.2);
    const double tilt = random.Uniform() < 0.5 ? -steepness : steepness;
    const Vec2 along = Normalized({Cos(tilt), Sin(tilt)});
    const Vec2 through{random.Range(0.3, 0.7), random.Range(0.25, 0.45)};
    const std::uint32_t lanes = static_cast<std::uint32_t>(21 + level);
    sky.DrawAll(Paint([&](double x, double y) {
                    const Vec2 p{x / s, y / s};
                    const double across = Cross(along, p - through);
                    const double band = Exp(-across * across * 28);
                    const double n = Fractal(p.x * 6, p.y * 6, 4, lanes);
                    return Hex(0xdde4ff, static_cast<float>(0.5 * band * Smoothstep(0.3, 0.75, n)));
                }),
                Blend::Screen);

    // Stars: many faint, a few bright with a glow.
    Canvas stars(size, size);
    for (int i = 0; i < 360; ++i) {
        const Vec2 p{random.Uniform() * s, random.Uniform() * horizon};
        const double t = random.Uniform();
        const double r = (0.8 + 1.6 * t * t * t) * s / 1024;
        const Rgba col = random.Uniform() < 0.2 ? Hex(0xffe6c0) : Hex(0xeef2ff);
        stars.Disc(p, r, WithAlpha(col, 0.55 + 0.45 * random.Uniform()));
    }
    for (int i = 0; i < 12; ++i) {
        const Vec2 p{random.Range(0.04, 0.96) * s, random.Range(0.04, 0.7) * horizon};
        const double r = random.Range(2.4, 3.8) * s / 1024;
        stars.Disc(p, r, Hex(0xffffff));
        stars.Fill(Star(p, r * 4.5, r * 0.35, 4, 0), Hex(0xeef2ff, 0.6f));
    }
    sky.Composite(stars, Blend::Screen);
    Bloom(sky, stars, size / 100, 0.7);
    if (random.Uniform() < 0.35) {
        // A thin moon: a bright disc with a darker one laid over most of it.
        const Vec2 m{random.Range(0.12, 0.88) * s, random.Range(0.1, 0.3) * s};
        const double r = 0.035 * s;
        const Vec2 off = Polar({}, 0.45 * r, random.Range(0, kTau));
        Canvas crescent(size, size);
        crescent.Draw(Subtract(DiscMask(m, r, size, size), DiscMask(m + off, r * 0.95, size, size)), Hex(0xfff6dc));
        Bloom(sky, crescent, size / 30, 0.6);
        sky.Composite(crescent, Blend::Screen);
    }

    // The shower: meteors from one radiant, trails widening and brightening to their heads.
    const Vec2 radiant{random.Range(0.1, 0.9) * s, random.Range(-0.15, 0.05) * s};
    const Vec2 mainHead{random.Range(0.25, 0.75) * s, random.Range(0.3, 0.52) * horizon};
    const Vec2 mainDir = Normalized(mainHead - radiant);
    const double mainAngle = Atan2(mainDir.y, mainDir.x);
    const int meteors = 1 + random.Below(4);
    Canvas meteor(size, size), heads(size, size);
    for (int i = 0; i < meteors; ++i) {
        // The first is the long bright one ending at mainHead; the others shorter, fanned round it.
        const double angle = i == 0 ? mainAngle : mainAngle + random.Range(-0.7, 0.7);
        const Vec2 dir = Polar({}, 1, angle);
        const double length = (i == 0 ? random.Range(0.32, 0.45) : random.Range(0.12, 0.25)) * s;
        const Vec2 head = i == 0 ? mainHead : radiant + dir * (random.Range(0.25, 0.6) * s);
        const Vec2 tail = head - dir * length;
        const Vec2 nrm{-dir.y, dir.x};
        const double w = (i == 0 ? 0.016 : 0.009) * s;
        meteor.Fill(
            Solid({tail, head + nrm * w, head + dir * (w * 0.9), head - nrm * w}),
            Paint(LinearGradient(
                tail, head, Gradient{{0.0, Hex(0xbfd0ff, 0)}, {0.5, Hex(0xffc86a, 0.55f)}, {1.0, Hex(0xfff2d0, 1)}})));
        meteor.Disc(head, w * 1.1, Hex(0xffffff));
        heads.Disc(head, 5 * w,
                   Paint(RadialGradient(head, 5 * w, Gradient{{0.0, Hex(0xffd27a)}, {1.0, Hex(0xffb050, 0)}})));
    }
    Bloom(sky, heads, size / 16, 1.0);
    Bloom(sky, meteor, size / 14, 0.8);
    Bloom(sky, meteor, size / 50, 0.7);
    sky.Composite(meteor, Blend::Screen);
    c.Composite(sky);

    // Two ranges: a hazy far one in the sky's own lavender, and a near one, darker, lit at the crest.
    const double farBase = horizon / s - random.Range(0.1, 0.16);
    // Named values before the calls: the random numbers must come in one order on every build.
    const double farLeft = farBase + random.Range(-0.04, 0.04), farRight = farBase + random.Range(-0.04, 0.04);
    const auto far = RidgeHeights(random, 7, farLeft, farRight, 0.16);
    c.Fill(Mountains(far, s, horizon + 1), Paint(LinearGradient({0, (farBase - 0.1) * s}, {0, horizon},
                                                                Gradient{{0.0, Hex(0x6f6cb0)}, {1.0, Hex(0x55528f)}})));
    const double nearBase = horizon / s - random.Range(0.02, 0.07);
    const double nearLeft = nearBase + random.Range(-0.04, 0.03), nearRight = nearBase + random.Range(-0.04, 0.03);
    const auto nearRange = RidgeHeights(random, 7, nearLeft, nearRight, 0.1);
    c.Fill(Mountains(nearRange, s, horizon + 1),
           Paint(LinearGradient({0, (nearBase - 0.08) * s}, {0, horizon},
                                Gradient{{0.0, Hex(0x3e3a78)}, {1.0, Hex(0x2c2a5c)}})));
    std::vector<Vec2> crest;
    for (std::size_t i = 0; i < nearRange.size(); ++i)
        crest.push_back({static_cast<double>(i) / static_cast<double>(nearRange.size() - 1) * s, nearRange[i] * s});
    c.Stroke(crest, 0.004 * s, Hex(0xb0b4f0, 0.45f));

    if (lake) {
        // The lake mirrors what is above the shore, a little darker and rippled.
        const Canvas above = c;
        c.Fill(Contour{{0, horizon}, {s, horizon}, {s, s}, {0, s}}, Paint([&](double x, double y) {
                   const double depth = y - horizon;
                   const double ripple = 0.004 * s * Sin(depth / s * 180) * Clamp01(depth / (0.1 * s));
                   Rgba p = above.Sample(Clamp(x + ripple, 0, s - 1), Clamp(horizon - depth, 0, s - 1));
                   p = Shade(p, 0.82);
                   p.a = 1;
                   return p;
               }));
        c.Stroke({{0, horizon}, {s, horizon}}, 0.003 * s, Hex(0xd8dcff, 0.4f));
    } else {
        c.Fill(Contour{{0, horizon}, {s, horizon}, {s, s}, {0, s}},
               Paint(LinearGradient({0, horizon}, {0, s}, Gradient{{0.0, Hex(0x2c2a5c)}, {1.0, Hex(0x24224e)}})));
    }
    Vignette(c, 0.25);
    return c;
}

}  // namespace Orvane::Shardfit::Art
