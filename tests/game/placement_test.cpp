#include "orvane/game/Placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvane::Shardfit {
namespace {

using namespace Placement;

struct Piece {
    int index = 0;
    bool isOnBoard = false;
    Vector2 gridPosition;
};

// A w x h rectangle split along the diagonal from its lower-left to its upper-right corner.
PolygonData Box(float w, float h, Vector2 solution = {}) {
    PolygonData p;
    p.gridBounds = Rect(solution.x, solution.y, w, h);
    p.triangles = {TriangleData({0, 0}, {w, 0}, {w, h}), TriangleData({0, 0}, {w, h}, {0, h})};
    return p;
}

// Piece 0 is the dragged one; piece 1 lies on the board at `at`.
struct Board {
    std::vector<PolygonData> datas;
    std::vector<Piece> pieces;
    Board(PolygonData dragged, PolygonData placed, Vector2 at) : datas{std::move(dragged), std::move(placed)} {
        pieces = {Piece{0, false, {}}, Piece{1, true, at}};
    }
    bool CanPlaceAt(Vector2 g) const { return CanPlaceActivePolygonOnGridAt(datas, pieces, pieces[0], g); }
};

TEST(Placement, RectanglesOverlapNeedsPositiveArea) {
    EXPECT_TRUE(RectanglesOverlap({0, 0}, {2, 2}, {1, 1}, {3, 3}));
    EXPECT_FALSE(RectanglesOverlap({0, 0}, {1, 1}, {1, 0}, {2, 1}));  // shared edge
    EXPECT_FALSE(RectanglesOverlap({0, 0}, {1, 1}, {1, 1}, {2, 2}));  // shared corner
    EXPECT_TRUE(RectanglesOverlap({0, 0}, {4, 4}, {1, 1}, {2, 2}));   // containment
}

TEST(Placement, LinesIntersectOnlyWhenOpenSegmentsCross) {
    struct Case {
        Vector2 a, b, c, d;
        bool crosses;
    };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},    // X
        {{0, 0}, {2, 2}, {2, 2}, {3, 0}, false},   // meet at an end point
        {{0, 0}, {2, 0}, {1, 0}, {1, 2}, false},   // T: end point on the other segment
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, true},   // plus
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false},   // collinear overlap
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false},   // parallel
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, false},   // degenerate: 0/0
        {{0, 0}, {1, 1}, {3, 0}, {4, -1}, false},  // apart
    };
    for (const Case& c : cases) EXPECT_EQ(LinesIntersect(c.a, c.b, c.c, c.d), c.crosses);
}

TEST(Placement, TrianglesOverlapWhenTheirInsidesShareArea) {
    const TriangleData big({0, 0}, {6, 0}, {0, 6});
    struct Case {
        TriangleData other;
        Vector2 offset;  // of `other`; `big` lies at (1, 1)
        bool overlap;
    };
    const Case cases[] = {
        {TriangleData({1, 1}, {2, 1}, {1, 2}), {1, 1}, true},      // wholly inside, no edge crossing
        {big, {1, 1}, true},                                       // coincident
        {TriangleData({0, 6}, {6, 0}, {0, 0}), {1, 1}, true},      // coincident, the other winding
        {TriangleData({0, 0}, {3, 0}, {0, 3}), {1, 1}, true},      // a corner shared, edges along edges
        {TriangleData({2, 0}, {4, 0}, {2, 2}), {1, 1}, true},      // edge on edge, third corner inside
        {TriangleData({2, 2}, {-2, -2}, {10, -2}), {1, 1}, true},  // a corner inside, edges through big's corners
        {TriangleData({6, 0}, {6, 6}, {0, 6}), {1, 1}, false},     // the square's other half: shared diagonal
        {TriangleData({0, 0}, {0, 6}, {-3, 3}), {1, 1}, false},    // shared left edge, outside
        {TriangleData({3, 3}, {6, 3}, {3, 6}), {1, 1}, false},     // a corner on the hypotenuse, outside
        {TriangleData({0, 0}, {1, 0}, {2, 0}), {1, 1}, false},     // no area: lies along the bottom edge
        {TriangleData({0, 0}, {6, 0}, {6, 6}), {1, 1}, true},      // shared bottom edge, diagonals cross
        {TriangleData({-1, 1}, {2, 1}, {-1, 2}), {1, 1}, true},    // pokes in through the left edge
        {TriangleData({0, 0}, {1, 0}, {0, 1}), {0, 0}, false},     // boxes only touch at (1, 1)
        {TriangleData({0, 0}, {2, 0}, {0, 2}), {9, 1}, false},     // boxes apart
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrianglesOverlap(big, c.other, {1, 1}, c.offset), c.overlap) << c.other.ToString();
        EXPECT_EQ(TrianglesOverlap(c.other, big, c.offset, {1, 1}), c.overlap) << "swapped " << c.other.ToString();
    }
    // Offsets shift both triangles: the same pair side by side, then moved into each other.
    const TriangleData unit({0, 0}, {2, 0}, {0, 2});
    EXPECT_FALSE(TrianglesOverlap(unit, unit, {0, 0}, {2, 0}));
    EXPECT_TRUE(TrianglesOverlap(unit, unit, {0, 0}, {1, 0}));
    // For the area test, rounding of fractional coordinates leaves a shared edge a shared edge
    // (the edge test's own bounds are strict in 32-bit floats; level coordinates are whole).
    const Vector2 o{0.3f, 0.7f};
    const Vector2 lower[3] = {Vector2{0.1f, 0.1f} + o, Vector2{2.7f, 0.3f} + o, Vector2{0.3f, 1.9f} + o};
    const Vector2 upper[3] = {Vector2{2.7f, 0.3f} + o, Vector2{2.9f, 2.3f} + o, Vector2{0.3f, 1.9f} + o};
    EXPECT_FALSE(TriangleInteriorsMeet(lower, upper));
    EXPECT_TRUE(TriangleInteriorsMeet(lower, lower));
}

