/*
 * Builds outlines as lists of points and measures them. Curves become polygons whose number of
 * sides follows the radius, and contours close implicitly from the last point to the first. The
 * sign of the area tells solids from holes, which lets a ring cancel its own middle when its
 * windings are summed.
 */
#include "art/Geometry.h"

#include <algorithm>

#include "art/Math.h"

namespace Orvane::Shardfit::Art {

double Length(Vec2 v) { return Sqrt(v.x * v.x + v.y * v.y); }

Vec2 Normalized(Vec2 v) {
    const double l = Length(v);
    // A zero vector has no direction and comes back as zero instead of dividing by zero.
    return l > 0 ? v * (1 / l) : Vec2{};
}

Vec2 Rotated(Vec2 v, double angle) {
    const double c = Cos(angle), s = Sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 Polar(Vec2 c, double r, double angle) { return {c.x + r * Cos(angle), c.y + r * Sin(angle)}; }

Vec2 LerpPoint(Vec2 a, Vec2 b, double t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }

double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const double len2 = Dot(ab, ab);
    // Clamping t keeps the nearest point between a and b; when both coincide, t = 0 measures the
    // distance to that one point.
    const double t = len2 > 0 ? Clamp01(Dot(ap, ab) / len2) : 0;
    return Length(ap - ab * t);
}

double SignedArea(const Contour& c) {
    double twice = 0;
    // The modulo joins the last point to the first; an empty contour skips the loop and has area
    // 0.
    for (std::size_t i = 0, n = c.size(); i < n; ++i) twice += Cross(c[i], c[(i + 1) % n]);
    return twice / 2;
}

Contour Reversed(Contour c) {
    std::reverse(c.begin(), c.end());
    return c;
}

// Solids end up with a positive area and holes with a negative one, whatever order the points came
// in.
Contour Solid(Contour c) { return SignedArea(c) < 0 ? Reversed(std::move(c)) : c; }
Contour HoleOf(Contour c) { return SignedArea(c) > 0 ? Reversed(std::move(c)) : c; }

int SegmentsFor(double radius) {
    if (radius <= 0.5) return 8;
    // Sagitta r (1 - cos(pi / n)) <= 0.05 px.
    const double half = Sqrt(2 * 0.05 / radius);  // cos(x) ~ 1 - x^2 / 2
    // For radius 10, half is sqrt(0.1 / 10) = 0.1, and pi / 0.1 = 31.4 gives 31 + 1 = 32 sides.
    return std::clamp(static_cast<int>(kPi / half) + 1, 8, 1024);
}

Contour Circle(Vec2 c, double r) { return Ellipse(c, r, r, 0); }

Contour Ellipse(Vec2 c, double rx, double ry, double rotation) {
    // The longer semi-axis sets the count, so the wider curve stays within the tolerance too.
    const int n = SegmentsFor(std::max(rx, ry));
    Contour out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = kTau * i / n;
        out.push_back(c + Rotated({rx * Cos(a), ry * Sin(a)}, rotation));
    }
    return out;
}

Contour RegularPolygon(Vec2 c, double r, int sides, double rotation) {
    Contour out;
    for (int i = 0; i < sides; ++i) out.push_back(Polar(c, r, rotation + kTau * i / sides));
    return out;
}

Contour Star(Vec2 c, double outer, double inner, int points, double rotation) {
    Contour out;
    for (int i = 0; i < 2 * points; ++i)
        out.push_back(Polar(c, i % 2 == 0 ? outer : inner, rotation + kPi * i / points));
    return out;
}

Contour RoundedRect(double x, double y, double w, double h, double radius) {
    // A radius above half the shorter side would make the corner arcs overlap.
    radius = std::min({radius, w / 2, h / 2});
    Contour out;
    const Vec2 corners[4] = {{x + w - radius, y + radius},
                             {x + w - radius, y + h - radius},
                             {x + radius, y + h - radius},
                             {x + radius, y + radius}};
    for (int k = 0; k < 4; ++k) {
        // The corners are listed in the order of these angles: k = 0 sweeps from -pi/2 to 0 round
        // the corner at x + w, y. The straight sides come from joining one arc's end to the next
        // one's start.
        const double a0 = -kPi / 2 + k * kPi / 2;
        for (Vec2 p : Arc(corners[k], radius, a0, a0 + kPi / 2)) out.push_back(p);
    }
    return out;
}

Shape Ring(Vec2 c, double inner, double outer) { return {Solid(Circle(c, outer)), HoleOf(Circle(c, inner))}; }

Contour AnnularSector(Vec2 c, double r0, double r1, double a0, double a1) {
    Contour out = Arc(c, r1, a0, a1);
    // The inner arc runs backwards, so the outline goes out along one arc and back along the other
    // without crossing itself.
    for (Vec2 p : Arc(c, r0, a1, a0)) out.push_back(p);
    return out;
}

std::vector<Vec2> Arc(Vec2 c, double r, double a0, double a1) {
    const double sweep = a1 - a0;
    const double turn = sweep < 0 ? -sweep : sweep;
    // Here n counts steps and both ends are included: a quarter turn at radius 10 takes 32 / 4 + 1
    // = 9 steps, hence 10 points.
    const int n = std::max(2, static_cast<int>(SegmentsFor(r) * turn / kTau) + 1);
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) out.push_back(Polar(c, r, a0 + sweep * i / n));
    return out;
}

Contour Transformed(const Contour& c, Vec2 origin, double rotation, double scale, Vec2 offset) {
    Contour out;
    out.reserve(c.size());
    // Rotation and scale act about origin; offset is added afterwards and is not scaled.
    for (Vec2 p : c) out.push_back(origin + offset + Rotated(p - origin, rotation) * scale);
    return out;
}

}  // namespace Orvane::Shardfit::Art
