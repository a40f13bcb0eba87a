/*
 * Exercises the step that closes pieces left open at the board's border, from whole repairs down
 * to the single helpers. Most cases build a piece on a 4 x 4 board, run the repair or one walk,
 * and compare the resulting positions with a path worked out by hand. The y axis points up, so
 * clockwise runs up the left side, right along the top, down the right side and back along the
 * bottom. Edges made by the tests are flagged as non-border, which lets the edges added by the
 * repair be told apart afterwards.
 */
#include <gtest/gtest.h>

#include "orvane/core/Worker.h"
#include "orvane/generator/PuzzleCreator.h"

using namespace Orvane::Generator;

namespace {

// Each call makes a new object, so two calls with equal numbers share a position but not an
// identity. Tests that need a shared vertex keep the returned pointer and reuse it.
PointRef P(float x, float y) { return std::make_shared<Point2D>(x, y); }

// A 4 x 4 board whose pieces are open chains of shared points, as the diagram leaves them.
struct Board {
    Puzzle puzzle;
    Board() { puzzle.gridSize = 4; }

    // Joins each point to the next but not the last to the first, so four points give three edges
    // and two loose ends. The same edge object goes into the piece and the puzzle. Writing i + 1 <
    // size, not i < size - 1, keeps an empty list from wrapping the unsigned size.
    PolygonRef Chain(const std::vector<PointRef>& points) {
        auto polygon = std::make_shared<Polygon>();
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            auto e = std::make_shared<Edge2D>(points[i], points[i + 1], false);
            polygon->AddEdge(e);
            puzzle.AddEdge(e);
        }
        puzzle.polygons.push_back(polygon);
        return polygon;
    }
    // Positions of the piece's points, in list order.
    static std::vector<std::pair<float, float>> Positions(const std::vector<PointRef>& points) {
        std::vector<std::pair<float, float>> out;
        for (const auto& p : points) out.emplace_back(p->x, p->y);
        return out;
    }
    // Takes the start of the first border edge, then the end of each one in list order. The result
    // is a true path only if the repair appended its edges head to tail; an edge stored the other
    // way round shows up as a wrong position.
    static std::vector<std::pair<float, float>> BorderPath(const Polygon& polygon) {
        std::vector<std::pair<float, float>> out;
        for (const auto& e : polygon.edges) {
            if (!e->isBorderEdge) continue;
            if (out.empty()) out.emplace_back(e->point1->x, e->point1->y);
            out.emplace_back(e->point2->x, e->point2->y);
        }
        return out;
    }
};

using Path = std::vector<std::pair<float, float>>;

TEST(BorderRepair, EndsOnOneSideGetOneStraightEdge) {
    Board b;
    auto piece = b.Chain({P(1, 0), P(1, 2), P(3, 2), P(3, 0)});
    PuzzleCreator::ConnectBorderLines(b.puzzle);
    EXPECT_EQ(Board::BorderPath(*piece), (Path{{1, 0}, {3, 0}}));
    // The four points are the chain's own.
    EXPECT_EQ(piece->points.size(), 4u);  // no corner
    std::vector<PointRef> open;
    EXPECT_TRUE(PuzzleCreator::IsPolygonClosed(*piece, open));
}

// From (2,4) the clockwise walk follows the top to (4,4), then goes down the right side to (4,2),
// which adds two border edges and one new point.
TEST(BorderRepair, ACornerPieceIsClosedClockwiseThroughItsCorner) {
    Board b;
    auto piece = b.Chain({P(2, 4), P(2, 2), P(4, 2)});
    PuzzleCreator::ConnectBorderLines(b.puzzle);
    EXPECT_EQ(Board::BorderPath(*piece), (Path{{2, 4}, {4, 4}, {4, 2}}));
    EXPECT_EQ(Board::Positions(piece->points).back(), (std::pair<float, float>{4, 4}));
    EXPECT_EQ(b.puzzle.points.size(), 4u);  // the corner joined the puzzle's points too
}

TEST(BorderRepair, AWalkBlockedByAnotherPiecesBorderVertexGoesCounterclockwise) {
    Board b;
    b.Chain({P(0, 3), P(1, 3)});  // another piece with a vertex on the left side above
    auto piece = b.Chain({P(0, 2), P(2, 2), P(2, 0)});
    // Only the other piece is passed as an obstacle. Clockwise from (0,2) leads up the left side
    // into its vertex (0,3), so the path turns back through (0,0) to (2,0).
    const auto path = PuzzleCreator::GetPointPath({b.puzzle.polygons[0]}, piece->points[0], piece->points[2], 4);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(Board::Positions(*path), (Path{{0, 2}, {0, 0}, {2, 0}}));
}