TEST(Placement, PointInTriangleIncludesEdgesButNotCornersEitherWinding) {
    const Vector2 a{0, 0}, b{4, 0}, c{0, 4};
    EXPECT_TRUE(IsPointInTriangle({1, 1}, a, b, c));
    EXPECT_TRUE(IsPointInTriangle({1, 1}, a, c, b));
    EXPECT_TRUE(IsPointInTriangle({2, 0}, a, b, c));  // on an edge
    EXPECT_TRUE(IsPointInTriangle({2, 2}, a, b, c));  // on the hypotenuse
    EXPECT_FALSE(IsPointInTriangle({4, 0}, a, b, c));
    EXPECT_FALSE(IsPointInTriangle({0.000009f, 0}, a, b, c));  // closer than 0.00001 to a corner
    EXPECT_TRUE(IsPointInTriangle({0.00002f, 0.00002f}, a, b, c));
    EXPECT_FALSE(IsPointInTriangle({3, 3}, a, b, c));
    EXPECT_EQ(Sign({1, 1}, a, b), 4.f);
    EXPECT_EQ(Sign({1, 1}, b, a), -4.f);
}

TEST(Placement, TouchingBoxesAreAcceptedWithoutLookingAtTriangles) {
    // The dragged piece's triangles reach far outside its 1 x 1 box; only the box may count.
    PolygonData wild;
    wild.gridBounds = Rect(0, 0, 1, 1);
    wild.triangles = {TriangleData({-5, -5}, {5, 5}, {-5, 5})};
    Board board(wild, Box(1, 1), {1, 0});
    EXPECT_TRUE(board.CanPlaceAt({0, 0}));  // edge
    EXPECT_TRUE(board.CanPlaceAt({0, 1}));  // corner (0,1)-(1,2) meets (1,0)-(2,1) at (1,1)
    // Once the boxes overlap, the triangles decide.
    EXPECT_FALSE(board.CanPlaceAt({0.5f, 0}));
}

