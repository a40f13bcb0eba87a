#pragma once
// In-memory model of one dissected board: shared points, edges between them, pieces and the board.
// Points are shared objects so that moving one (grid snapping) moves it in every edge and piece at
// once. All identities are approximate (relative tolerance of one millionth), so nothing here is
// ever a key of a hashed container.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvane/generator/Voronoi.h"

namespace Orvane::Generator {

// Approximate equality of two coordinates: relative tolerance 1e-6, and only a few smallest floats
// around zero.
bool ApproximatelyEqual(float a, float b);

class Point2D {
public:
    Point2D(float x_, float y_) : x(x_), y(y_) {}

    float x;
    float y;

    bool Equals(const Point2D& other) const { return ApproximatelyEqual(x, other.x) && ApproximatelyEqual(y, other.y); }
    // False for no object.
    bool Equals(const Point2D* other) const { return other != nullptr && Equals(*other); }
    bool Equals(const std::shared_ptr<Point2D>& other) const { return Equals(other.get()); }

    // "[x,y]" with the default float text.
    std::string ToString() const;
};

using PointRef = std::shared_ptr<Point2D>;

class Edge2D {
public:
    Edge2D(PointRef p1, PointRef p2, bool isBorderEdge_)
        : point1(std::move(p1)), point2(std::move(p2)), isBorderEdge(isBorderEdge_) {}

    PointRef point1;
    PointRef point2;
    bool isBorderEdge;

    // Same end points in either order, by approximate point equality.
    bool Equals(const Edge2D& other) const;
    bool Equals(const Edge2D* other) const { return other != nullptr && Equals(*other); }
    bool Equals(const std::shared_ptr<Edge2D>& other) const { return Equals(other.get()); }

    bool HasPoint(const Point2D& point) const { return point1->Equals(point) || point2->Equals(point); }
    float Length() const;
};

using EdgeRef = std::shared_ptr<Edge2D>;

class Polygon {
public:
    std::vector<PointRef> points;
    std::vector<EdgeRef> edges;

    void AddEdge(const EdgeRef& edge);
    // The first and the second edge in list order that touch the point; null when there are fewer.
    std::pair<EdgeRef, EdgeRef> GetEdges(const Point2D& point) const;

private:
    void AddPoint(const PointRef& point);
};

using PolygonRef = std::shared_ptr<Polygon>;

class Puzzle {
public:
    std::int32_t gridSize = 0;
    std::vector<PointRef> points;
    std::vector<EdgeRef> edges;
    std::vector<PolygonRef> polygons;
    std::vector<Point2D> gridPoints;
    std::vector<VoronoiSite> fortuneSites;
    std::vector<VoronoiEdge> vEdges;

    void AddEdge(const EdgeRef& edge);
    // First stored point approximately at (x, y), or null.
    PointRef GetPoint(float x, float y) const;
    // Empties all lists; the grid size stays.
    void Clear();

private:
    void AddPoint(const PointRef& point);
};

}  // namespace Orvane::Generator