TEST(BorderRepair, ACornerHeldByAnEarlierPieceRefusesEveryWalkThroughIt) {
    Board b;
    auto holder = b.Chain({P(3, 4), P(4, 4), P(4, 3)});
    // The final true asks for the clockwise walk. From (2,4) it would have to pass (3,4) and the
    // corner (4,4), both held by the other piece, to reach (4,2).
    const auto walk = PuzzleCreator::GetPathAlongBorder({holder}, P(2, 4), P(4, 2), 4, true);
    EXPECT_FALSE(walk.has_value());
}

// Clockwise from (1,0) means left along the bottom, up the whole left side and right to (1,4):
// three border edges through two corners.
TEST(BorderRepair, EndsOnOppositeSidesWalkOverTwoCorners) {
    Board b;
    auto piece = b.Chain({P(1, 0), P(1, 4)});
    PuzzleCreator::ConnectBorderLines(b.puzzle);
    EXPECT_EQ(Board::BorderPath(*piece), (Path{{1, 0}, {0, 0}, {0, 4}, {1, 4}}));
}

// The band is two separate lines, so it is built by hand rather than by Chain. Joining (0,1) to
// (0,3) and (4,1) to (4,3) adds two edges to the two present and needs no corner, so the points
// stay at four.
TEST(BorderRepair, FourEndsOnTwoSidesAreClosedByTheSameSideStepAlone) {
    Board b;
    auto band = std::make_shared<Polygon>();
    for (auto e :
         {std::make_shared<Edge2D>(P(0, 1), P(4, 1), false), std::make_shared<Edge2D>(P(0, 3), P(4, 3), false)}) {
        band->AddEdge(e);
        b.puzzle.AddEdge(e);
    }
    b.puzzle.polygons.push_back(band);
    PuzzleCreator::ConnectBorderLines(b.puzzle);
    std::vector<PointRef> open;
    EXPECT_TRUE(PuzzleCreator::IsPolygonClosed(*band, open));
    EXPECT_EQ(band->edges.size(), 4u);
    EXPECT_EQ(band->points.size(), 4u);
}

TEST(BorderRepair, EndsThatPrintAlikeCountAsOnePosition) {
    Polygon polygon;
    polygon.AddEdge(std::make_shared<Edge2D>(P(1.2345678f, 2), P(3, 3), false));
    // Pushed straight into the edge list, past AddEdge, so the second pair of point objects is not
    // merged with the first. The two x values are neighbouring floats, and closedness has to be
    // judged by position, not by object.
    polygon.edges.push_back(std::make_shared<Edge2D>(P(3, 3), P(1.2345679f, 2), false));
    std::vector<PointRef> open;
    EXPECT_TRUE(PuzzleCreator::IsPolygonClosed(polygon, open));
}

TEST(BorderRepair, APairingWithoutPartnerStopsAndLeavesThePieceOpen) {
    // A chain from the left to the bottom side and a lone edge near the top right corner: after the
    // first pair, the last two ends are the two ends of one edge.
    Board b;
    auto piece = std::make_shared<Polygon>();
    // Only x lies off the lattice. It matters for the last check: snapping leaves lattice points
    // alone without testing any vertex, so it needs a point it must try to move.
    const PointRef a = P(0, 1), x = P(1.3f, 1.2f), c = P(1, 0), d = P(4, 3), e = P(3, 4);
    for (auto edge : {std::make_shared<Edge2D>(a, x, false), std::make_shared<Edge2D>(x, c, false),
                      std::make_shared<Edge2D>(d, e, false)}) {
        piece->AddEdge(edge);
        b.puzzle.AddEdge(edge);
    }
    b.puzzle.polygons.push_back(piece);
    std::vector<PointRef> open;
    ASSERT_FALSE(PuzzleCreator::IsPolygonClosed(*piece, open));
    // The loose ends are a, c, d and e; x has two edges and is not among them.
    ASSERT_EQ(open.size(), 4u);
    const auto pairs = PuzzleCreator::GetUnconnectedPointPairs(*piece, open);
    ASSERT_EQ(pairs.size(), 1u);
    // Compares pointers: the pair must hold the piece's own point objects, not copies at the same
    // place.
    EXPECT_EQ(pairs[0].first, a);
    EXPECT_EQ(pairs[0].second, c);
    // The list is consumed by the pairing, so d and e are gone from it although they were never
    // paired.
    EXPECT_TRUE(open.empty());
    // The whole pipeline: the repair ends, the open piece makes the snapping fail with an error.
    PuzzleCreator::ConnectBorderLines(b.puzzle);
    EXPECT_THROW(PuzzleCreator::SnapPointsToGrid(b.puzzle), Orvane::TracedError);
}

