// Terracotta vessels on a shelf: two to four of them (round pots, amphorae, jugs, tall vases, bowls),
// each turned and shaded like a body of revolution, with painted bands that curve round it, in a
// warm room; each level sets its own vessels, bands, shelf and window light.

#include <algorithm>
#include <utility>
#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

struct Band {
    double from, to;  // fractions of the vessel's height, from the top
    std::uint32_t color;
    int zigzag;  // teeth around the whole vessel, 0 for a plain band
};

struct Vessel {
    double cx, top, bottom;     // pixels
    std::vector<Vec2> profile;  // (fraction of height from the top, radius in pixels)
    std::vector<Band> bands;
    std::uint32_t clay;
};

// Radius at a fraction of the height: Catmull-Rom through the profile points.
double RadiusAt(const Vessel& v, double t) {
    const auto& p = v.profile;
    if (t <= p.front().x) return p.front().y;
    if (t >= p.back().x) return p.back().y;
    std::size_t i = 0;
    while (i + 2 < p.size() && p[i + 1].x < t) ++i;
    const Vec2 p0 = p[i > 0 ? i - 1 : 0], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, p.size() - 1)];
    const double u = (t - p1.x) / (p2.x - p1.x);
    const double u2 = u * u, u3 = u2 * u;
    return 0.5 * ((2 * p1.y) + (-p0.y + p2.y) * u + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * u2 +
                  (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * u3);
}

Contour Silhouette(const Vessel& v) {
    Contour right, left;
    const int n = 200;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double y = Mix(v.top, v.bottom, t);
        const double r = RadiusAt(v, t);
        right.push_back({v.cx + r, y});
        left.push_back({v.cx - r, y});
    }
    // A gently rounded foot: the bottom is the front half of an ellipse.
    const double rb = RadiusAt(v, 1.0);
    for (int i = 1; i < 24; ++i) {
        const double a = kPi * i / 24;
        right.push_back({v.cx + rb * Cos(a), v.bottom + 0.1 * rb * Sin(a)});
    }
    for (auto it = left.rbegin(); it != left.rend(); ++it) right.push_back(*it);
    return Solid(right);
}

// Colour of the vessel at a pixel inside it: clay lit from the upper left, bands curving round.
Rgba VesselColor(const Vessel& v, double x, double y, double s) {
    const double height = v.bottom - v.top;
    const double t = Clamp01((y - v.top) / height);
    const double r = std::max(1.0, RadiusAt(v, t));
    const double u = Clamp((x - v.cx) / r, -1, 1);
    const double depth = Sqrt(1 - u * u);
    // Seen from a little above: rings of the body bow downwards towards the viewer.
    const double tb = t - 0.1 * (r / height) * depth;
    Rgba base = Hex(v.clay);
    for (const Band& b : v.bands) {
        double from = b.from, to = b.to;
        if (b.zigzag > 0) {
            const double phase = Fract((Atan2(u, depth) / kPi + 1) * b.zigzag / 2);
            const double tooth = (phase < 0.5 ? phase : 1 - phase) * 2;
            to = from + (to - from) * tooth;
        }
        const double aa = 0.9 / height;
        const double inside = Clamp01((tb - from) / aa + 0.5) * Clamp01((to - tb) / aa + 0.5);
        if (inside > 0) base = Lerp(base, Hex(b.color), inside);
    }
    // Light from the upper left and a little in front.
    const double nx = u, nz = depth;
    const double lambert = Clamp01(-0.55 * nx + 0.8 * nz + 0.1);
    const double shade = 0.42 + 0.7 * lambert;
    const double glint = Pow(Clamp01(-0.45 * nx + 0.89 * nz), 24) * 0.16;
    const double rim = Smoothstep(0.75, 1.0, u) * 0.12;  // warm light bounced from the wall
    Rgba c = Shade(base, shade);
    c.r = static_cast<float>(std::min(1.0, c.r + glint + rim));
    c.g = static_cast<float>(std::min(1.0, c.g + glint + rim * 0.6));
    c.b = static_cast<float>(std::min(1.0, c.b + glint + rim * 0.35));
    (void)s;
    return c;
}

}  // namespace

