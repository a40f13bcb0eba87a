#pragma once
// Placement tests of the play board, in grid units, 32-bit float arithmetic throughout.
//
// The game area keeps one entry per piece (index, on-board flag, grid position) and the level's
// PolygonData list; these functions take both and allocate nothing. A piece entry is any type with
// the members `index` (int), `isOnBoard` (bool) and `gridPosition` (Vector2), held by value or by
// pointer in the list.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "orvane/engine/Types.h"
#include "orvane/game/LevelModel.h"

namespace Orvane::Shardfit::Placement {

// The layout facts of one drag, in board-local layout units (origin at the board's centre).
struct DragLayout {
    Vector2 pieceCentre;     // the dragged piece's pivot (its centre)
    Vector2 boardSize;       // W, H
    Vector2 pieceSize;       // w, h: the piece's own rectangle (gridBounds size * polygonScale)
    float polygonScale = 1;  // layout units per grid unit
};

// True exactly when the boxes overlap with positive area (all four comparisons strict).
inline bool RectanglesOverlap(Vector2 sq1Min, Vector2 sq1Max, Vector2 sq2Min, Vector2 sq2Max) {
    return sq1Min.x < sq2Max.x && sq1Max.x > sq2Min.x && sq1Min.y < sq2Max.y && sq1Max.y > sq2Min.y;
}

// The open segments l1a-l1b and l2a-l2b cross. Meeting at an end point, an end point on the other
// segment and parallel or collinear segments are no crossing.
inline bool LinesIntersect(Vector2 l1a, Vector2 l1b, Vector2 l2a, Vector2 l2b) {
    float d = (l1b.x - l1a.x) * (l2b.y - l2a.y) - (l1b.y - l1a.y) * (l2b.x - l2a.x);
    float r = ((l1a.y - l2a.y) * (l2b.x - l2a.x) - (l1a.x - l2a.x) * (l2b.y - l2a.y)) / d;
    if (!(r > 0 && r < 1)) return false;  // also false for the NaN and infinities of d == 0
    float s = ((l1b.x - l1a.x) * (l1a.y - l2a.y) - (l1b.y - l1a.y) * (l1a.x - l2a.x)) / d;
    return s > 0 && s < 1;
}

inline float Sign(Vector2 p1, Vector2 p2, Vector2 p3);

// Squared distance below which two points are the same (0.00001 squared, in 32-bit floats).
inline constexpr float kCoincideSquared = 9.99999944e-11f;

// Whether the interiors of two triangles share area, by separating lines: they do not exactly when
// the line through some edge of one has all three corners of the other on its outer side or on it.
// This catches what crossing edges cannot: one triangle inside the other, coincident triangles,
// and a corner inside with the edges on edges. Shared edges and corners leave the interiors apart.
// A corner closer to an edge's line than 0.00001 counts as on it, so that the rounding of
// non-integer coordinates does not turn a shared edge into an overlap. A triangle without area
// shares none.
inline bool TriangleInteriorsMeet(const Vector2 (&t1)[3], const Vector2 (&t2)[3]) {
    auto winding = [](const Vector2(&t)[3]) {
        const float area = Sign(t[0], t[1], t[2]);
        return area > 0 ? 1.f : (area < 0 ? -1.f : 0.f);
    };
    const float w1 = winding(t1), w2 = winding(t2);
    if (w1 == 0 || w2 == 0) return false;
    // Some edge of `t` has every corner of `other` outside it or on its line.
    auto separates = [](const Vector2(&t)[3], float w, const Vector2(&other)[3]) {
        for (int e = 0; e < 3; ++e) {
            const Vector2 a = t[e], b = t[(e + 1) % 3];
            const Vector2 edge = b - a;
            const float lengthSquared = edge.x * edge.x + edge.y * edge.y;
            bool allOutside = true;
            for (const Vector2& q : other) {
                // Positive on the inner side of the edge, whichever the winding.
                const float side = w * Sign(b, q, a);
                if (side > 0 && side * side > kCoincideSquared * lengthSquared) {
                    allOutside = false;
                    break;
                }
            }
            if (allOutside) return true;
        }
        return false;
    };
    return !separates(t1, w1, t2) && !separates(t2, w2, t1);
}

// Box rejection, then the nine edge pairs in fixed order, then whether the interiors share area
// without a crossing edge (nested, coincident, a corner inside). Edge-sharing triangles do not
// overlap.
inline bool TrianglesOverlap(const TriangleData& triangle1, const TriangleData& triangle2, Vector2 tri1Offset,
                             Vector2 tri2Offset) {
    const Rect& b1 = triangle1.Bounds;
    const Rect& b2 = triangle2.Bounds;
    float b1Left = b1.x + tri1Offset.x, b1Right = b1.x + tri1Offset.x + b1.width;
    float b1Bottom = b1.y + tri1Offset.y, b1Top = b1.y + tri1Offset.y + b1.height;
    float b2Left = b2.x + tri2Offset.x, b2Right = b2.x + tri2Offset.x + b2.width;
    float b2Bottom = b2.y + tri2Offset.y, b2Top = b2.y + tri2Offset.y + b2.height;
    if (b1Right <= b2Left || b1Left >= b2Right || b1Top <= b2Bottom || b1Bottom >= b2Top) return false;

    Vector2 a1 = triangle1.p1 + tri1Offset, bb1 = triangle1.p2 + tri1Offset, c1 = triangle1.p3 + tri1Offset;
    Vector2 a2 = triangle2.p1 + tri2Offset, bb2 = triangle2.p2 + tri2Offset, c2 = triangle2.p3 + tri2Offset;
    if (LinesIntersect(a1, bb1, a2, bb2) || LinesIntersect(a1, bb1, a2, c2) || LinesIntersect(a1, bb1, bb2, c2) ||
        LinesIntersect(a1, c1, a2, bb2) || LinesIntersect(a1, c1, a2, c2) || LinesIntersect(a1, c1, bb2, c2) ||
        LinesIntersect(bb1, c1, a2, bb2) || LinesIntersect(bb1, c1, a2, c2) || LinesIntersect(bb1, c1, bb2, c2))
        return true;
    const Vector2 first[3] = {a1, bb1, c1}, second[3] = {a2, bb2, c2};
    return TriangleInteriorsMeet(first, second);
}

inline float Sign(Vector2 p1, Vector2 p2, Vector2 p3) {
    return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
}

// Inside or on an edge, either winding; a point on a corner is not inside.
inline bool IsPointInTriangle(Vector2 point, Vector2 triPoint1, Vector2 triPoint2, Vector2 triPoint3) {
    auto coincide = [](Vector2 a, Vector2 b) {
        Vector2 d = a - b;
        return d.x * d.x + d.y * d.y < kCoincideSquared;
    };
    if (coincide(point, triPoint1) || coincide(point, triPoint2) || coincide(point, triPoint3)) return false;
    float d1 = Sign(point, triPoint1, triPoint2);
    float d2 = Sign(point, triPoint2, triPoint3);
    float d3 = Sign(point, triPoint3, triPoint1);
    bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
    bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(hasNegative && hasPositive);
}

namespace detail {
template <class T>
const auto& Ref(const T& entry) {
    if constexpr (std::is_pointer_v<T>)
        return *entry;
    else if constexpr (requires { entry.get(); })
        return *entry.get();
    else
        return entry;
}
// The piece data of an entry, or none when its index is outside the level's list.
inline const PolygonData* DataAt(const std::vector<PolygonData>& polygonDatas, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= polygonDatas.size()) return nullptr;
    return &polygonDatas[static_cast<std::size_t>(index)];
}
}  // namespace detail

