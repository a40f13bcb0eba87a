// A rose window: rings of stained glass round a golden heart, each cell lit from behind and
// brighter at its middle, held by dark lead lines in a stone wall; the light blooms a little. Each
// level has its own tracery (six to twelve petals, rings parted and scalloped anew) and glass.

#include "art/Effects.h"
#include "art/Math.h"
#include "art/Random.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {
namespace {

struct GlassRing {
    double r0, r1;  // fractions of the window radius
    int cells;
    double twist;    // angle offset in cells
    double scallop;  // how far the outer edge bulges out between cell borders (fraction of radius)
};

constexpr int kMaxCells = 48;

// Pairs of glass colours a ring's cells alternate between.
constexpr std::uint32_t kGlassPairs[][2] = {
    {0xc8243c, 0x2a4fb8}, {0x2346a8, 0x4a2a8c}, {0xa8203a, 0x2d56c2}, {0xe8b23a, 0x2a4fb8},
    {0x1f8a5a, 0xc8243c}, {0xe08a2a, 0x2a6ab8}, {0x6a2a9c, 0xe8b23a},
};

double OuterEdge(const GlassRing& ring, double cellPhase) {
    // cellPhase in 0..1 across one cell: a round bulge in the middle.
    const double b = Sin(kPi * cellPhase);
    return ring.r1 + ring.scallop * b;
}

}  // namespace

