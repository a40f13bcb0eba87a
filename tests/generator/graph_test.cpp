/*
 * Checks the geometry types the generator builds on: approximate float equality, points and edges
 * compared through it, and the puzzle and piece containers that use it to merge points. The
 * recurring theme is position against identity: two objects may count as equal while remaining
 * separate, and the tests pin down which object each container keeps.
 */
#include "orvane/generator/Graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Orvane::Generator;

namespace {

PointRef P(float x, float y) { return std::make_shared<Point2D>(x, y); }

struct EqualityCase {
    float a;
    float b;
    bool equal;
};

class ApproximateEquality : public ::testing::TestWithParam<EqualityCase> {};

// Both orders are tried because a tolerance scaled by only one of the operands could give
// different answers when they are swapped.
TEST_P(ApproximateEquality, IsRelativeAwayFromZeroAndAlmostExactAtZero) {
    const EqualityCase c = GetParam();
    EXPECT_EQ(ApproximatelyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(ApproximatelyEqual(c.b, c.a), c.equal) << "symmetric";
}

// The tolerance is about a millionth of the value: at 1000 a gap of 0.0005 passes and 0.002 does
// not. Since it shrinks with the value, even 1e-40 differs from zero.
INSTANTIATE_TEST_SUITE_P(Cases, ApproximateEquality,
                         ::testing::Values(EqualityCase{1000.0f, 1000.0005f, true},
                                           EqualityCase{1000.0f, 1000.002f, false}, EqualityCase{0.0f, 1e-40f, false},
                                           EqualityCase{0.0f, 0.0f, true}, EqualityCase{-3.0f, 3.0f, false},
                                           EqualityCase{7.0f, 7.000001f, true}));

TEST(Point2D, EqualsNoObjectIsFalseAndTextIsBracketed) {
    const Point2D p(3, 2.5f);
    // The cast picks the raw pointer overload; a bare nullptr would also convert to a PointRef.
    EXPECT_FALSE(p.Equals(static_cast<const Point2D*>(nullptr)));
    EXPECT_FALSE(p.Equals(PointRef()));
    EXPECT_TRUE(p.Equals(Point2D(3, 2.5f)));
    EXPECT_EQ(p.ToString(), "[3,2.5]");
}

TEST(Edge2D, EqualityIgnoresDirectionAndObjectIdentity) {
    const Edge2D ab(P(1, 2), P(3, 4), false);
    // The border flag differs here as well, so it takes no part in equality.
    EXPECT_TRUE(ab.Equals(Edge2D(P(3, 4), P(1, 2), true)));
    EXPECT_TRUE(ab.Equals(Edge2D(P(1.0000005f, 2), P(3, 4.000001f), false)));
    EXPECT_FALSE(ab.Equals(Edge2D(P(1, 2), P(3, 5), false)));
    EXPECT_FALSE(ab.Equals(static_cast<const Edge2D*>(nullptr)));
    EXPECT_FLOAT_EQ(ab.Length(), std::sqrt(8.0f));
}

TEST(Puzzle, AddEdgeKeepsTheStoredPointButTheEdgeKeepsTheCallersObject) {
    Puzzle puzzle;
    const PointRef a = P(1, 1), b = P(2, 1);
    puzzle.AddEdge(std::make_shared<Edge2D>(a, b, false));
    const PointRef nearA = P(1.0000001f, 1);
    const PointRef c = P(5, 5);
    const auto edge = std::make_shared<Edge2D>(nearA, c, false);
    puzzle.AddEdge(edge);
    ASSERT_EQ(puzzle.points.size(), 3u);
    EXPECT_EQ(puzzle.points[0], a);
    EXPECT_EQ(puzzle.points[2], c);
    // After the merge the edge's first point is not an object in puzzle.points. Code that looks up
    // edge ends there must compare positions, not pointers.
    EXPECT_EQ(edge->point1, nearA);
    EXPECT_EQ(puzzle.edges.size(), 2u);
    // The lookup uses the same tolerance and returns the stored object; 1.5 is near no stored
    // point and gives null.
    EXPECT_EQ(puzzle.GetPoint(1.0000002f, 1.0f), a);
    EXPECT_EQ(puzzle.GetPoint(1.5f, 1.0f), nullptr);
}

TEST(Puzzle, GetPointOnAnEmptyPuzzleIsNone) { EXPECT_EQ(Puzzle().GetPoint(0, 0), nullptr); }

// Three edges touch (0,0): e1, e3 and e4. The search returns e1 and e3, matching e3 by position
// although its end is another object, and never reports e4. With a single touching edge the second
// result is null, so callers have to check it.
TEST(Polygon, GetEdgesGivesTheFirstTwoTouchingEdgesInListOrder) {
    Polygon polygon;
    const PointRef hub = P(0, 0);
    const auto e1 = std::make_shared<Edge2D>(hub, P(1, 0), false);
    const auto e2 = std::make_shared<Edge2D>(P(0, 1), P(5, 5), false);
    const auto e3 = std::make_shared<Edge2D>(P(0, 1), P(0, 0), false);  // a copy of hub's position
    const auto e4 = std::make_shared<Edge2D>(hub, P(-1, 0), false);
    for (const auto& e : {e1, e2, e3, e4}) polygon.AddEdge(e);
    const auto [first, second] = polygon.GetEdges(Point2D(0, 0));
    EXPECT_EQ(first, e1);
    EXPECT_EQ(second, e3);
    const auto [only, none] = polygon.GetEdges(Point2D(5, 5));
    EXPECT_EQ(only, e2);
    EXPECT_EQ(none, nullptr);
    // AddEdge did not add the second object at (0,0).
    EXPECT_EQ(std::count_if(polygon.points.begin(), polygon.points.end(),
                            [](const PointRef& p) { return p->x == 0 && p->y == 0; }),
              1);
}

}  // namespace