// The two pieces collide when the first lies at pObj1GridPos and the second at its own grid position.
template <class Piece>
bool CheckPolygonsOverlap(const std::vector<PolygonData>& polygonDatas, const Piece& polygonObject1,
                          const Piece& polygonObject2, Vector2 pObj1GridPos) {
    const PolygonData* a = detail::DataAt(polygonDatas, detail::Ref(polygonObject1).index);
    const PolygonData* b = detail::DataAt(polygonDatas, detail::Ref(polygonObject2).index);
    if (!a || !b) return false;
    Vector2 pos1 = pObj1GridPos;
    Vector2 pos2 = detail::Ref(polygonObject2).gridPosition;
    if (!RectanglesOverlap(pos1, pos1 + a->gridBounds.size(), pos2, pos2 + b->gridBounds.size())) return false;
    for (const TriangleData& t1 : a->triangles)
        for (const TriangleData& t2 : b->triangles)
            if (TrianglesOverlap(t1, t2, pos1, pos2)) return true;
    return false;
}

// The active piece may lie at g: no other piece on the board collides with it there.
template <class Pieces, class Piece>
bool CanPlaceActivePolygonOnGridAt(const std::vector<PolygonData>& polygonDatas, const Pieces& polygonObjects,
                                   const Piece& activePolygonObject, Vector2 g) {
    int activeIndex = detail::Ref(activePolygonObject).index;
    int position = 0;
    for (const auto& entry : polygonObjects) {
        int here = position++;
        if (here == activeIndex) continue;
        if (!detail::Ref(entry).isOnBoard) continue;
        if (CheckPolygonsOverlap(polygonDatas, activePolygonObject, entry, g)) return false;
    }
    return true;
}

