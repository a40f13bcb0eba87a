// Rain on glass: a city at the blue hour seen through a wet window. Behind the glass, out of focus,
// a skyline with lit windows and big round lights, and one bright thing that draws the eye (a
// cluster of café lamps, a line of traffic, one great lamp); on the glass, sharp drops, each a
// small lens that shows the street upside down, and a few trails wiped clear. Each level has its
// own street: the skyline and its height, the focal light and its place, the drops, the hour.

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

Canvas DrawWindowGlass(int size, int level) {
    const double s = size;
    Random random(LevelSeed(0x57a55e, level));
    const double hour = random.Uniform();  // 0 dusk, warm; 1 later, bluer (or teal, in the rain)
    const bool teal = random.Uniform() < 0.35;
    const double street = random.Range(0.5, 0.78) * s;
    // What draws the eye: a cluster of café lamps, a line of traffic down the street, or one
    // great lamp near the glass.
    const int focalKind = random.Below(3);

    // The city behind the glass, drawn sharp; it is blurred below.
    Canvas city(size, size);
    const Gradient dusk{{0.0, Hex(0x46559a)}, {0.5, Hex(0x7a6aa8)}, {0.85, Hex(0xd88a8a)}, {1.0, Hex(0xf0a878)}};
    const Gradient later =
        teal ? Gradient{{0.0, Hex(0x2f5470)}, {0.5, Hex(0x3f7088)}, {0.85, Hex(0x6a9098)}, {1.0, Hex(0x98a8a0)}}
             : Gradient{{0.0, Hex(0x35508e)}, {0.5, Hex(0x4e6aa8)}, {0.85, Hex(0x8a7aa8)}, {1.0, Hex(0xb08a98)}};
    city.DrawAll(Paint([&](double, double y) {
        const double t = Clamp01(y / street);
        return Lerp(dusk.At(t), later.At(t), hour);
    }));
    // The skyline: blocks of several heights, each with rows of lit windows.
    for (int layer = 0; layer < 2; ++layer) {
        double x = -random.Range(0, 0.1) * s;
        const Rgba wall = layer == 0 ? Hex(0x5a5a8e) : Hex(0x44467a);
        while (x < s) {
            const double w = random.Range(0.08, 0.18) * s;
            const double rise = random.Range(layer == 0 ? 0.2 : 0.08, layer == 0 ? 0.45 : 0.3);
            const double top = street - rise * s * (street / (0.68 * s));
            city.Fill(Contour{{x, top}, {x + w, top}, {x + w, street}, {x, street}}, wall);
            const double cell = 0.025 * s;
            for (double wy = top + cell; wy < street - cell; wy += cell * 1.6)
                for (double wx = x + cell * 0.6; wx < x + w - cell; wx += cell * 1.4)
                    if (random.Uniform() < 0.45)
                        city.Fill(
                            Contour{{wx, wy}, {wx + cell * 0.7, wy}, {wx + cell * 0.7, wy + cell}, {wx, wy + cell}},
                            Hex(random.Uniform() < 0.7 ? 0xffd48a : 0xbfe0ff, 0.85f));
            x += w + random.Range(0.0, 0.03) * s;
        }
    }
    // The street: wet, lit from the shops, reflecting everything.
    city.Fill(Contour{{0, street}, {s, street}, {s, s}, {0, s}},
              Paint(LinearGradient({0, street}, {0, s}, Gradient{{0.0, Hex(0x6a5a8a)}, {1.0, Hex(0x4a4a78)}})));

    // Round lights out of focus: street lamps, cars, signs. The cluster is the focal point.
    Canvas bokeh(size, size);
    const Vec2 focus{random.Uniform() < 0.5 ? random.Range(0.25, 0.4) * s : random.Range(0.6, 0.75) * s,
                     street + random.Range(-0.12, 0.02) * s};
    const Rgba warm[] = {Hex(0xffb35c), Hex(0xff9a4c), Hex(0xffd79a)};
    const Rgba accents[] = {Hex(0xe0569a), Hex(0x4fc3c9), Hex(0x8ad06a)};
    const Rgba accent = accents[random.Below(3)];
    const auto light = [&](Vec2 p, double r, Rgba col, double strength) {
        bokeh.Disc(p, r,
                   Paint(RadialGradient(p, r,
                                        Gradient{{0.0, WithAlpha(col, 0.5 * strength)},
                                                 {0.85, WithAlpha(col, 0.6 * strength)},
                                                 {1.0, WithAlpha(col, 0.8 * strength)}})),
                   Blend::Add);
    };
    if (focalKind == 0) {
        for (int i = 0; i < 7; ++i) {
            const Vec2 p = focus + Vec2{random.Range(-0.1, 0.1) * s, random.Range(-0.07, 0.07) * s};
            light(p, random.Range(0.05, 0.09) * s, warm[i % 3], 1);
        }
    } else if (focalKind == 1) {
        // Head lamps coming, tail lamps going: pairs shrinking along the street towards a far point.
        const Vec2 far{random.Range(0.3, 0.7) * s, street - 0.03 * s};
        const Vec2 nearEnd{(random.Uniform() < 0.5 ? 0.05 : 0.95) * s, street + 0.22 * s};
        for (int i = 0; i < 9; ++i) {
            const double t = i / 8.0;
            const Vec2 p = LerpPoint(nearEnd, far, t);
            const double r = Mix(0.075, 0.022, t) * s;
            const Rgba col = i % 2 == 0 ? Hex(0xfff0d0) : Hex(0xff5a4a);
            light(p, r, col, 1.0);
            light(p + Vec2{Mix(0.11, 0.03, t) * s, 0}, r, col, 1.0);
        }
    } else {
        light(focus, random.Range(0.12, 0.16) * s, Hex(0xffd08a), 1.2);
        light(focus, 0.05 * s, Hex(0xfff4dc), 1.2);
    }
    const int scattered = 14 + random.Below(14);
    for (int i = 0; i < scattered; ++i) {
        const Vec2 p{random.Range(-0.02, 1.02) * s, street + random.Range(-0.3, 0.25) * s};
        const double r = random.Range(0.02, 0.05) * s;
        const Rgba col = random.Uniform() < 0.3 ? accent : warm[random.Below(3)];
        bokeh.Disc(
            p, r,
            Paint(RadialGradient(
                p, r,
                Gradient{{0.0, WithAlpha(col, 0.35)}, {0.85, WithAlpha(col, 0.45)}, {1.0, WithAlpha(col, 0.65)}})),
            Blend::Add);
    }

    // Through the glass: the city out of focus and the lights over it; sharp for the drops' lenses.
    const Canvas sharpCity = city;
    Canvas glass = city.Downsampled(2).Blurred(std::max(1, size / 256));
    glass.Composite(Softened(bokeh, std::max(1, size / 512)), Blend::Screen);
    Bloom(glass, bokeh, size / 10, 0.35);
    Canvas sharp = sharpCity;
    sharp.Composite(bokeh, Blend::Screen);
    // A veil of mist on the glass.
    glass.DrawAll(Hex(0xb8c4e8), Blend::Screen, 0.1);

    // Drops, large first, never overlapping; few small ones, so they read as drops and not dots.
    std::vector<Drop> drops;
    const int wantDrops = 26 + random.Below(20);
    for (int attempt = 0; attempt < 3000 && static_cast<int>(drops.size()) < wantDrops; ++attempt) {
        const double t = random.Uniform();
        const double r = (0.012 + 0.03 * t * t) * s;
        const Vec2 c{random.Range(0.02, 0.98) * s, random.Range(0.02, 0.98) * s};
        bool clear = Length(c - focus) > 0.1 * s + r;  // the cluster stays clear of drops
        for (const Drop& d : drops) clear = clear && Length(d.centre - c) > d.radius + r + 0.015 * s;
        if (clear) drops.push_back({c, r});
    }

    // Trails behind the larger drops: glass wiped clear, showing the city sharper.
    for (const Drop& d : drops) {
        if (d.radius < 0.026 * s) continue;
        const double length = random.Range(0.1, 0.28) * s;
        const Vec2 top = d.centre - Vec2{random.Range(-0.01, 0.01) * s, length};
        const Mask trail = StrokeMask({d.centre, LerpPoint(d.centre, top, 0.5) + Vec2{0.006 * s, 0}, top},
                                      d.radius * 0.8, false, size, size);
        glass.Draw(trail, Paint([&](double x, double y) {
                       Rgba p = sharp.Sample(x, y);
                       const double fade = Clamp01((y - top.y) / length);
                       return Rgba{p.r, p.g, p.b, static_cast<float>(0.5 * fade)};
                   }));
    }

    for (const Drop& d : drops) {
        const Vec2 c = d.centre;
        const double r = d.radius;
        const Contour outline = Ellipse(c + Vec2{0, 0.08 * r}, r * 0.94, r * 1.06, 0);
        // A faint shadow below the drop, then the scene flipped through it as a small lens does.
        glass.Fill(Transformed(outline, c, 0, 1.04, {0, 0.12 * r}), Hex(0x2a2a50), Blend::Over, 0.2);
        glass.Fill(outline, Paint([&](double x, double y) {
                       const Vec2 p{x, y};
                       const Vec2 q = LerpPoint(c, focus, 0.35) - (p - c) * 4.0;
                       Rgba v = sharp.Sample(Clamp(q.x, 0, s - 1), Clamp(q.y, 0, s - 1));
                       const double edge = Clamp01(Length(p - c) / r);
                       const double k = 1.2 - 0.3 * edge * edge;
                       return Rgba{static_cast<float>(std::min(1.0, v.r * k)),
                                   static_cast<float>(std::min(1.0, v.g * k)),
                                   static_cast<float>(std::min(1.0, v.b * k)), 1};
                   }));
        // A thin darker rim above, a bright crescent below, a glint at the top left.
        glass.Stroke(Arc(c, r * 0.96, kPi * 1.1, kPi * 1.9), 0.1 * r, Hex(0x23244a, 0.45f));
        glass.Stroke(Arc(c + Vec2{0, 0.08 * r}, r * 0.8, kPi * 0.2, kPi * 0.8), 0.16 * r, Hex(0xfff2d8, 0.55f));
        glass.Disc(c + Vec2{-0.36 * r, -0.4 * r}, 0.2 * r, Hex(0xffffff, 0.95f));
    }
    Vignette(glass, 0.25);
    return glass;
}

}  // namespace Orvane::Shardfit::Art
