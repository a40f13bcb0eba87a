#pragma once
// Points and outlines in pixel coordinates (x to the right, y down, pixel centres at +0.5).

#include <vector>

namespace Orvane::Shardfit::Art {

struct Vec2 {
    double x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }
inline Vec2 operator*(double k, Vec2 a) { return {a.x * k, a.y * k}; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double Length(Vec2 v);
Vec2 Normalized(Vec2 v);
Vec2 Rotated(Vec2 v, double angle);
// The point at `angle` (radians, 0 along +x, growing towards +y) and distance r from c.
Vec2 Polar(Vec2 c, double r, double angle);
Vec2 LerpPoint(Vec2 a, Vec2 b, double t);
double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b);

// One closed outline; a shape is a list of them filled with the non-zero rule, so a hole is an
// outline of the opposite turning.
using Contour = std::vector<Vec2>;
using Shape = std::vector<Contour>;

double SignedArea(const Contour& c);
Contour Reversed(Contour c);
// The same outline turned the way of a filled region (positive area); HoleOf turns it the other way.
Contour Solid(Contour c);
Contour HoleOf(Contour c);

// Enough segments that a chord strays at most 0.05 px from a circle of radius r.
int SegmentsFor(double radius);
Contour Circle(Vec2 c, double r);
Contour Ellipse(Vec2 c, double rx, double ry, double rotation);
Contour RegularPolygon(Vec2 c, double r, int sides, double rotation);
Contour Star(Vec2 c, double outer, double inner, int points, double rotation);
Contour RoundedRect(double x, double y, double w, double h, double radius);
// A ring between two radii (outer outline and a hole).
Shape Ring(Vec2 c, double inner, double outer);
// An annular sector between radii r0 < r1 and angles a0 < a1.
Contour AnnularSector(Vec2 c, double r0, double r1, double a0, double a1);
// Points of an arc from a0 to a1 (either direction), both ends included.
std::vector<Vec2> Arc(Vec2 c, double r, double a0, double a1);

Contour Transformed(const Contour& c, Vec2 origin, double rotation, double scale, Vec2 offset);

}  // namespace Orvane::Shardfit::Art
