// A mosaic floor: a round medallion of tesserae laid in rings (an eight-pointed star in terracotta
// outlined in deep blue round a golden heart, a blue and gold border) set in a field of cream tiles.

#include "art/Effects.h"
#include "art/Math.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

std::uint32_t TileHash(int i, int j, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9e3779b1u ^ static_cast<std::uint32_t>(j) * 0x85ebca77u ^
                      static_cast<std::uint32_t>(salt) * 0xc2b2ae3du;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

double TileRandom(int i, int j, int salt) { return (TileHash(i, j, salt) >> 8) * (1.0 / 16777216.0); }

// Signed distance to a rounded square of half side h and corner radius r, centred at 0.
double RoundedBox(double x, double y, double hx, double hy, double r) {
    const double qx = (x < 0 ? -x : x) - hx + r, qy = (y < 0 ? -y : y) - hy + r;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return Sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// The eight-pointed star's edge radius at an angle (fractions of the medallion radius).
double StarRadius(double angle) {
    const double sector = kTau / 8;
    const double f = Fract(angle / sector + 0.5) - 0.5;  // -0.5..0.5 across one point
    const double tip = 0.8, valley = 0.42;
    const double t = (f < 0 ? -f : f) * 2;
    // Straight edges between tip and valley, as in the polygon they make.
    return 1 / ((1 - t) / tip + t / valley);
}

// The design colour at polar position (r as a fraction of the medallion, angle).
std::uint32_t Design(double r, double angle, int ring, int index, double tile) {
    if (r < 0.14) return r < 0.07 ? 0xf4cf6a : 0xe0a338;
    const double star = StarRadius(angle);
    const double edge = (r - star) / tile;  // in tiles
    if (edge > -0.9 && edge < 0.5) return 0x1e4a6e;
    if (r < star) return (ring % 2 == 0) ? 0xb8482e : 0xc4553a;
    if (r > 0.84 && r < 0.97) return (index % 4 == 0) ? 0xe0a338 : 0x1e4a6e;
    if (r >= 0.97) return 0x2a2a33;
    // Between the points: pale, with a small gold diamond in each valley.
    const double sector = kTau / 8;
    const double f = Fract(angle / sector) - 0.5;
    if ((f < 0 ? -f : f) < 0.06 && r > 0.58 && r < 0.72) return 0xe0a338;
    return 0xf1e6cf;
}

}  // namespace

Canvas DrawMosaicFloor(int size) {
    const double s = size;
    Canvas c(size, size);
    const Vec2 centre{0.5 * s, 0.5 * s};
    const double R = 0.45 * s;
    const double tile = s / 34;
    const double gap = 0.1 * tile;
    const Rgba grout = Hex(0x6d6254);

    c.DrawAll(Paint([&](double x, double y) {
        const Vec2 d = Vec2{x, y} - centre;
        const double dist = Length(d);
        std::uint32_t color = 0;
        double inside = 0;  // signed distance into the tile, pixels
        double lx = 0, ly = 0;  // position in the tile, -0.5..0.5 (for the bevel)
        double tone = 1;
        if (dist < R) {
            // Rings of tiles, each as wide as a tile, cut into as many tiles as fit round it.
            const double rr = dist / tile;
            const int ring = static_cast<int>(Floor(rr));
            double angle = Atan2(d.y, d.x) + kPi / 2;
            angle = angle - kTau * Floor(angle / kTau);
            const double mid = (ring + 0.5) * tile;
            const int count = std::max(1, static_cast<int>(Floor(kTau * mid / tile + 0.5)));
            const double af = angle / kTau * count + (ring % 2) * 0.5;
            const int index = static_cast<int>(Floor(af)) % count;
            const double radial = (rr - ring - 0.5) * tile;         // pixels across the ring
            const double along = (Fract(af) - 0.5) * kTau * dist / count;  // pixels along it
            const double halfAlong = 0.5 * kTau * dist / count;
            if (ring == 0) {
                inside = -(dist - 0.5 * tile + gap / 2);
                lx = d.x / tile;
                ly = d.y / tile;
            } else {
                inside = -RoundedBox(along, radial, halfAlong - gap / 2, 0.5 * tile - gap / 2, 0.18 * tile);
                const double ca = Cos(angle - kPi / 2), sa = Sin(angle - kPi / 2);
                lx = (-sa * along + ca * radial) / tile;
                ly = (ca * along + sa * radial) / tile;
            }
            const double tileAngle = (Floor(af) + 0.5 - (ring % 2) * 0.5) / count * kTau;
            color = Design(mid / R, tileAngle, ring, index, tile / R);
            tone = 0.92 + 0.14 * TileRandom(ring, index, 1);
            // The medallion's rim: grout and then cut field tiles.
            inside = std::min(inside, R - dist - gap / 2);
        } else {
            const double gx = x / tile, gy = y / tile;
            const int i = static_cast<int>(Floor(gx)), j = static_cast<int>(Floor(gy));
            const double fx = (gx - i - 0.5) * tile, fy = (gy - j - 0.5) * tile;
            inside = -RoundedBox(fx, fy, 0.5 * tile - gap / 2, 0.5 * tile - gap / 2, 0.18 * tile);
            inside = std::min(inside, dist - R - gap / 2);
            lx = fx / tile;
            ly = fy / tile;
            // Quarter rings in the corners echo the border; a faint diagonal check elsewhere.
            const double corner = std::min({Length(Vec2{x, y}), Length(Vec2{s - x, y}), Length(Vec2{x, s - y}),
                                            Length(Vec2{s - x, s - y})}) / s;
            if (corner > 0.2 && corner < 0.245)
                color = 0x1e4a6e;
            else if (corner < 0.2 && corner > 0.16)
                color = 0xe0a338;
            else if (corner <= 0.16)
                color = ((i + j) % 2 == 0) ? 0xb8482e : 0xc4553a;
            else
                color = ((i + j) % 2 == 0) ? 0xe9dcc0 : 0xe2d3b4;
            tone = 0.93 + 0.12 * TileRandom(i, j, 2);
        }
        Rgba t = Shade(Hex(color), tone);
        // Each tessera is a little domed: lighter towards the top left, darker at the bottom right.
        t = Tone(t, Clamp(-0.22 * (lx + ly), -0.2, 0.2));
        return Lerp(grout, t, Clamp01(inside + 0.5));
    }));
    // Soft light over the floor, as from a high window.
    c.DrawAll(Paint(RadialGradient({0.35 * s, 0.3 * s}, 0.9 * s,
                                   Gradient{{0.0, Hex(0xfff6e0, 0.25f)}, {1.0, Hex(0xfff6e0, 0)}})),
              Blend::Screen);
    Vignette(c, 0.4);
    return c;
}

}  // namespace Orvane::Shardfit::Art
