// A prism in a dark hall: a thin white beam comes in from the left, bends into the glass and
// leaves it fanned out into a spectrum that spreads to the right edge; all of it glows.

#include "art/Effects.h"
#include "art/Math.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

// Red at 0 through yellow, green, blue to violet at 1.
Rgba Spectrum(double t) {
    static const Gradient g{{0.0, Hex(0xff3b30)}, {0.17, Hex(0xff8c1a)}, {0.33, Hex(0xffe23a)}, {0.5, Hex(0x4cd964)},
                            {0.67, Hex(0x2fb8ff)}, {0.83, Hex(0x3a5bff)}, {1.0, Hex(0x9b4dff)}};
    return g.At(t);
}

Vec2 Intersection(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const Vec2 r = b - a, q = d - c;
    const double t = Cross(c - a, q) / Cross(r, q);
    return a + r * t;
}

}  // namespace

Canvas DrawPrismHall(int size) {
    const double s = size;
    Canvas c(size, size);
    const Vec2 centre{0.47 * s, 0.5 * s};
    const double side = 0.4 * s;
    const double h = side * Sqrt(3.0) / 2;
    const Vec2 apex{centre.x, centre.y - 2 * h / 3}, left{centre.x - side / 2, centre.y + h / 3},
        right{centre.x + side / 2, centre.y + h / 3};

    // The hall: near black blue, a little lighter round the prism, and a floor that catches light.
    c.DrawAll(Paint(RadialGradient(centre, 0.8 * s, Gradient{{0.0, Hex(0x1f2444)}, {0.5, Hex(0x11142a)}, {1.0, Hex(0x07080f)}})));
    const double floorY = 0.8 * s;
    c.Fill(Contour{{0, floorY}, {s, floorY}, {s, s}, {0, s}},
           Paint(LinearGradient({0, floorY}, {0, s}, Gradient{{0.0, Hex(0x1a1d36)}, {1.0, Hex(0x090a14)}})));
    c.Stroke({{0, floorY}, {s, floorY}}, 0.003 * s, Hex(0x3a3f66, 0.8f));

    // The beam: from the left edge to the left face of the prism.
    const Vec2 beamStart{0, 0.62 * s};
    const Vec2 entry = Intersection(beamStart, {0.5 * s, 0.47 * s}, apex, left);
    const Vec2 exitTop = LerpPoint(apex, right, 0.42), exitBottom = LerpPoint(apex, right, 0.6);
    Canvas light(size, size);
    light.Stroke({beamStart, entry}, 0.014 * s, Hex(0xffffff));
    // Inside the glass: a widening pale band to the exit face.
    light.Fill(Contour{entry + Vec2{0, -0.004 * s}, exitTop, exitBottom, entry + Vec2{0, 0.004 * s}},
               Paint(LinearGradient(entry, exitBottom, Gradient{{0.0, Hex(0xffffff, 0.85f)}, {1.0, Hex(0xfff6f0, 0.55f)}})));
    // The fan: from the exit face to the right edge, colour by angle across it.
    const Vec2 farTop{1.02 * s, 0.3 * s}, farBottom{1.02 * s, 0.98 * s};
    const Vec2 mid = LerpPoint(exitTop, exitBottom, 0.5);
    const double aTop = Atan2(farTop.y - mid.y, farTop.x - mid.x), aBottom = Atan2(farBottom.y - mid.y, farBottom.x - mid.x);
    light.Fill(Contour{exitTop, farTop, farBottom, exitBottom}, Paint([&](double x, double y) {
                   const double a = Atan2(y - mid.y, x - mid.x);
                   const double t = Clamp01((a - aTop) / (aBottom - aTop));
                   const double d = Length(Vec2{x, y} - mid) / s;
                   Rgba col = Spectrum(t);
                   // Brighter near the prism, fading gently outwards; the edges of the fan soften.
                   const double edge = Smoothstep(0.0, 0.06, t) * Smoothstep(1.0, 0.94, t);
                   return WithAlpha(col, (0.95 - 0.45 * Clamp01(d / 0.6)) * edge);
               }));
    Bloom(c, light, size / 12, 0.8);
    c.Composite(light, Blend::Screen);
    // A faint reflection of the fan on the floor.
    Canvas mirrored(size, size);
    for (int y = static_cast<int>(floorY); y < size; ++y) {
        const int src = static_cast<int>(2 * floorY) - y;
        if (src < 0) continue;
        for (int x = 0; x < size; ++x) mirrored.Pixel(x, y) = light.Pixel(x, src);
    }
    c.Composite(Softened(mirrored, size / 128), Blend::Screen, 0.25);

    // The prism: dark clear glass with bright edges and a cool sheen on the left face.
    const Contour prism = Solid({apex, right, left});
    c.Fill(prism, Paint(LinearGradient(apex, {centre.x, left.y}, Gradient{{0.0, Hex(0x9fb4ff, 0.22f)}, {1.0, Hex(0x4a5a9a, 0.3f)}})),
           Blend::Screen);
    c.Fill(Contour{apex, left, LerpPoint(left, right, 0.25)}, Hex(0xd8e4ff, 0.1f), Blend::Screen);
    c.Composite(light, Blend::Screen, 0.35);
    Canvas edges(size, size);
    edges.Stroke({apex, right, left}, 0.006 * s, Hex(0xe8eeff, 0.9f), true);
    Bloom(c, edges, size / 40, 0.4);
    c.Composite(edges);
    Vignette(c, 0.35);
    return c;
}

}  // namespace Orvane::Shardfit::Art
