// River stones: smooth pebbles packed close by a spacing rule, each softly lit from the upper left
// and casting a shadow, in shallow teal water whose light ripples over the bed; one rust-red
// stone among the greys.

#include <algorithm>
#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

struct Stone {
    Vec2 centre;
    double radius, aspect, rotation, wobble2, wobble3, phase2, phase3;
    Rgba color;
};

double EdgeRadius(const Stone& st, double angle) {
    return st.radius * (1 + st.wobble2 * Sin(2 * angle + st.phase2) + st.wobble3 * Sin(3 * angle + st.phase3));
}

// The stone's outline: a slightly irregular ellipse.
Contour Outline(const Stone& st) {
    Contour out;
    const int n = 96;
    for (int i = 0; i < n; ++i) {
        const double a = kTau * i / n;
        const double r = EdgeRadius(st, a);
        out.push_back(st.centre + Rotated({r * Cos(a), r * st.aspect * Sin(a)}, st.rotation));
    }
    return Solid(out);
}

}  // namespace

Canvas DrawRiverStones(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0x7105e5, level));
    // Where the light comes from, and the focal stone: its place, size and colour.
    const Vec2 sunSide{random.Range(0.1, 0.9), random.Range(0.1, 0.4)};
    const Vec2 focal{random.Range(0.25, 0.75), random.Range(0.25, 0.75)};
    const Rgba accents[] = {Hex(0xb4553a), Hex(0xd08a3a), Hex(0x4a7ab0), Hex(0x4f9a68)};

    // Water over the bed, with bright wavering caustic lines.
    c.DrawAll(Paint(LinearGradient({0, 0}, {s, s}, Gradient{{0.0, Hex(0x1a5562)}, {1.0, Hex(0x0a2631)}})));
    c.DrawAll(Paint([&](double x, double y) {
                  const double n = Fractal(x / s * 5, y / s * 5, 2, 5);
                  const double line = 1 - (n > 0.5 ? n - 0.5 : 0.5 - n) * 7;
                  return Hex(0x9fe8e0, static_cast<float>(0.22 * Clamp01(line)));
              }),
              Blend::Screen);

    const Rgba greys[] = {Hex(0x9aa5ac), Hex(0xc9c3b4), Hex(0xaf9f8c), Hex(0x7f8b96), Hex(0xddd5c4), Hex(0x8f9a8a)};
    std::vector<Stone> stones;
    // The focal stone, then the rest from large to small wherever they fit with a gap of water.
    stones.push_back({focal * s, random.Range(0.14, 0.19) * s, random.Range(0.65, 0.85), random.Range(0, kPi), 0.03,
                      0.02, 0.4, 1.3, accents[random.Below(4)]});
    // Big cobbles on some levels, fine gravel on others.
    const double coarseness = random.Range(0.7, 1.25);
    for (int attempt = 0; attempt < 6000 && stones.size() < 80; ++attempt) {
        const double t = static_cast<double>(attempt) / 6000;
        const double r = Mix(0.13, 0.035, Sqrt(t)) * coarseness * s * random.Range(0.85, 1.1);
        Stone st{{random.Range(-0.05, 1.05) * s, random.Range(-0.05, 1.05) * s},
                 r,
                 random.Range(0.62, 0.92),
                 random.Range(0, kPi),
                 random.Range(0, 0.05),
                 random.Range(0, 0.035),
                 random.Range(0, kTau),
                 random.Range(0, kTau),
                 greys[random.Below(6)]};
        bool clear = true;
        for (const Stone& o : stones) {
            const double need = o.radius * 1.05 + st.radius * 1.05 + 0.018 * s;
            // Elongated stones may sit closer across their short side.
            clear = clear && Length(o.centre - st.centre) > need * 0.92;
        }
        if (clear) stones.push_back(st);
    }

    Canvas shapes(size, size);
    for (const Stone& st : stones) shapes.Fill(Outline(st), Rgba{1, 1, 1, 1});
    const Vec2 away = Normalized(Vec2{0.5, 0.6} - sunSide) * (0.024 * s);  // shadows fall from the light
    DropShadow(c, shapes, away.x, away.y, size / 70, 0.6, Hex(0x041820));

    for (std::size_t i = 0; i < stones.size(); ++i) {
        const Stone& st = stones[i];
        const Contour outline = Outline(st);
        const Vec2 lightDir = Normalized(sunSide - Vec2{0.5, 0.6});
        const auto seed = static_cast<std::uint32_t>(100 + i);
        c.Fill(outline, Paint([&, seed](double x, double y) {
                   // Position in the stone's own frame, scaled so the edge is at distance 1.
                   const Vec2 local = Rotated(Vec2{x, y} - st.centre, -st.rotation);
                   const double angle = Atan2(local.y / st.aspect, local.x);
                   const double edge = EdgeRadius(st, angle);
                   const Vec2 q{local.x / edge, local.y / (edge * st.aspect)};
                   const double d2 = std::min(1.0, q.x * q.x + q.y * q.y);
                   // A flattened dome: the normal tilts only near the rim.
                   const double tilt = Pow(d2, 1.6);
                   const Vec2 n2 = Rotated(Vec2{q.x, q.y * st.aspect}, st.rotation) * (tilt / std::max(1e-6, Sqrt(d2)));
                   const double nz = Sqrt(std::max(0.0, 1 - Dot(n2, n2) * 0.8));
                   const double lambert = Clamp01(-Dot(n2, lightDir) * 0.8 + nz * 0.6);
                   const double grain = 0.93 + 0.14 * Fractal(x / s * 30, y / s * 30, 2, seed);
                   Rgba col = Shade(st.color, (0.45 + 0.8 * lambert) * grain);
                   // A wet sheen towards the light.
                   const Vec2 spot = Vec2{q.x, q.y} - Vec2{-0.35, -0.4};
                   const double sheen = Exp(-Dot(spot, spot) * 9) * 0.22;
                   return Tone(col, sheen);
               }));
    }
    // The surface of the water over everything: a faint moving light.
    c.DrawAll(
        Paint(RadialGradient(sunSide * s, 0.9 * s, Gradient{{0.0, Hex(0xd8fff6, 0.16f)}, {1.0, Hex(0xd8fff6, 0)}})),
        Blend::Screen);
    Vignette(c, 0.4);
    return c;
}

}  // namespace Orvane::Shardfit::Art