// A vessel of one of five families, `h` pixels tall, standing on the shelf at cx.
Vessel MakeVessel(Random& random, int family, double cx, double h, double shelf) {
    if (family == 4) h *= 0.55;                    // a bowl is low and wide
    const double w = h * random.Range(0.9, 1.15);  // radii below are fractions of the height
    const auto radius = [&](double k) { return k * w; };
    Vessel v{cx, shelf - h, shelf, {}, {}, 0};
    switch (family) {
        case 0:  // round pot
            v.profile = {{0.0, radius(0.27)},  {0.06, radius(0.25)}, {0.16, radius(0.31)},
                         {0.48, radius(0.52)}, {0.78, radius(0.44)}, {1.0, radius(0.22)}};
            break;
        case 1:  // amphora, with handles
            v.profile = {{0.0, radius(0.11)}, {0.04, radius(0.09)}, {0.16, radius(0.085)}, {0.28, radius(0.18)},
                         {0.5, radius(0.26)}, {0.78, radius(0.18)}, {0.93, radius(0.09)},  {1.0, radius(0.1)}};
            break;
        case 2:  // jug
            v.profile = {{0.0, radius(0.2)},  {0.1, radius(0.16)},  {0.3, radius(0.2)},
                         {0.6, radius(0.36)}, {0.85, radius(0.32)}, {1.0, radius(0.2)}};
            break;
        case 3:  // tall vase
            v.profile = {{0.0, radius(0.16)}, {0.08, radius(0.12)}, {0.35, radius(0.1)},
                         {0.62, radius(0.2)}, {0.86, radius(0.18)}, {1.0, radius(0.12)}};
            break;
        default:  // wide bowl
            v.profile = {
                {0.0, radius(0.62)}, {0.2, radius(0.6)}, {0.55, radius(0.48)}, {0.85, radius(0.3)}, {1.0, radius(0.2)}};
            break;
    }
    static constexpr std::uint32_t kPaint[] = {0x3b2418, 0xf2dcc0, 0x2e8c8a, 0xc0503a, 0x2a4a7a, 0xe8b44a};
    static constexpr std::uint32_t kClay[] = {0xc2603a, 0xcf6a3d, 0xb8583a, 0xd8824e, 0xa8502f};
    v.clay = kClay[random.Below(5)];
    // Thin dark bands framing one or two wide painted ones, some of them zigzags.
    double at = random.Range(0.05, 0.25);
    const int bands = 2 + random.Below(3);
    for (int b = 0; b < bands && at < 0.85; ++b) {
        const bool wide = b % 2 == 1;
        const double width = wide ? random.Range(0.06, 0.14) : random.Range(0.02, 0.04);
        v.bands.push_back({at, at + width, wide ? kPaint[1 + random.Below(5)] : kPaint[0],
                           wide && random.Uniform() < 0.5 ? 6 + random.Below(8) : 0});
        at += width + random.Range(0.03, 0.18);
    }
    return v;
}

