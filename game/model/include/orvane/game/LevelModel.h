#pragma once
// The pieces of a level as the game's readers give them.

#include <string>
#include <vector>

#include "orvane/engine/Types.h"

namespace Orvane::Shardfit {

// One triangle of a piece, corners piece-local in file order.
struct TriangleData {
    Vector2 p1, p2, p3;
    // Axis-aligned box of the three corners, computed once; the overlap tests use it as a quick reject.
    Rect Bounds;

    TriangleData() = default;
    TriangleData(Vector2 a, Vector2 b, Vector2 c);
    // "a:(x, y) - b:(x, y) - c:(x, y)", for log lines.
    std::string ToString() const;
};

// One piece: its box on the board in the solved position, and its area as triangles.
struct PolygonData {
    Rect gridBounds;
    std::vector<TriangleData> triangles;
};

}  // namespace Orvane::Shardfit
