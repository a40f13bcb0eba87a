// Prism Hall: a glass prism on a stone plinth in a quiet hall of columns. A shaft of sun falls from a
// tall arched window, meets the prism, and leaves it as a broad soft spectrum laid across the floor
// and up the far wall. A light room, warm stone and daylight, the rainbow the focal point. Each level
// has its own hall: the window's side and place, the columns, the plinth and the prism's turn, the
// spectrum's sweep, and morning or evening light.

#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

// Red at 0 through yellow, green, blue to violet at 1.
Rgba Spectrum(double t) {
    static const Gradient g{{0.0, Hex(0xff3b30)},  {0.17, Hex(0xff8c1a)}, {0.33, Hex(0xffe23a)}, {0.5, Hex(0x4cd964)},
                            {0.67, Hex(0x2fb8ff)}, {0.83, Hex(0x3a5bff)}, {1.0, Hex(0x9b4dff)}};
    return g.At(t);
}

// An arch: a rectangle with a round top, x0..x1 wide, from `top` (the crown) down to `bottom`.
Contour Arch(double x0, double x1, double top, double bottom) {
    const double r = (x1 - x0) / 2;
    const Vec2 c{x0 + r, top + r};
    Contour out = Arc(c, r, kPi, kTau);
    out.push_back({x1, bottom});
    out.push_back({x0, bottom});
    return Solid(out);
}

}  // namespace