TEST(Placement, PiecesOnOrInsideAPlacedPieceCollideThoseSharingEdgesOrCornersFit) {
    struct Case {
        const char* what;
        PolygonData dragged, placed;
        Vector2 placedAt, droppedAt;
        bool fits;
    };
    const Case cases[] = {
        {"exactly on an identical piece", Box(2, 2), Box(2, 2), {3, 3}, {3, 3}, false},
        {"1 x 1 in the lower-left corner of a 2 x 2", Box(1, 1), Box(2, 2), {2, 2}, {2, 2}, false},
        {"1 x 1 in the lower-right corner of a 2 x 2", Box(1, 1), Box(2, 2), {2, 2}, {3, 2}, false},
        {"1 x 1 in the upper-left corner of a 2 x 2", Box(1, 1), Box(2, 2), {2, 2}, {2, 3}, false},
        {"1 x 1 in the upper-right corner of a 2 x 2", Box(1, 1), Box(2, 2), {2, 2}, {3, 3}, false},
        {"2 x 2 over a placed 1 x 1", Box(2, 2), Box(1, 1), {3, 3}, {2, 2}, false},
        {"1 x 1 in the middle of a 3 x 3", Box(1, 1), Box(3, 3), {0, 0}, {1, 1}, false},
        {"full shared edge", Box(1, 1), Box(1, 1), {1, 0}, {0, 0}, true},
        {"T-junction below a longer piece", Box(1, 1), Box(2, 1), {0, 1}, {0, 0}, true},
        {"shared corner", Box(1, 1), Box(1, 1), {1, 1}, {0, 0}, true},
        {"beside a 2 x 2", Box(1, 1), Box(2, 2), {2, 2}, {4, 3}, true},
        {"on top of a 2 x 2", Box(2, 1), Box(2, 2), {2, 2}, {2, 4}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Board(c.dragged, c.placed, c.placedAt).CanPlaceAt(c.droppedAt), c.fits) << c.what;
}

TEST(Placement, TwoTrianglePiecesOfOneSquareFitTogetherButNotOnEachOther) {
    // The square (0,0)-(2,2) cut along its diagonal into two pieces, each one triangle.
    PolygonData lower, upper;
    lower.gridBounds = upper.gridBounds = Rect(0, 0, 2, 2);
    lower.triangles = {TriangleData({0, 0}, {2, 2}, {2, 0})};
    upper.triangles = {TriangleData({0, 0}, {0, 2}, {2, 2})};
    EXPECT_TRUE(Board(lower, upper, {0, 0}).CanPlaceAt({0, 0}));
    EXPECT_TRUE(Board(upper, lower, {0, 0}).CanPlaceAt({0, 0}));
    EXPECT_FALSE(Board(lower, lower, {0, 0}).CanPlaceAt({0, 0}));
    EXPECT_FALSE(Board(upper, lower, {0, 0}).CanPlaceAt({1, 0}));
}

TEST(Placement, CrossedPiecesSharingOneCellCollide) {
    Board cross(Box(2, 1), Box(1, 2), {1, 0});
    EXPECT_FALSE(cross.CanPlaceAt({0, 1}));  // the 2 x 1 over the 1 x 2's upper cell
    EXPECT_FALSE(cross.CanPlaceAt({0, 0}));
    EXPECT_TRUE(cross.CanPlaceAt({2, 0}));
}

TEST(Placement, OnlyOtherPiecesOnTheBoardAreObstacles) {
    std::vector<PolygonData> datas{Box(1, 1), Box(1, 1), Box(1, 1)};
    std::vector<Piece> pieces{{0, true, {5, 5}}, {1, false, {0, 0}}, {2, true, {3, 3}}};
    // The active piece itself (same list position) is skipped even though it lies there; piece 1
    // is in the tray (a hint copy is not in the list at all).
    EXPECT_TRUE(CanPlaceActivePolygonOnGridAt(datas, pieces, pieces[0], Vector2{5, 5}));
    EXPECT_TRUE(CanPlaceActivePolygonOnGridAt(datas, pieces, pieces[0], Vector2{0, 0}));
    EXPECT_FALSE(CanPlaceActivePolygonOnGridAt(datas, pieces, pieces[0], Vector2{2.5f, 2.5f}));
    // The list may hold pointers, as the game area's does.
    std::vector<const Piece*> pointers{&pieces[0], &pieces[1], &pieces[2]};
    EXPECT_FALSE(CanPlaceActivePolygonOnGridAt(datas, pointers, pointers[0], Vector2{2.5f, 2.5f}));
}

// Board 10 x 10 layout units at polygonScale 1 unless given: left = P.x - w/2 + 5.
DragLayout Drag(float centreX, float centreY, float w = 1, float h = 1, float scale = 1, float board = 10) {
    return DragLayout{{centreX, centreY}, {board, board}, {w, h}, scale};
}

TEST(Placement, CandidateCellRoundsHalvesToEven) {
    struct Case {
        float left;  // wanted left / polygonScale
        float column;
    };
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {2.4999f, 2}, {2.5001f, 3}, {0.5f, 0}, {1.5f, 2}};
    for (const Case& c : cases) {
        Vector2 cell;
        // Centre such that the lower-left corner lands at `left` (scale 10: 100 x 100 board).
        float scale = 10;
        ASSERT_TRUE(CandidateGridPosition(Drag(c.left * scale + 5 - 50, 0, 10, 10, scale, 100), cell));
        EXPECT_EQ(cell.x, c.column) << c.left;
    }
}

