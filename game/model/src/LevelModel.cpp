/*
 * Builds a triangle together with the bounding box that the overlap tests read, and formats its
 * corners for logs.
 */
#include "orvane/game/LevelModel.h"

#include <algorithm>

#include "orvane/engine/JsonWriter.h"

namespace Orvane::Shardfit {

namespace {
std::string VectorText(Vector2 v) {
    return "(" + Utilities::FormatGeneral(v.x, 7) + ", " + Utilities::FormatGeneral(v.y, 7) + ")";
}
}  // namespace

TriangleData::TriangleData(Vector2 a, Vector2 b, Vector2 c) : p1(a), p2(b), p3(c) {
    float minX = std::min({a.x, b.x, c.x});
    float minY = std::min({a.y, b.y, c.y});
    float maxX = std::max({a.x, b.x, c.x});
    float maxY = std::max({a.y, b.y, c.y});
    // Corners (0, 0), (2, 0), (1, 3) give x 0, y 0, width 2, height 3. Assigning to a corner later
    // does not update the box.
    Bounds = Rect(minX, minY, maxX - minX, maxY - minY);
}

std::string TriangleData::ToString() const {
    return "a:" + VectorText(p1) + " - b:" + VectorText(p2) + " - c:" + VectorText(p3);
}

}  // namespace Orvane::Shardfit
