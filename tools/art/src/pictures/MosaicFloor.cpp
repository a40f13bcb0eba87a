// A mosaic floor: a round medallion of tesserae laid in rings (a star in terracotta, blue, green or
// ochre, outlined round a golden heart, inside a border) set in a field of cream tiles. Each level
// lays its own: four to twelve points, slender or broad, its tile size, corners and window light.

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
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

// A level's medallion: the star's points and depth, and its colours.
struct Medallion {
    int points;
    double tip, valley;
    std::uint32_t star[2], outline, border, heart[2];
};

// The star's edge radius at an angle (fractions of the medallion radius).
double StarRadius(const Medallion& m, double angle) {
    const double sector = kTau / m.points;
    const double f = Fract(angle / sector + 0.5) - 0.5;  // -0.5..0.5 across one point
    const double tip = m.tip, valley = m.valley;
    const double t = (f < 0 ? -f : f) * 2;
    // Straight edges between tip and valley, as in the polygon they make.
    return 1 / ((1 - t) / tip + t / valley);
}

// The design colour at polar position (r as a fraction of the medallion, angle).
std::uint32_t Design(const Medallion& m, double r, double angle, int ring, int index, double tile) {
    if (r < 0.14) return r < 0.07 ? m.heart[0] : m.heart[1];
    const double star = StarRadius(m, angle);
    const double edge = (r - star) / tile;  // in tiles
    if (edge > -0.9 && edge < 0.5) return m.outline;
    if (r < star) return m.star[ring % 2];
    if (r > 0.84 && r < 0.97) return (index % 4 == 0) ? m.border : m.outline;
    if (r >= 0.97) return 0x2a2a33;
    // Between the points: pale, with a small diamond of the border's colour in each valley.
    const double sector = kTau / m.points;
    const double f = Fract(angle / sector) - 0.5;
    if ((f < 0 ? -f : f) < 0.06 && r > 0.58 && r < 0.72) return m.border;
    return 0xf1e6cf;
}

}  // namespace

Canvas DrawMosaicFloor(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0x3051ac, level));
    const Vec2 centre{0.5 * s, 0.5 * s};
    const double R = random.Range(0.4, 0.47) * s;
    const double tile = s / random.Range(28, 40);
    // Terracotta, blue and gold in changing roles; six to twelve points, slender or broad.
    static constexpr std::uint32_t kStars[][2] = {
        {0xb8482e, 0xc4553a}, {0x2a5a8a, 0x336899}, {0x3f7a52, 0x4a8a5e}, {0xc98a2e, 0xd69a3a}};
    static constexpr std::uint32_t kOutlines[] = {0x1e4a6e, 0x5a2418, 0x1e4a6e, 0x3a2a5a};
    const auto scheme = static_cast<std::size_t>(random.Below(4));
    const Medallion m{4 + 2 * random.Below(5), random.Range(0.72, 0.86),
                      random.Range(0.3, 0.5),  {kStars[scheme][0], kStars[scheme][1]},
                      kOutlines[scheme],       scheme == 3 ? 0xb8482eu : 0xe0a338u,
                      {0xf4cf6a, 0xe0a338}};
    const double cornerRing = random.Range(0.14, 0.26);
    const double gap = 0.1 * tile;
    const Rgba grout = Hex(0x6d6254);

    c.DrawAll(Paint([&](double x, double y) {
        const Vec2 d = Vec2{x, y} - centre;
        const double dist = Length(d);
        std::uint32_t color = 0;
        double inside = 0;      // signed distance into the tile, pixels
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
            const double radial = (rr - ring - 0.5) * tile;                // pixels across the ring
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
            color = Design(m, mid / R, tileAngle, ring, index, tile / R);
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
                                            Length(Vec2{s - x, s - y})}) /
                                  s;
            if (corner > cornerRing && corner < cornerRing + 0.045)
                color = m.outline;
            else if (corner < cornerRing && corner > cornerRing - 0.04)
                color = m.border;
            else if (corner <= cornerRing - 0.04)
                color = m.star[(i + j) % 2];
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
    c.DrawAll(Paint(RadialGradient({random.Range(0.15, 0.85) * s, random.Range(0.15, 0.85) * s}, 0.9 * s,
                                   Gradient{{0.0, Hex(0xfff6e0, 0.25f)}, {1.0, Hex(0xfff6e0, 0)}})),
              Blend::Screen);
    Vignette(c, 0.4);
    return c;
}

}  // namespace Orvane::Shardfit::Art
