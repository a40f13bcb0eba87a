// A pond seen from above: deep teal water lit from one side, rings spreading from a dropped pebble,
// lily pads with one pink flower, and two koi circling each other under the surface; each level
// places the light, the rings, the fish and the pads anew.

#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

// A fish along an arc of the circle (centre, radius) from angle a0 (head) over `sweep` radians.
struct Koi {
    Vec2 centre;
    double radius, a0, sweep, width;
    std::uint32_t body, belly, spot;
};

Vec2 Spine(const Koi& k, double t) { return Polar(k.centre, k.radius, k.a0 + k.sweep * t); }

Vec2 SpineNormal(const Koi& k, double t) {
    const Vec2 d = Spine(k, t) - k.centre;
    return Normalized(d);
}

double HalfWidth(const Koi& k, double t) {
    // Round nose, widest a third of the way back, narrowing into the tail.
    return k.width * 1.55 * Pow(t, 0.45) * Pow(1 - t, 1.25);
}

Contour KoiBody(const Koi& k) {
    Contour left, right;
    const int n = 64;
    for (int i = 0; i <= n; ++i) {
        const double t = 0.001 + 0.999 * i / n;
        const Vec2 p = Spine(k, t), nrm = SpineNormal(k, t);
        const double w = HalfWidth(k, t);
        left.push_back(p + nrm * w);
        right.push_back(p - nrm * w);
    }
    Contour out = left;
    for (auto it = right.rbegin(); it != right.rend(); ++it) out.push_back(*it);
    return Solid(out);
}

Contour KoiTail(const Koi& k) {
    const Vec2 root = Spine(k, 0.93), tip = Spine(k, 1.12), n = SpineNormal(k, 1.1);
    const Vec2 notch = Spine(k, 1.06);
    return Solid({root, tip + n * (k.width * 0.95), notch, tip - n * (k.width * 0.95)});
}

Contour KoiFin(const Koi& k, double side) {
    const Vec2 base = Spine(k, 0.3) + SpineNormal(k, 0.3) * (side * k.width * 0.75);
    const Vec2 back = Spine(k, 0.42) + SpineNormal(k, 0.42) * (side * k.width * 1.45);
    const Vec2 d = back - base;
    const double angle = Atan2(d.y, d.x);
    return Ellipse(LerpPoint(base, back, 0.5), Length(d) * 0.6, k.width * 0.28, angle);
}

struct Pad {
    Vec2 centre;
    double radius, notch;  // notch: the angle the slit points to
};

Contour PadOutline(const Pad& p) {
    Contour out = Arc(p.centre, p.radius, p.notch + 0.28, p.notch + kTau - 0.28);
    out.push_back(p.centre);
    return Solid(out);
}

}  // namespace

