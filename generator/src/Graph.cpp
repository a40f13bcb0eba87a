/*
 * Keeps boards and pieces as lists of shared points and edges, where adding an edge first lists
 * its endpoints unless an equal point is there, and moving a point shifts every edge that holds
 * it.
 */
#include "orvane/generator/Graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orvane/core/JsonWriter.h"

namespace Orvane::Generator {

bool ApproximatelyEqual(float a, float b) {
    // The tolerance is relative: at 1000 it is about 0.001, so 1000.0005 matches. The denormal
    // floor lets 0 match 0 under the strict comparison below. PointIndex::Reach relies on this
    // width.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

std::string Point2D::ToString() const {
    return "[" + Orvane::Utilities::FormatGeneral(x, 7) + "," + Orvane::Utilities::FormatGeneral(y, 7) + "]";
}

bool Edge2D::Equals(const Edge2D& other) const {
    // Direction is ignored: A-B equals B-A.
    return (point1->Equals(*other.point1) && point2->Equals(*other.point2)) ||
           (point1->Equals(*other.point2) && point2->Equals(*other.point1));
}

float Edge2D::Length() const {
    const float dx = point2->x - point1->x;
    const float dy = point2->y - point1->y;
    return std::sqrt(dx * dx + dy * dy);
}

void Polygon::AddPoint(const PointRef& point) {
    for (const PointRef& p : points) {
        if (p->Equals(*point)) {
            return;
        }
    }
    points.push_back(point);
}

void Polygon::AddEdge(const EdgeRef& edge) {
    AddPoint(edge->point1);
    AddPoint(edge->point2);
    // The edge keeps its own endpoint objects even where AddPoint skipped them as duplicates.
    edges.push_back(edge);
}

// Takes the first two matches in list order and ignores a third; second is null when fewer than
// two match.
std::pair<EdgeRef, EdgeRef> Polygon::GetEdges(const Point2D& point) const {
    EdgeRef first;
    for (const EdgeRef& e : edges) {
        if (e->HasPoint(point)) {
            if (!first) {
                first = e;
            } else {
                return {first, e};
            }
        }
    }
    return {first, nullptr};
}

void Puzzle::AddPoint(const PointRef& point) {
    for (const PointRef& p : points) {
        if (p->Equals(*point)) {
            return;
        }
    }
    points.push_back(point);
}

void Puzzle::AddEdge(const EdgeRef& edge) {
    AddPoint(edge->point1);
    AddPoint(edge->point2);
    edges.push_back(edge);
}

PointRef Puzzle::GetPoint(float x, float y) const {
    for (const PointRef& p : points) {
        if (ApproximatelyEqual(p->x, x) && ApproximatelyEqual(p->y, y)) {
            return p;
        }
    }
    return nullptr;
}

// gridSize stays, since DrawDiagram sets it once before its retries.
void Puzzle::Clear() {
    points.clear();
    edges.clear();
    polygons.clear();
    gridPoints.clear();
    fortuneSites.clear();
    vEdges.clear();
}

}  // namespace Orvane::Generator