// The one layout-dependent step: the candidate cell of the dragged piece's lower-left corner,
// clamped into the board and rounded half to even. False when the centre is off the board
// (left and bottom edges belong to it, right and top do not).
inline bool CandidateGridPosition(const DragLayout& layout, Vector2& cell) {
    float halfW = layout.boardSize.x / 2, halfH = layout.boardSize.y / 2;
    Vector2 p = layout.pieceCentre;
    if (!(p.x >= -halfW && p.x < halfW && p.y >= -halfH && p.y < halfH)) return false;
    float left = p.x - layout.pieceSize.x / 2 + halfW;
    float bottom = p.y - layout.pieceSize.y / 2 + halfH;
    if (left < 0)
        left = 0;
    else if (left > layout.boardSize.x - layout.pieceSize.x)
        left = layout.boardSize.x - layout.pieceSize.x;
    if (bottom < 0)
        bottom = 0;
    else if (bottom > layout.boardSize.y - layout.pieceSize.y)
        bottom = layout.boardSize.y - layout.pieceSize.y;
    cell = Vector2(RoundHalfEven(left / layout.polygonScale), RoundHalfEven(bottom / layout.polygonScale));
    return true;
}

// The drag test: the candidate cell, if the active piece may lie there. On failure gridPosition is (0, 0).
template <class Pieces, class Piece>
bool TryGetValidGridPosition(const DragLayout& layout, const std::vector<PolygonData>& polygonDatas,
                             const Pieces& polygonObjects, const Piece& activePolygonObject, Vector2& gridPosition) {
    Vector2 cell;
    if (CandidateGridPosition(layout, cell) &&
        CanPlaceActivePolygonOnGridAt(polygonDatas, polygonObjects, activePolygonObject, cell)) {
        gridPosition = cell;
        return true;
    }
    gridPosition = Vector2(0, 0);
    return false;
}

// The placed piece under a board point: the first in list order with a triangle holding it.
// Returns the entry's position in the list, or -1.
template <class Pieces>
int GetSelectedPolygonOnBoard(const std::vector<PolygonData>& polygonDatas, const Pieces& polygonObjects,
                              Vector2 gridPosition) {
    int position = 0;
    for (const auto& entry : polygonObjects) {
        int here = position++;
        const auto& piece = detail::Ref(entry);
        if (!piece.isOnBoard) continue;
        const PolygonData* data = detail::DataAt(polygonDatas, piece.index);
        if (!data) continue;
        Vector2 g = piece.gridPosition;
        for (const TriangleData& t : data->triangles)
            if (IsPointInTriangle(gridPosition, t.p1 + g, t.p2 + g, t.p3 + g)) return here;
    }
    return -1;
}

}  // namespace Orvane::Shardfit::Placement