Canvas DrawEasyPieces(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0xe1a5, level));
    const Vec2 light{random.Range(0.15, 0.85) * s, random.Range(0.15, 0.4) * s};

    c.DrawAll(Paint(
        RadialGradient(light, 1.1 * s, Gradient{{0.0, Hex(0x4fb3a9)}, {0.45, Hex(0x23807f)}, {1.0, Hex(0x0f3f52)}})));
    // Slow light patches on the water.
    c.DrawAll(Paint([&](double x, double y) {
                  const double n = Fractal(x / s * 3.2, y / s * 3.2, 3, 11);
                  return Hex(0xbff0e0, static_cast<float>(0.16 * Smoothstep(0.45, 0.8, n)));
              }),
              Blend::Screen);

    // Rings from the pebble: bright crest outside, dark trough inside each.
    const Vec2 drop{random.Range(0.2, 0.8) * s, random.Range(0.2, 0.8) * s};
    c.DrawAll(Paint([&](double x, double y) {
        const double d = Length(Vec2{x, y} - drop) / s;
        double crest = 0, dark = 0;
        for (int k = 0; k < 6; ++k) {
            const double r = 0.05 + 0.085 * k;
            const double w = 0.007 + 0.0025 * k;
            const double fade = 1 - k / 6.5;
            const double u = (d - r) / w;
            if (u < -6 || u > 4) continue;
            crest += fade * Exp(-u * u);
            const double v = (d - r + 1.6 * w) / w;
            dark += fade * Exp(-v * v);
        }
        const double net = 0.5 * crest - 0.28 * dark;
        return net >= 0 ? Hex(0xe8fff8, static_cast<float>(Clamp01(net)))
                        : Hex(0x06303a, static_cast<float>(Clamp01(-net)));
    }));

    // The koi, under the surface: shadow on the bottom first, then the fish seen through a veil of water.
    // Two koi circling one point, this way or that, close or wide; the second orange, gold or white.
    const Vec2 swirl{random.Range(0.3, 0.7) * s, random.Range(0.3, 0.7) * s};
    const double orbit = random.Range(0.1, 0.16) * s, turn = random.Range(0, kTau),
                 way = random.Uniform() < 0.5 ? -1 : 1;
    const std::uint32_t second[3][3] = {
        {0xf8efe4, 0xffffff, 0xe8542a}, {0xf2b431, 0xffe08a, 0xfff3e6}, {0x2b2b30, 0x5a5a66, 0xf0702e}};
    const auto& other = second[random.Below(3)];
    const Koi koi[2] = {
        {swirl, orbit, turn, way * 2.3, 0.055 * s, 0xf0702e, 0xffb070, 0xfff3e6},
        {swirl, orbit * random.Range(0.9, 1.15), turn + kPi + random.Range(-0.4, 0.4), way * 2.3, 0.052 * s, other[0],
         other[1], other[2]},
    };
    Canvas fish(size, size);
    for (const Koi& k : koi) {
        const Rgba fin = WithAlpha(Hex(k.belly), 0.75);
        fish.Fill(KoiTail(k), fin);
        fish.Fill(KoiFin(k, 1), fin);
        fish.Fill(KoiFin(k, -1), fin);
        const Contour body = KoiBody(k);
        fish.Fill(body, Paint([&](double x, double y) {
                      // Lighter along the back, darker at the flanks.
                      const Vec2 p{x, y};
                      const double r = Length(p - k.centre);
                      const double across = (r - k.radius) / k.width;
                      return Lerp(Hex(k.belly), Hex(k.body), Clamp01(0.35 + across * across * 1.8));
                  }));
        // A patch of the other colour on the head and one along the back.
        const Mask bodyMask = FillMask(body, size, size);
        fish.Draw(Intersect(bodyMask,
                            FillMask(Ellipse(Spine(k, 0.1), k.width * 0.9, k.width * 0.7, k.a0 + kPi / 2), size, size)),
                  Hex(k.spot));
        fish.Draw(Intersect(bodyMask, FillMask(Ellipse(Spine(k, 0.55) + SpineNormal(k, 0.55) * (k.width * 0.3),
                                                       k.width * 1.1, k.width * 0.42, k.a0 + k.sweep * 0.55 + kPi / 2),
                                               size, size)),
                  Hex(k.spot));
    }
    DropShadow(c, fish, 0.02 * s, 0.03 * s, size / 80, 0.45, Hex(0x05202a));
    c.Composite(fish);
    // Seen through water: a thin teal veil over the fish.
    c.Draw(AlphaMask(fish), Hex(0x1f8a88), Blend::Over, 0.12);

    // Lily pads: a cast shadow, the pad with a lighter centre, veins to the rim.
    // Lily pads wherever they fit clear of the fish, large first; the flower sits on the largest.
    std::vector<Pad> pads;
    const int padCount = 4 + random.Below(5);
    for (int attempt = 0; attempt < 400 && static_cast<int>(pads.size()) < padCount; ++attempt) {
        const double r = (pads.empty() ? random.Range(0.12, 0.16) : random.Range(0.05, 0.13)) * s;
        const double margin = pads.empty() ? 0.16 : 0.0;  // the flower's pad stays whole on the picture
        const Pad p{
            {random.Range(margin, 1 - margin) * s, random.Range(margin, 1 - margin) * s}, r, random.Range(0, kTau)};
        bool clear = Length(p.centre - swirl) > orbit + r + 0.06 * s;
        for (const Pad& o : pads) clear = clear && Length(o.centre - p.centre) > o.radius + r + 0.01 * s;
        if (clear) pads.push_back(p);
    }
    Canvas padShapes(size, size);
    for (const Pad& p : pads) padShapes.Fill(PadOutline(p), Rgba{1, 1, 1, 1});
    DropShadow(c, padShapes, 0.012 * s, 0.018 * s, size / 120, 0.5, Hex(0x021418));
    for (const Pad& p : pads) {
        const Contour outline = PadOutline(p);
        c.Fill(outline,
               Paint(RadialGradient(p.centre - Vec2{0.25 * p.radius, 0.25 * p.radius}, 1.25 * p.radius,
                                    Gradient{{0.0, Hex(0x8fcf6a)}, {0.55, Hex(0x5aa54a)}, {1.0, Hex(0x2f7440)}})));
        const Mask padMask = FillMask(outline, size, size);
        for (int v = 0; v < 9; ++v) {
            const double a = p.notch + 0.5 + (kTau - 1.0) * v / 8;
            c.Draw(Intersect(padMask,
                             StrokeMask({p.centre, Polar(p.centre, p.radius * 0.9, a)}, 0.004 * s, false, size, size)),
                   Hex(0x3f8a42, 0.3f));
        }
        c.Stroke(std::vector<Vec2>(outline.begin(), outline.end()), 0.004 * s, Hex(0x24603a, 0.6f), true);
    }

    // The flower on the largest pad: two rings of petals round a golden heart.
    const Vec2 f = pads.empty() ? light : pads[0].centre + Vec2{-0.02 * s, -0.01 * s};
    Canvas flower(size, size);
    for (int ring = 0; ring < 2; ++ring) {
        const int n = ring == 0 ? 9 : 7;
        const double len = (ring == 0 ? 0.07 : 0.048) * s;
        for (int i = 0; i < n; ++i) {
            const double a = kTau * (i + 0.5 * ring) / n + 0.2;
            const Vec2 mid = Polar(f, len * 0.55, a);
            flower.Fill(Ellipse(mid, len * 0.55, len * 0.24, a),
                        Paint(LinearGradient(f, Polar(f, len, a),
                                             Gradient{{0.0, Hex(ring == 0 ? 0xe7669c : 0xf48bb7)},
                                                      {1.0, Hex(ring == 0 ? 0xffd0e2 : 0xffe7f0)}})));
            flower.Stroke({Polar(f, len * 0.1, a), Polar(f, len * 0.95, a)}, 0.003 * s, Hex(0xd9558c, 0.35f));
        }
    }
    flower.Disc(f, 0.018 * s,
                Paint(RadialGradient(f, 0.018 * s, Gradient{{0.0, Hex(0xfff0a0)}, {1.0, Hex(0xf2b928)}})));
    DropShadow(c, flower, 0.01 * s, 0.016 * s, size / 150, 0.45, Hex(0x021810));
    c.Composite(flower);
    Bloom(c, flower, size / 20, 0.12);

    // Sky light on the surface from the top left.
    c.DrawAll(Paint(RadialGradient(light, 0.6 * s, Gradient{{0.0, Hex(0xffffff, 0.14f)}, {1.0, Hex(0xffffff, 0)}})),
              Blend::Screen);
    Vignette(c, 0.3);
    return c;
}

}  // namespace Orvane::Shardfit::Art