Canvas DrawPotteryClass(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0x9077e7, level));
    const double shelf = random.Range(0.72, 0.84) * s;
    const Vec2 window{random.Uniform() < 0.5 ? random.Range(0.1, 0.35) * s : random.Range(0.65, 0.9) * s,
                      random.Range(0.05, 0.25) * s};

    // A plastered wall in warm light from a window to the upper left.
    c.DrawAll(Paint(LinearGradient({0, 0}, {0, shelf}, Gradient{{0.0, Hex(0xe9d2b0)}, {1.0, Hex(0xd9b98f)}})));
    c.DrawAll(Paint(RadialGradient(
                  window, 0.9 * s,
                  Gradient{{0.0, Hex(0xfff4dc, 0.75f)}, {0.6, Hex(0xfff4dc, 0.1f)}, {1.0, Hex(0xfff4dc, 0)}})),
              Blend::Screen);
    c.DrawAll(Paint([&](double x, double y) {
        const double n = Fractal(x / s * 6, y / s * 6, 3, 41);
        return Hex(0x8a5a38, static_cast<float>(0.08 * n));
    }));
    // The shelf: a lit edge and the dark wood below.
    c.Fill(Contour{{0, shelf}, {s, shelf}, {s, s}, {0, s}},
           Paint(LinearGradient({0, shelf}, {0, s},
                                Gradient{{0.0, Hex(0xa8683f)}, {0.06, Hex(0x8a4f2e)}, {1.0, Hex(0x4a2617)}})));
    c.Fill(Contour{{0, shelf - 0.012 * s}, {s, shelf - 0.012 * s}, {s, shelf}, {0, shelf}}, Hex(0xc98a5a));

    // Two to four vessels spread along the shelf, the middle one (the focal piece) tallest.
    std::vector<Vessel> vessels;
    const int count = 2 + random.Below(3);
    for (int i = 0; i < count; ++i) {
        const double cx = (i + 0.5) / count * s + random.Range(-0.03, 0.03) * s;
        const bool focal = i == count / 2;
        const double h = (focal ? random.Range(0.5, 0.62) : random.Range(0.26, 0.42)) * s * (count == 4 ? 0.85 : 1.0);
        Vessel v =
            MakeVessel(random, random.Below(focal ? 4 : 5), cx, h, shelf);  // the focal piece is never a low bowl
        // Whole on the picture: moved in from an edge it would cross.
        double widest = 0;
        for (const Vec2& p : v.profile) widest = std::max(widest, p.y);
        v.cx = Clamp(v.cx, widest + 0.03 * s, s - widest - 0.03 * s);
        vessels.push_back(std::move(v));
    }
    // Shadows cast on the wall to the right and on the shelf.
    Canvas shapes(size, size);
    for (const Vessel& v : vessels) shapes.Fill(Silhouette(v), Rgba{1, 1, 1, 1});
    DropShadow(c, shapes, 0.05 * s, 0.015 * s, size / 40, 0.3, Hex(0x5a3018));
    for (const Vessel& v : vessels) {
        const double rb = RadiusAt(v, 1.0);
        c.Fill(Ellipse({v.cx + 0.03 * s, shelf + 0.012 * s}, rb * 1.6, 0.02 * s, 0), Hex(0x2a140a), Blend::Over, 0.35);
    }

    for (const Vessel& v : vessels) {
        // Handles on the amphora first, behind the body's edge.
        if (v.profile.size() == 8) {  // an amphora
            for (double side : {-1.0, 1.0}) {
                std::vector<Vec2> handle;
                for (int i = 0; i <= 24; ++i) {
                    const double a = kPi * i / 24;
                    const double h = v.bottom - v.top;
                    handle.push_back(
                        {v.cx + side * (0.09 * h + 0.11 * h * Sin(a)), v.top + 0.11 * h + 0.17 * h * (1 - Cos(a)) / 2});
                }
                c.Stroke(handle, 0.033 * (v.bottom - v.top),
                         Paint(LinearGradient({v.cx, v.top}, {v.cx + side * 0.14 * s, v.top + 0.15 * s},
                                              Gradient{{0.0, Hex(0xb25a34)}, {1.0, Hex(0x7a3620)}})));
            }
        }
        c.Fill(Silhouette(v), Paint([&v, s](double x, double y) { return VesselColor(v, x, y, s); }));
        // The mouth: a dark opening inside a lit lip.
        const double r0 = RadiusAt(v, 0.0);
        c.Fill(Ellipse({v.cx, v.top}, r0, 0.22 * r0, 0), Hex(0xd98a5e));
        c.Fill(Ellipse({v.cx, v.top + 0.02 * r0}, r0 * 0.8, 0.16 * r0, 0), Hex(0x3a1a0e));
    }
    Vignette(c, 0.3);
    return c;
}

}  // namespace Orvane::Shardfit::Art
