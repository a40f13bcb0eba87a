// Rain on glass: city lights at night blurred into soft discs behind misted glass, and sharp
// droplets in front, each a small lens that shows the lights upside down, with a few trails.

#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

struct Drop {
    Vec2 centre;
    double radius;
};

}  // namespace

Canvas DrawWindowGlass(int size) {
    const double s = size;
    Random random(0x57a55e);

    // The city behind the glass.
    Canvas city(size, size);
    city.DrawAll(Paint(LinearGradient({0, 0}, {0, s},
                                      Gradient{{0.0, Hex(0x0b1430)}, {0.5, Hex(0x18204a)}, {0.8, Hex(0x2a1f48)}, {1.0, Hex(0x1a1430)}})));
    // A warm haze over the street, lower middle.
    city.DrawAll(Paint(RadialGradient({0.55 * s, 0.72 * s}, 0.55 * s,
                                      Gradient{{0.0, Hex(0xff8a4c, 0.35f)}, {1.0, Hex(0xff8a4c, 0)}})),
                 Blend::Screen);
    const Rgba lights[] = {Hex(0xffb35c), Hex(0xff8a4c), Hex(0xffd79a), Hex(0xe0569a), Hex(0x4fc3c9), Hex(0xfff1d8)};
    const int weights[] = {5, 4, 3, 2, 1, 1};
    for (int i = 0; i < 46; ++i) {
        int pick = random.Below(16);
        int which = 0;
        while (pick >= weights[which]) pick -= weights[which++];
        // Most lights hang in a band across the lower middle, a few stray higher.
        const double x = random.Range(-0.05, 1.05) * s;
        const double band = random.Uniform() < 0.8 ? random.Range(0.45, 0.95) : random.Range(0.1, 0.45);
        const double r = random.Range(0.025, 0.075) * s * (0.6 + 0.6 * band);
        const Vec2 c{x, band * s};
        const Rgba color = lights[which];
        // A bokeh disc: even light with a brighter rim.
        city.Disc(c, r,
                  Paint(RadialGradient(c, r, Gradient{{0.0, WithAlpha(color, 0.32)}, {0.85, WithAlpha(color, 0.42)}, {1.0, WithAlpha(color, 0.6)}})),
                  Blend::Add);
    }
    // The focal cluster: a few big warm lights just below the centre.
    const Vec2 cluster[] = {{0.47, 0.6}, {0.58, 0.57}, {0.52, 0.68}, {0.64, 0.66}};
    for (Vec2 p : cluster) {
        const Vec2 c = p * s;
        const double r = 0.085 * s;
        city.Disc(c, r, Paint(RadialGradient(c, r, Gradient{{0.0, Hex(0xffd08a, 0.45f)}, {0.85, Hex(0xffc070, 0.55f)}, {1.0, Hex(0xffe0a8, 0.75f)}})),
                  Blend::Add);
    }
    const Canvas sharp = city.Blurred(size / 256);
    const Canvas misted = city.Downsampled(2).Blurred(size / 256);
    Canvas glass(size, size);
    glass.Composite(misted);
    Bloom(glass, city, size / 8, 0.18);
    // Mist on the glass: a pale veil.
    glass.DrawAll(Hex(0x8a9ac8), Blend::Screen, 0.08);

    // Drops, large first, never overlapping.
    std::vector<Drop> drops;
    for (int attempt = 0; attempt < 4000 && drops.size() < 55; ++attempt) {
        const double t = random.Uniform();
        const double r = (0.008 + 0.03 * t * t * t) * s;
        const Vec2 c{random.Range(0.02, 0.98) * s, random.Range(0.02, 0.98) * s};
        bool clear = true;
        for (const Drop& d : drops) clear = clear && Length(d.centre - c) > d.radius + r + 0.012 * s;
        if (clear) drops.push_back({c, r});
    }
    drops.push_back({{0.36 * s, 0.42 * s}, 0.05 * s});  // the big one, left of the lights

    // Trails behind the larger drops: glass wiped clear, showing the lights sharper.
    for (const Drop& d : drops) {
        if (d.radius < 0.022 * s) continue;
        const double length = random.Range(0.12, 0.3) * s;
        const Vec2 top = d.centre - Vec2{random.Range(-0.01, 0.01) * s, length};
        const Mask trail = StrokeMask({d.centre, LerpPoint(d.centre, top, 0.5) + Vec2{0.006 * s, 0}, top}, d.radius * 0.9, false, size, size);
        glass.Draw(trail, Paint([&](double x, double y) {
                       Rgba p = sharp.Sample(x, y);
                       const double fade = Clamp01((y - top.y) / length);
                       return Rgba{p.r, p.g, p.b, static_cast<float>(0.55 * fade)};
                   }));
    }

    const Vec2 focus{0.55 * s, 0.63 * s};
    for (const Drop& d : drops) {
        const Vec2 c = d.centre;
        const double r = d.radius;
        const Contour outline = Ellipse(c + Vec2{0, 0.08 * r}, r * 0.94, r * 1.06, 0);
        // Shadow below the drop on the glass.
        glass.Fill(Transformed(outline, c, 0, 1.04, {0, 0.1 * r}), Rgba{0.02f, 0.02f, 0.06f, 1}, Blend::Over, 0.35);
        // Inside: the scene flipped through the drop, as a small lens does, a little brighter.
        glass.Fill(outline, Paint([&](double x, double y) {
                       const Vec2 p{x, y};
                       // Each drop sees a wide patch of the street, pulled towards the bright cluster.
                       const Vec2 q = LerpPoint(c, focus, 0.45) - (p - c) * 4.5;
                       Rgba v = sharp.Sample(Clamp(q.x, 0, s - 1), Clamp(q.y, 0, s - 1));
                       const double edge = Clamp01(Length(p - c) / r);
                       const double k = 1.15 - 0.45 * edge * edge;
                       return Rgba{static_cast<float>(v.r * k), static_cast<float>(v.g * k), static_cast<float>(v.b * k), 1};
                   }));
        // Dark rim above, a bright crescent where light gathers at the bottom, a glint at the top left.
        glass.Stroke(Arc(c, r * 0.97, kPi * 1.05, kPi * 1.95), 0.12 * r, Hex(0x05060f, 0.45f));
        glass.Stroke(Arc(c + Vec2{0, 0.08 * r}, r * 0.8, kPi * 0.3, kPi * 0.7), 0.1 * r, Hex(0xfff2d8, 0.2f));
        glass.Disc(c + Vec2{-0.38 * r, -0.42 * r}, 0.16 * r, Hex(0xffffff, 0.85f));
    }
    Vignette(glass, 0.4);
    return glass;
}

}  // namespace Orvane::Shardfit::Art
