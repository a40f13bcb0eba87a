// A kaleidoscope: one wedge of shapes (lenses, shards, rings, discs in magenta, teal and deep blue
// with gold sparks) drawn once and mirrored round the centre, glowing at the heart. Each level
// turns the kaleidoscope: five to ten mirrors, its own shapes and the hues in another order.

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {

Canvas DrawBrokenMirrors(int size, int level) {
    const double s = size;
    // The source is half as large again as the picture, centred, so that the wedge holds shapes
    // out to the picture's corners.
    const int sourceSize = size * 3 / 2;
    const Vec2 centre{sourceSize / 2.0, sourceSize / 2.0};
    const Vec2 offset{sourceSize / 2.0 - 0.5 * s, sourceSize / 2.0 - 0.5 * s};
    Random random(LevelSeed(0xb40c3e, level));
    const int mirrors = 5 + random.Below(6);  // pairs of mirrored wedges
    const double wedge = kPi / mirrors;       // the drawn wedge spans 0 .. wedge
    // Where each shape sits in the wedge moves from level to level.
    const auto jitter = [&](double v, double by) { return v + random.Range(-by, by); };

    // The wedge, drawn over a wider area so mirrored edges continue cleanly.
    Canvas source(sourceSize, sourceSize);
    source.DrawAll(Paint(
        RadialGradient(centre, 0.72 * s, Gradient{{0.0, Hex(0x33266a)}, {0.55, Hex(0x1c2a5a)}, {1.0, Hex(0x121a3a)}})));
    // Three hues in turn: magenta, teal and blue in one order or another, gold the accent.
    const Rgba hues[3] = {Hex(0xd23b84), Hex(0x22a9a8), Hex(0x2c4fb0)};
    const int first = random.Below(3), step = 1 + random.Below(2);
    const Rgba magenta = hues[first], teal = hues[(first + step) % 3], blue = hues[(first + 2 * step) % 3],
               gold = Hex(0xf4c24e);
    const auto at = [&](double r, double a) { return Polar(centre, r * s, a * wedge); };
    // Big soft lenses reaching across the wedge's edges.
    // Drawn into named values first: the order a call's arguments are worked out in is the
    // compiler's, and the random numbers must come in one order on every build.
    const double lens = jitter(0.3, 0.1), lens2 = jitter(0.55, 0.08);
    const double lensLong = jitter(0.12, 0.04), lensShort = jitter(0.05, 0.02), lens2Long = jitter(0.1, 0.03),
                 lens2Short = jitter(0.045, 0.015);
    source.Fill(Ellipse(at(lens, 0.5), lensLong * s, lensShort * s, 0.5 * wedge),
                Paint(LinearGradient(at(lens - 0.12, 0.5), at(lens + 0.12, 0.5),
                                     Gradient{{0.0, Tone(magenta, 0.3)}, {1.0, magenta}})));
    source.Fill(
        Ellipse(at(lens2, 0.0), lens2Long * s, lens2Short * s, 0),
        Paint(LinearGradient(at(lens2 - 0.1, 0), at(lens2 + 0.1, 0), Gradient{{0.0, teal}, {1.0, Tone(teal, -0.4)}})));
    // Shards: sharp triangles.
    const int shards = 3 + random.Below(5);
    for (int i = 0; i < shards; ++i) {
        const double r = random.Range(0.12, 0.38);
        const double a = random.Range(-0.2, 1.2);
        const double len = random.Range(0.05, 0.12);
        const double turn = random.Range(0, kTau);
        const Vec2 p = at(r, a);
        const Rgba col = i % 2 == 0 ? blue : teal;
        source.Fill(
            Solid({Polar(p, len * s, turn), Polar(p, len * 0.6 * s, turn + 2.3), Polar(p, len * 0.7 * s, turn + 4.1)}),
            Paint(LinearGradient(Polar(p, len * s, turn), p, Gradient{{0.0, Tone(col, 0.35)}, {1.0, col}})),
            Blend::Over, 0.9);
    }
    // Beyond the border ring, towards the corners: soft petals and discs.
    source.Fill(Ellipse(at(0.64, 0.5), 0.09 * s, 0.04 * s, 0.5 * wedge),
                Paint(LinearGradient(at(0.55, 0.5), at(0.73, 0.5),
                                     Gradient{{0.0, Tone(teal, -0.2)}, {1.0, Tone(teal, -0.6)}})));
    source.Disc(at(0.72, 0.0), 0.035 * s, Tone(magenta, -0.35));
    // Rings at fixed radii: they become full circles in the mirror.
    const double ring = jitter(0.2, 0.06), border = jitter(0.44, 0.05);
    source.Stroke(Circle(centre, ring * s), 0.012 * s, gold, true);
    source.Stroke(Circle(centre, border * s), 0.02 * s, Tone(magenta, -0.2), true);
    source.Stroke(Circle(centre, (border + 0.02) * s), 0.006 * s, gold, true);
    // Discs on the mirror lines become whole; between them, halves.
    const double jewel = jitter(0.37, 0.06), big = jitter(0.62, 0.08);
    source.Disc(at(jewel, 0.0), 0.035 * s,
                Paint(RadialGradient(at(jewel, 0.0), 0.035 * s, Gradient{{0.0, Tone(gold, 0.5)}, {1.0, gold}})));
    source.Disc(at(big, 1.0), 0.05 * s,
                Paint(RadialGradient(at(big, 1.0), 0.05 * s, Gradient{{0.0, Tone(magenta, 0.4)}, {1.0, magenta}})));
    source.Disc(at(0.13, 1.0), 0.03 * s, Tone(teal, 0.2));
    source.Fill(Star(at(0.75, 0.5), 0.05 * s, 0.02 * s, 4, 0.5 * wedge), gold);
    // The heart: a golden star glowing.
    source.Fill(Star(centre, 0.1 * s, 0.045 * s, 2 * mirrors, 0),
                Paint(RadialGradient(centre, 0.1 * s, Gradient{{0.0, Hex(0xfff6d0)}, {1.0, gold}})));

    // Fold every pixel into the wedge and read the source there.
    Canvas c(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec2 d = Vec2{x + 0.5, y + 0.5} + offset - centre;
            const double r = Length(d);
            double a = Atan2(d.y, d.x);
            a = a - 2 * wedge * Floor(a / (2 * wedge));
            if (a > wedge) a = 2 * wedge - a;
            const Vec2 p = Polar(centre, r, a);
            c.Pixel(x, y) = source.Sample(p.x, p.y);
        }
    }
    Canvas glow(size, size);
    const Vec2 middle{0.5 * s, 0.5 * s};
    glow.Disc(middle, 0.12 * s,
              Paint(RadialGradient(middle, 0.12 * s, Gradient{{0.0, Hex(0xffe7a0)}, {1.0, Hex(0xffb060, 0)}})));
    Bloom(c, c, size / 30, 0.18);
    Bloom(c, glow, size / 12, 0.6);
    Vignette(c, 0.4);
    return c;
}

}  // namespace Orvane::Shardfit::Art