Canvas DrawChapelWindows(int size, int level) {
    const double s = size;
    Canvas c(size, size);
    const Vec2 centre{0.5 * s, 0.5 * s};
    Random random(LevelSeed(0xc4a9e1, level));
    const double R = random.Range(0.4, 0.46) * s;
    // The level's tracery: how many petals, where the rings part, how they scallop, which glass.
    const int petals = 6 + 2 * random.Below(4);
    const double b1 = random.Range(0.14, 0.2), b2 = random.Range(0.36, 0.46), b3 = random.Range(0.6, 0.72),
                 b4 = random.Range(0.86, 0.92);
    const GlassRing rings[] = {
        {0.0, b1, 1, 0, 0},
        {b1, b2, petals, 0, random.Range(0.0, 0.07)},
        {b2, b3, 2 * petals, random.Uniform() < 0.5 ? 0.5 : 0, random.Range(0.0, 0.06)},
        {b3, b4, random.Uniform() < 0.5 ? petals : 2 * petals, 0, random.Range(0.0, 0.03)},
        {b4, 1.0, std::min(kMaxCells, 4 * petals), 0.25, 0},
    };
    std::uint32_t glassOf[5][2] = {{0xf6c445, 0xf6c445}};
    for (int k = 1; k < 5; ++k) {
        const auto& pair = kGlassPairs[random.Below(7)];
        glassOf[k][0] = pair[0];
        glassOf[k][1] = pair[1];
    }
    const double lead = 0.006 * s;  // half width of a lead line

    // The stone wall: cool and dark, lit faintly from the window itself.
    c.DrawAll(Paint(
        RadialGradient(centre, 0.75 * s, Gradient{{0.0, Hex(0x6a6678)}, {0.6, Hex(0x5a5668)}, {1.0, Hex(0x444052)}})));
    c.DrawAll(Paint([&](double x, double y) {
        const double n = Fractal(x / s * 9, y / s * 9, 3, 7);
        return Hex(0x0a0a10, static_cast<float>(0.25 * n));
    }));

    double jitter[5][kMaxCells];
    for (auto& ring : jitter)
        for (double& j : ring) j = random.Range(-0.1, 0.1);

    Canvas glass(size, size);
    glass.Fill(
        Circle(centre, R + lead), Paint([&](double x, double y) {
            const Vec2 d = Vec2{x, y} - centre;
            const double dist = Length(d);
            const double r = dist / R;
            double angle = Atan2(d.y, d.x) + kPi / 2;  // 0 at the top
            angle = angle - kTau * Floor(angle / kTau);
            // Find the ring, taking the scalloped outer edges into account.
            int k = 0;
            double cellPhase = 0, cellF = 0;
            int cell = 0;
            for (k = 0; k < 5; ++k) {
                const GlassRing& candidate = rings[k];
                cellF = angle / kTau * candidate.cells + candidate.twist;
                cellPhase = Fract(cellF);
                if (r < OuterEdge(candidate, cellPhase) || k == 4) break;
            }
            const GlassRing& ring = rings[k];
            cell = static_cast<int>(Floor(cellF)) % ring.cells;
            if (cell < 0) cell += ring.cells;
            // Distance (pixels) to the lead: ring edges (inner and outer) and cell borders.
            const double inner =
                k > 0 ? OuterEdge(rings[k - 1], Fract(angle / kTau * rings[k - 1].cells + rings[k - 1].twist)) : -1;
            double dLead = 1e9;
            dLead = std::min(dLead, (OuterEdge(ring, cellPhase) - r) * R);
            if (inner > 0) dLead = std::min(dLead, (r - inner) * R);
            if (ring.cells > 1) {
                const double edgePhase = std::min(cellPhase, 1 - cellPhase);
                dLead = std::min(dLead, edgePhase / ring.cells * kTau * dist);
            }
            // The middle of each cell of the second and third rings holds a small round jewel.
            double jewel = 1e9;
            if (k == 1 || k == 2) {
                const double mid = (ring.r0 + ring.r1) / 2 + (k == 1 ? 0.02 : 0.01);
                const double midAngle = (Floor(cellF) + 0.5 - ring.twist) / ring.cells * kTau - kPi / 2;
                const Vec2 jc = Polar(centre, mid * R, midAngle);
                jewel = Length(Vec2{x, y} - jc) - (k == 1 ? 0.045 : 0.035) * R;
                dLead = std::min(dLead, jewel < 0 ? -jewel : jewel);
            }
            if (k == 0) dLead = std::min(dLead, (b1 - r) * R);
            Rgba col = Hex(glassOf[k][(cell + (k == 3 ? cell / 2 : 0)) % 2]);
            if (jewel < 0) col = Hex(k == 1 ? 0xf6c445 : 0xd0365a);
            // Light through the glass: brightest at each cell's middle, with its own slight tint.
            const double across = ring.cells > 1 ? 1 - 2 * std::min(cellPhase, 1 - cellPhase) : 0;
            const double radial = ring.cells > 1 ? Clamp01((r - ring.r0) / (ring.r1 - ring.r0)) : r / b1;
            const double glow = 1 - 0.35 * across * across - 0.35 * (radial - 0.5) * (radial - 0.5) * 4;
            const double mottle = 0.88 + 0.24 * Noise(x / s * 16, y / s * 16, 3);
            const double k2 = (0.55 + 0.65 * glow) * (1.2 - 0.35 * r) * mottle * (1 + jitter[k][cell % kMaxCells]);
            col = Shade(col, k2);
            if (k == 0) col = Lerp(Hex(0xfff3c0), Hex(0xf0b030), Smoothstep(0.0, b1, r));
            // Lead lines: dark with a faint highlight, anti-aliased by their distance.
            const double leadCover = Clamp01(lead - dLead + 0.5);
            return Lerp(col, Hex(0x17141c), leadCover);
        }));
    // A cross of four petals in the heart.
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 4 + i * kPi / 2;
        const Vec2 p = Polar(centre, 0.075 * R, a);
        glass.Fill(Ellipse(p, 0.07 * R, 0.04 * R, a), Hex(0xe25a3a));
        glass.Stroke(Ellipse(p, 0.07 * R, 0.04 * R, a), lead * 1.6, Hex(0x17141c), true);
    }
    glass.Disc(centre, 0.035 * R, Hex(0xfff6d0));
    glass.Stroke(Circle(centre, 0.035 * R), lead * 1.6, Hex(0x17141c), true);

    // Bloom first so it spills over the stone, then the glass, then the stone frame.
    Bloom(c, glass, size / 14, 0.5);
    c.Composite(glass);
    c.Stroke(Circle(centre, R + lead + 0.012 * s), 0.03 * s,
             Paint(LinearGradient({0, centre.y - R}, {0, centre.y + R},
                                  Gradient{{0.0, Hex(0x6a6678)}, {1.0, Hex(0x3a3846)}})),
             true);
    c.Stroke(Circle(centre, R + lead + 0.03 * s), 0.006 * s, Hex(0x1a1a22), true);
    Vignette(c, 0.3);
    return c;
}

}  // namespace Orvane::Shardfit::Art
