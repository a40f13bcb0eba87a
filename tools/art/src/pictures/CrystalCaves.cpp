// Crystal caves: a cluster of faceted crystals, violet and teal, grows from the floor of a cave of
// low-poly rock; every facet is shaded from one light, and the cluster glows from within. Each
// level grows its own cluster (five to ten crystals, leaning its own way) in its own place.

#include <algorithm>
#include <vector>

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

struct Crystal {
    Vec2 base;
    double angle, length, width;  // angle from straight up, radians
    std::uint32_t color;
};

// Brightness of a facet whose outward normal (in the picture plane, plus some towards the viewer)
// is n, lit from the upper left.
double Lit(Vec2 n, double towardViewer) {
    const double lx = -0.6, ly = -0.55, lz = 0.58;
    const double len = Sqrt(n.x * n.x + n.y * n.y + towardViewer * towardViewer);
    return Clamp01((n.x * lx + n.y * ly + towardViewer * lz) / len);
}

void DrawCrystal(Canvas& c, Canvas& glow, const Crystal& k) {
    const Vec2 up = Rotated({0, -1}, k.angle), side = Rotated({1, 0}, k.angle);
    const double w = k.width / 2;
    const Vec2 b = k.base, shoulder = b + up * (k.length * 0.74), tip = b + up * k.length;
    // Three visible faces of a six-sided prism: left, front, right, and their facets of the point.
    const Vec2 bl = b - side * w, br = b + side * w, bml = b - side * (w * 0.35), bmr = b + side * (w * 0.35);
    const Vec2 sl = shoulder - side * w, sr = shoulder + side * w, sml = shoulder - side * (w * 0.35),
               smr = shoulder + side * (w * 0.35);
    const Rgba base = Hex(k.color);
    const struct {
        Contour face;
        Vec2 normal;
        double toward;
    } faces[] = {
        {{bl, bml, sml, sl}, side * -1.0, 0.5},
        {{bml, bmr, smr, sml}, up * 0.0, 1.0},
        {{bmr, br, sr, smr}, side, 0.5},
        {{sl, sml, tip}, side * -1.0 + up, 0.6},
        {{sml, smr, tip}, up, 0.9},
        {{smr, sr, tip}, side + up, 0.6},
    };
    for (const auto& f : faces) {
        const double light = Lit(f.normal, f.toward);
        const Rgba col = Shade(base, 0.35 + 1.0 * light);
        // Each facet lighter towards the point, where the light inside gathers.
        c.Fill(Solid(f.face), Paint(LinearGradient(b, tip, Gradient{{0.0, Shade(col, 0.55)}, {1.0, Tone(col, 0.18)}})));
    }
    // Bright edges along the ridges.
    c.Stroke({bml, sml, tip}, std::max(1.0, k.width * 0.025), Tone(base, 0.6), false, Blend::Screen, 0.5);
    c.Stroke({bmr, smr, tip}, std::max(1.0, k.width * 0.02), Tone(base, 0.4), false, Blend::Screen, 0.3);
    glow.Fill(Solid({bl, br, sr, tip, sl}), WithAlpha(Tone(base, 0.2), 1));
}

}  // namespace