TEST(BorderRepair, AWalkToATargetOffTheBorderEndsRefused) {
    Board b;
    auto piece = b.Chain({P(0, 2), P(2, 2)});
    // The target (2,2) is inside the board, so neither direction can meet it. The walk must give
    // up with no value instead of circling the border for ever.
    EXPECT_FALSE(PuzzleCreator::GetPathAlongBorder({}, piece->points[0], piece->points[1], 4, true).has_value());
    EXPECT_FALSE(PuzzleCreator::GetPathAlongBorder({}, piece->points[0], piece->points[1], 4, false).has_value());
    try {
        // Where the walk reports no path by an empty value, connecting the piece turns that into
        // an error naming both ends.
        PuzzleCreator::ConnectPolygon(b.puzzle, piece, piece->points[0], piece->points[1], 4);
        FAIL() << "expected an error";
    } catch (const Orvane::TracedError& error) {
        EXPECT_STREQ(error.what(), "No border path from [0,2] to [2,2]");
    }
    EXPECT_EQ(b.puzzle.polygons.size(), 1u);  // the piece is back in the list
}

TEST(BorderRepair, AWalkFromAPointOffTheBorderIsAnError) {
    // An unreachable target is an ordinary refusal, but a start off the border throws, as there is
    // no side to walk along.
    EXPECT_THROW(PuzzleCreator::GetPathAlongBorder({}, P(2, 2), P(0, 1), 4, true), Orvane::TracedError);
}

struct OnLineCase {
    Point2D point, a, b;
    bool on;
};

TEST(BorderRepair, IsPointOnLineKnowsOnlyAxisParallelSegmentsWithoutTheirEnds) {
    // The reversed segment from (4,4) to (0,4) still contains (2,4), so direction does not matter.
    // (1,1) is refused although it lies on the diagonal, and (1,2) because it is beside the line x
    // = 0.
    const OnLineCase cases[] = {
        {{0, 2}, {0, 0}, {0, 4}, true}, {{0, 0}, {0, 0}, {0, 4}, false}, {{0, 4}, {0, 0}, {0, 4}, false},
        {{2, 4}, {4, 4}, {0, 4}, true}, {{1, 1}, {0, 0}, {2, 2}, false}, {{1, 2}, {0, 0}, {0, 4}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PuzzleCreator::IsPointOnLine(c.point, c.a, c.b), c.on)
            << c.point.ToString() << " on " << c.a.ToString() << "-" << c.b.ToString();
    }
}

TEST(BorderRepair, NextCornersFollowTheWalkingDirection) {
    const auto cw = PuzzleCreator::GetNextCornerClockwise(Point2D(0, 0), 4);
    const auto ccw = PuzzleCreator::GetNextCornerCounterClockwise(Point2D(0, 0), 4);
    ASSERT_TRUE(cw && ccw);
    EXPECT_TRUE(cw->Equals(Point2D(0, 4)));
    EXPECT_TRUE(ccw->Equals(Point2D(4, 0)));
    EXPECT_TRUE(PuzzleCreator::GetNextCornerClockwise(Point2D(4, 4), 4)->Equals(Point2D(4, 0)));
    EXPECT_TRUE(PuzzleCreator::GetNextCornerCounterClockwise(Point2D(4, 4), 4)->Equals(Point2D(0, 4)));
    // A point inside the board has no next corner, which is reported as null in both directions.
    EXPECT_EQ(PuzzleCreator::GetNextCornerClockwise(Point2D(2, 2), 4), nullptr);
    EXPECT_EQ(PuzzleCreator::GetNextCornerCounterClockwise(Point2D(2, 2), 4), nullptr);
}

TEST(BorderRepair, GetPolygonsWithEdgeFindsAtMostTwoPieces) {
    Board b;
    const PointRef s = P(2, 0), t = P(2, 4);
    b.Chain({s, t});
    // The list now holds the same piece three times, so three entries match and the search has to
    // stop at two. The edge asked for is reversed and made of new points, so it matches by
    // position alone.
    b.puzzle.polygons.push_back(b.puzzle.polygons[0]);
    b.puzzle.polygons.push_back(b.puzzle.polygons[0]);
    EXPECT_EQ(PuzzleCreator::GetPolygonsWithEdge(Edge2D(P(2, 4), P(2, 0), false), b.puzzle.polygons).size(), 2u);
}

}  // namespace