Canvas DrawPrismHall(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0x9a15e, level));
    // The window on the left or the right, the spectrum thrown away from it.
    const double side = random.Uniform() < 0.5 ? 1 : -1;
    const auto X = [&](double u) { return (side > 0 ? u : 1 - u) * s; };
    const double floorY = random.Range(0.52, 0.76) * s;
    const double evening = random.Uniform();
    const Rgba sun = Lerp(Hex(0xfff2d8), Hex(0xffd2a0), evening);

    // The hall: warm plaster above, a stone floor that darkens a little towards the viewer.
    c.DrawAll(Paint(LinearGradient({0, 0}, {0, floorY},
                                   Gradient{{0.0, Lerp(Hex(0x9c98b8), Hex(0xa89090), evening)},
                                            {1.0, Lerp(Hex(0xcfc6c0), Hex(0xd8c0a8), evening)}})));
    c.Fill(Contour{{0, floorY}, {s, floorY}, {s, s}, {0, s}},
           Paint(LinearGradient({0, floorY}, {0, s}, Gradient{{0.0, Hex(0xb8aa9c)}, {1.0, Hex(0x8a7a70)}})));
    // Floor joints running to a vanishing point on the far wall, and two cross joints.
    const Vec2 vanish{X(random.Range(0.4, 0.6)), floorY - 0.25 * s};
    for (int i = -8; i <= 8; ++i) {
        const Vec2 foot{vanish.x + i * 0.16 * s, s * 1.05};
        const double t = (floorY - vanish.y) / (foot.y - vanish.y);
        c.Stroke({LerpPoint(vanish, foot, t), foot}, 0.003 * s, Hex(0x6a5a52, 0.35f));
    }
    for (double k : {0.08, 0.2, 0.38})
        c.Stroke({{0, floorY + k * s}, {s, floorY + k * s}}, 0.003 * s, Hex(0x6a5a52, 0.3f));

    // Columns along the far wall, each with a lit side and a shade side.
    const int columns = 2 + random.Below(4);
    const double columnWidth = random.Range(0.05, 0.08) * s;
    const double windowU = random.Range(0.05, 0.32), windowW = random.Range(0.12, 0.24);
    for (int i = 0; i < columns; ++i) {
        const double u = windowU + windowW + 0.08 + (0.92 - windowU - windowW - 0.08) * (i + 0.5) / columns;
        const double x = X(u);
        c.Fill(Contour{{x - columnWidth / 2, 0},
                       {x + columnWidth / 2, 0},
                       {x + columnWidth / 2, floorY},
                       {x - columnWidth / 2, floorY}},
               Paint(LinearGradient({x - side * columnWidth / 2, 0}, {x + side * columnWidth / 2, 0},
                                    Gradient{{0.0, Hex(0xe6ddd2)}, {0.5, Hex(0xc4b8b0)}, {1.0, Hex(0x8e8290)}})));
        c.Fill(Contour{{x - columnWidth * 0.7, floorY - 0.03 * s},
                       {x + columnWidth * 0.7, floorY - 0.03 * s},
                       {x + columnWidth * 0.7, floorY},
                       {x - columnWidth * 0.7, floorY}},
               Hex(0xa89c98));
    }

    // The window: a tall arch of bright sky, its frame and mullion.
    const double wx0 = X(windowU), wx1 = X(windowU + windowW);
    const double wl = std::min(wx0, wx1), wr = std::max(wx0, wx1);
    const double wTop = random.Range(0.04, 0.2) * s, wBottom = floorY - random.Range(0.06, 0.22) * s;
    c.Fill(Arch(wl - 0.015 * s, wr + 0.015 * s, wTop - 0.015 * s, wBottom + 0.015 * s), Hex(0x7a6e78));
    c.Fill(Arch(wl, wr, wTop, wBottom),
           Paint(LinearGradient({0, wTop}, {0, wBottom},
                                Gradient{{0.0, Lerp(Hex(0x9ac4ec), Hex(0xf0b890), evening)}, {1.0, sun}})));
    c.Stroke({{(wl + wr) / 2, wTop}, {(wl + wr) / 2, wBottom}}, 0.008 * s, Hex(0x7a6e78));
    c.Stroke({{wl, (wTop + wBottom) / 2}, {wr, (wTop + wBottom) / 2}}, 0.008 * s, Hex(0x7a6e78));

    // The plinth and the prism on it, away from the window.
    const double prismU = random.Range(0.4, 0.66);
    const Vec2 plinthTop{X(prismU), floorY + random.Range(-0.06, 0.02) * s};
    const double plinthW = random.Range(0.1, 0.14) * s, plinthH = random.Range(0.2, 0.28) * s;
    const Contour plinth = {{plinthTop.x - plinthW / 2, plinthTop.y},
                            {plinthTop.x + plinthW / 2, plinthTop.y},
                            {plinthTop.x + plinthW / 2, plinthTop.y + plinthH},
                            {plinthTop.x - plinthW / 2, plinthTop.y + plinthH}};
    c.Fill(Contour{{plinthTop.x - plinthW * 0.6, plinthTop.y + plinthH},
                   {plinthTop.x + plinthW * 0.9 + side * 0.06 * s, plinthTop.y + plinthH},
                   {plinthTop.x + plinthW * 0.6 + side * 0.08 * s, plinthTop.y + plinthH + 0.03 * s},
                   {plinthTop.x - plinthW * 0.6, plinthTop.y + plinthH + 0.03 * s}},
           Hex(0x5a4a48, 0.35f));  // its shadow on the floor
    c.Fill(Solid(plinth),
           Paint(LinearGradient({plinthTop.x - side * plinthW / 2, 0}, {plinthTop.x + side * plinthW / 2, 0},
                                Gradient{{0.0, Hex(0xeee4d8)}, {1.0, Hex(0x9a8a8a)}})));
    c.Fill(Contour{{plinthTop.x - plinthW * 0.6, plinthTop.y - 0.015 * s},
                   {plinthTop.x + plinthW * 0.6, plinthTop.y - 0.015 * s},
                   {plinthTop.x + plinthW * 0.6, plinthTop.y},
                   {plinthTop.x - plinthW * 0.6, plinthTop.y}},
           Hex(0xd8ccc0));
    const double prismSide = random.Range(0.12, 0.16) * s;
    const double turn = random.Range(-0.25, 0.25);
    const Vec2 prismBase{plinthTop.x, plinthTop.y - 0.015 * s};
    const Vec2 pl = prismBase + Rotated({-prismSide / 2, 0}, turn), pr = prismBase + Rotated({prismSide / 2, 0}, turn);
    const Vec2 apex = prismBase + Rotated({0, -prismSide * 0.87}, turn);

    // Light: the shaft from the window to the prism, then the spectrum fanning out of it, down across
    // the floor and up the far wall.
    Canvas light(size, size);
    const Vec2 entry = LerpPoint(side > 0 ? pl : pr, apex, 0.45);
    const Vec2 wa{side > 0 ? wr : wl, wTop + 0.3 * (wBottom - wTop)}, wb{side > 0 ? wr : wl, wBottom};
    Canvas shaft(size, size);
    shaft.Fill(Solid({wa, wb, entry + Vec2{0, 0.01 * s}, entry - Vec2{0, 0.01 * s}}),
               Paint(LinearGradient(wa, entry, Gradient{{0.0, WithAlpha(sun, 0.45)}, {1.0, WithAlpha(sun, 0.9)}})));
    const Vec2 exitPoint = LerpPoint(side > 0 ? pr : pl, apex, 0.45);
    const double sweep = random.Range(0.6, 0.95);
    const double aim =
        (side > 0 ? 0 : kPi) + side * random.Range(0.3, 0.6);  // below the horizontal, away from the window
    const double a0 = aim - side * sweep / 2, a1 = aim + side * sweep / 2;
    const double reach = 1.3 * s;
    const Vec2 farA = Polar(exitPoint, reach, a0), farB = Polar(exitPoint, reach, a1);
    light.Fill(Solid({exitPoint, farA, farB}), Paint([&](double x, double y) {
                   double a = Atan2(y - exitPoint.y, x - exitPoint.x);
                   if (side < 0 && a < 0) a += kTau;
                   const double t = Clamp01((a - a0) / (a1 - a0));
                   const double d = Length(Vec2{x, y} - exitPoint) / s;
                   const double edge = Smoothstep(0.0, 0.08, t) * Smoothstep(1.0, 0.92, t);
                   // On the floor the light lies flatter and softer than on the wall behind.
                   const double onFloor = y > floorY ? 1.0 : 0.8;
                   return WithAlpha(Spectrum(t), (0.85 - 0.35 * Clamp01(d / 0.9)) * edge * onFloor);
               }));
    // On a light room coloured light shows as colour laid over it, with a glow round the shaft.
    Bloom(c, shaft, size / 20, 0.35);
    c.Composite(Softened(shaft, size / 200), Blend::Screen);
    c.Composite(Softened(light, size / 160), Blend::Over, 0.75);
    Bloom(c, light, size / 14, 0.25);

    // The prism: clear glass that shows the hall through it, bright edges, a sheen on the lit face.
    const Contour prism = Solid({apex, pr, pl});
    c.Fill(prism,
           Paint(LinearGradient(apex, prismBase, Gradient{{0.0, Hex(0xe8f0ff, 0.45f)}, {1.0, Hex(0x8a9ac8, 0.45f)}})));
    c.Fill(Contour{apex, side > 0 ? pl : pr, prismBase}, WithAlpha(sun, 0.35), Blend::Screen);
    Canvas edges(size, size);
    edges.Stroke({apex, pr, pl}, 0.005 * s, Hex(0xffffff, 0.9f), true);
    Bloom(c, edges, size / 60, 0.4);
    c.Composite(edges);
    Vignette(c, 0.25);
    return c;
}

}  // namespace Orvane::Shardfit::Art