Canvas DrawCrystalCaves(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    Random random(LevelSeed(0xc7a5a1, level));
    // The cluster's place along the floor and the floor's height; the glow sits in its middle.
    const double floorY = random.Range(0.84, 0.94);
    const Vec2 root{random.Range(0.3, 0.7) * s, floorY * s};
    const Vec2 heart{root.x, root.y - random.Range(0.22, 0.34) * s};

    // The cave: a jittered grid of points cut into triangles, each shaded as a flat facet.
    const int n = 9;
    std::vector<Vec2> points;
    std::vector<double> heights;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const bool edge = i == 0 || j == 0 || i == n || j == n;
            const double jx = edge ? 0 : random.Range(-0.35, 0.35), jy = edge ? 0 : random.Range(-0.35, 0.35);
            points.push_back({(i + jx) * s / n, (j + jy) * s / n});
            heights.push_back(random.Range(0, 1) * 0.12 * s);
        }
    }
    const auto index = [&](int i, int j) { return static_cast<std::size_t>(j * (n + 1) + i); };
    c.DrawAll(Hex(0x2a1f4a));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const std::size_t a = index(i, j), b = index(i + 1, j), cc = index(i + 1, j + 1), d = index(i, j + 1);
            const bool flip = (i + j) % 2 == 0;
            const std::size_t tris[2][3] = {{a, b, flip ? cc : d}, {flip ? a : b, cc, d}};
            for (const auto& t : tris) {
                const Vec2 p0 = points[t[0]], p1 = points[t[1]], p2 = points[t[2]];
                // The normal of the facet from the heights at its corners.
                const double h0 = heights[t[0]], h1 = heights[t[1]], h2 = heights[t[2]];
                const double ux = p1.x - p0.x, uy = p1.y - p0.y, uz = h1 - h0;
                const double vx = p2.x - p0.x, vy = p2.y - p0.y, vz = h2 - h0;
                double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
                if (nz < 0) nx = -nx, ny = -ny, nz = -nz;
                const double len = Sqrt(nx * nx + ny * ny + nz * nz);
                const Vec2 centroid = (p0 + p1 + p2) * (1.0 / 3);
                // Lit by the crystals: facets facing the heart catch its light.
                const Vec2 toHeart = Normalized(heart - centroid);
                const double face = Clamp01((nx * toHeart.x + ny * toHeart.y) / len * 2.2 + nz / len * 0.3);
                const double near = 1 - Clamp01(Length(centroid - heart) / (0.8 * s));
                // Rock never sinks to black: the cave is lit by the crystals and pieces must part.
                const Rgba rock = Lerp(Hex(0x3a2d62), Hex(0x6a55a0), 0.3 * face + 0.5 * near * near);
                const Rgba lit = Lerp(rock, Hex(0x2f8f9a), 0.35 * face * near * near);
                // Grown by half a pixel so neighbours meet without a seam.
                const Contour tri = Solid({p0 + Normalized(p0 - centroid) * 0.6, p1 + Normalized(p1 - centroid) * 0.6,
                                           p2 + Normalized(p2 - centroid) * 0.6});
                c.Fill(tri, lit);
            }
        }
    }
    // A teal glow round the cluster, behind it.
    c.DrawAll(Paint(RadialGradient(
                  heart, 0.6 * s,
                  Gradient{{0.0, Hex(0x3fd6cf, 0.5f)}, {0.5, Hex(0x6a4ab0, 0.28f)}, {1.0, Hex(0x5a3aa0, 0)}})),
              Blend::Screen);

    // A fan of crystals from the root: the tallest near the middle, shorter and more tilted outwards.
    static constexpr std::uint32_t kViolets[] = {0x7b4fd0, 0x8e5ae0, 0x9a6ae8},
                                   kTeals[] = {0x2ab8b4, 0x3fd0c9, 0x48c0e0};
    const double tealShare = random.Range(0.25, 0.65);
    const int count = 5 + random.Below(6);
    const double lean = random.Range(-0.25, 0.25);
    std::vector<Crystal> crystals;
    for (int i = 0; i < count; ++i) {
        const double u = count == 1 ? 0 : 2.0 * i / (count - 1) - 1;  // -1 .. 1 across the fan
        const double spread = 1 - 0.75 * u * u;
        const std::uint32_t color = random.Uniform() < tealShare ? kTeals[random.Below(3)] : kViolets[random.Below(3)];
        crystals.push_back(
            {root + Vec2{(u * 0.3 + random.Range(-0.03, 0.03)) * s, (0.06 * u * u + random.Range(0, 0.02)) * s},
             lean + u * random.Range(0.7, 1.1), (0.16 + 0.42 * spread) * random.Range(0.75, 1.1) * s,
             (0.05 + 0.07 * spread) * s, color});
    }
    // Tall ones behind, so the short ones in front overlap them.
    std::stable_sort(crystals.begin(), crystals.end(),
                     [](const Crystal& a, const Crystal& b) { return a.length > b.length; });
    Canvas glow(size, size);
    for (const Crystal& k : crystals) DrawCrystal(c, glow, k);
    Bloom(c, glow, size / 10, 0.35);
    // The floor the cluster grows from: dark rubble in front.
    Contour ground;
    for (int i = 0; i <= 24; ++i) {
        const double u = i / 24.0;
        ground.push_back({u * s, (floorY + 0.03 * Sin(u * 11 + floorY * 40) + random.Range(-0.012, 0.012)) * s});
    }
    ground.push_back({s, s});
    ground.push_back({0, s});
    c.Fill(ground, Paint(LinearGradient({0, (floorY - 0.02) * s}, {0, s},
                                        Gradient{{0.0, Hex(0x4a3878)}, {1.0, Hex(0x24183e)}})));
    // Sparks at the points.
    for (const Crystal& k : crystals) {
        const Vec2 tip = k.base + Rotated({0, -1}, k.angle) * k.length;
        Canvas spark(size, size);
        const double r = 0.018 * s;
        spark.Fill(Star(tip, r * 1.6, r * 0.18, 4, 0), Hex(0xfff0ff, 0.9f));
        spark.Disc(tip, r * 0.3, Hex(0xffffff));
        c.Composite(spark, Blend::Screen);
    }
    Vignette(c, 0.3);
    return c;
}

}  // namespace Orvane::Shardfit::Art