TEST(Placement, CentreOnRightOrTopEdgeIsOffTheBoardLeftAndBottomAreOn) {
    Vector2 cell;
    EXPECT_FALSE(CandidateGridPosition(Drag(5, 0), cell));
    EXPECT_FALSE(CandidateGridPosition(Drag(0, 5), cell));
    EXPECT_TRUE(CandidateGridPosition(Drag(-5, 0), cell));
    EXPECT_TRUE(CandidateGridPosition(Drag(0, -5), cell));
    EXPECT_TRUE(CandidateGridPosition(Drag(4.999f, 4.999f), cell));
}

TEST(Placement, PieceStickingOutIsClampedIntoTheBoard) {
    Vector2 cell;
    ASSERT_TRUE(CandidateGridPosition(Drag(4.5f, -4.9f, 3, 2), cell));  // right and bottom out
    EXPECT_EQ(cell, Vector2(7, 0));
    ASSERT_TRUE(CandidateGridPosition(Drag(-4.9f, 4.9f, 2, 4), cell));  // left and top out
    EXPECT_EQ(cell, Vector2(0, 6));
    // Wider than the board: a non-negative left becomes the negative W - w.
    ASSERT_TRUE(CandidateGridPosition(Drag(4, 0, 12, 1), cell));
    EXPECT_EQ(cell.x, -2);
    ASSERT_TRUE(CandidateGridPosition(Drag(-4.9f, 0, 12, 1), cell));
    EXPECT_EQ(cell.x, 0);
}

TEST(Placement, FailedDragTestGivesZeroNotTheLastValidCell) {
    // The placed 2 x 1 piece's diagonal crosses the right edge of a 1 x 1 piece at (4, 4).
    std::vector<PolygonData> datas{Box(1, 1), Box(2, 1)};
    std::vector<Piece> pieces{{0, false, {}}, {1, true, {4, 4}}};
    Vector2 out{9, 9};
    EXPECT_TRUE(TryGetValidGridPosition(Drag(-2.5f, -2.5f), datas, pieces, pieces[0], out));
    EXPECT_EQ(out, Vector2(2, 2));
    EXPECT_FALSE(TryGetValidGridPosition(Drag(0, 0), datas, pieces, pieces[0], out));  // onto piece 1
    EXPECT_EQ(out, Vector2(0, 0));
    out = {3, 3};
    EXPECT_FALSE(TryGetValidGridPosition(Drag(5, 5), datas, pieces, pieces[0], out));  // off the board
    EXPECT_EQ(out, Vector2(0, 0));
}

TEST(Placement, SelectionByTouch) {
    std::vector<PolygonData> datas{Box(2, 2), Box(1, 1), Box(1, 1)};
    std::vector<Piece> pieces{{0, true, {0, 0}}, {1, false, {5, 5}}, {2, true, {2, 0}}};
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {0.5f, 1.5f}), 0);
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {1, 1}), 0);   // on the inner edge (diagonal)
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {0, 0}), -1);  // a vertex of both triangles
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {2, 2}), -1);  // vertex shared by both pieces' corner region
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {2.5f, 0.5f}), 2);
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {5.5f, 5.5f}), -1);  // piece 1 is not on the board
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {8, 8}), -1);
    // The shared edge x = 2 belongs to both; the earlier piece wins.
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {2, 0.5f}), 0);
}

TEST(Placement, IndicesOutsideTheLevelNeverCollideOrSelect) {
    std::vector<PolygonData> datas{Box(1, 1)};
    std::vector<Piece> pieces{{0, false, {}}, {7, true, {0, 0}}, {-3, true, {0, 0}}};
    EXPECT_TRUE(CanPlaceActivePolygonOnGridAt(datas, pieces, pieces[0], Vector2{0, 0}));
    EXPECT_EQ(GetSelectedPolygonOnBoard(datas, pieces, {0.5f, 0.5f}), -1);
}

}  // namespace
}  // namespace Orvane::Shardfit
