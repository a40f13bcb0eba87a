#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "orvane/core/Worker.h"
#include "orvane/generator/PuzzleCreator.h"

using namespace Orvane::Generator;

namespace {

PointRef P(float x, float y) { return std::make_shared<Point2D>(x, y); }

using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Plays back the given draws and records every range asked for.
class ScriptedRandom : public PuzzleRandom {
public:
    explicit ScriptedRandom(std::vector<std::int32_t> draws) : draws_(std::move(draws)) {}
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) override {
        ranges.emplace_back(minInclusive, maxExclusive);
        return draws_.at(ranges.size() - 1);
    }
    Ranges ranges;

private:
    std::vector<std::int32_t> draws_;
};

// A piece whose closed outline runs through the given points, sharing the point objects.
PolygonRef Closed(Puzzle& puzzle, const std::vector<PointRef>& outline) {
    auto polygon = std::make_shared<Polygon>();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        auto e = std::make_shared<Edge2D>(outline[i], outline[(i + 1) % outline.size()], false);
        polygon->AddEdge(e);
        puzzle.AddEdge(e);
    }
    puzzle.polygons.push_back(polygon);
    return polygon;
}

TEST(CreatePuzzle, TooFewPiecesGiveAnEmptyBoard) {
    for (int pieces : {0, 1}) {
        SeededPuzzleRandom random(3);
        const Puzzle puzzle = PuzzleCreator::CreatePuzzle(pieces, random);
        EXPECT_EQ(puzzle.gridSize, pieces + 1);
        EXPECT_TRUE(puzzle.vEdges.empty());
        EXPECT_TRUE(puzzle.polygons.empty());
        EXPECT_EQ(int(puzzle.fortuneSites.size()), pieces);
    }
    SeededPuzzleRandom random(3);
    const Puzzle one = PuzzleCreator::CreatePuzzle(1, random);
    ASSERT_EQ(one.fortuneSites.size(), 1u);
    EXPECT_EQ(one.fortuneSites[0].x, 1.0);
    EXPECT_EQ(one.fortuneSites[0].y, 1.0);
}

TEST(DrawDiagram, EachSiteTakesTheDrawnCandidateOutOfTheInteriorLatticeInOrder) {
    // Candidates of a 4 x 4 board, by i then j: (1,1) (1,2) (1,3) (2,1) ... (3,3). Drawing 8 takes
    // (3,3); then 0 takes (1,1); then 6 of the seven left is (3,2).
    ScriptedRandom random({8, 0, 6});
    Puzzle puzzle;
    PuzzleCreator::DrawDiagram(puzzle, 3, random);
    EXPECT_EQ(puzzle.gridSize, 4);
    EXPECT_EQ(random.ranges, (Ranges{{0, 9}, {0, 8}, {0, 7}}));
    std::vector<std::tuple<std::int32_t, double, double>> sites;
    for (const VoronoiSite& site : puzzle.fortuneSites) sites.emplace_back(site.id, site.x, site.y);
    EXPECT_EQ(sites, (std::vector<std::tuple<std::int32_t, double, double>>{{0, 3, 3}, {1, 1, 1}, {2, 3, 2}}));
    EXPECT_FALSE(puzzle.vEdges.empty());
}

TEST(DrawDiagram, SitesAreTheDrawnCandidatesOfTheShrinkingListForAnyDraws) {
    // Against the list itself: candidate k is taken out and later ones move up. Draws at both ends
    // of the range and in between, on boards small and large.
    std::mt19937_64 rng(5);
    for (std::int32_t n : {1, 2, 3, 7, 16, 33, 120}) {
        std::vector<std::int32_t> draws;
        std::vector<std::pair<std::int32_t, std::int32_t>> list;
        for (std::int32_t i = 1; i <= n; ++i) {
            for (std::int32_t j = 1; j <= n; ++j) list.emplace_back(i, j);
        }
        std::vector<std::tuple<std::int32_t, double, double>> expected;
        for (std::int32_t id = 0; id < n; ++id) {
            const auto size = std::int32_t(list.size());
            const std::int32_t k = id % 3 == 0 ? size - 1 : id % 3 == 1 ? 0 : std::int32_t(rng() % std::uint64_t(size));
            draws.push_back(k);
            expected.emplace_back(id, list[std::size_t(k)].first, list[std::size_t(k)].second);
            list.erase(list.begin() + k);
        }
        ScriptedRandom random(draws);
        Puzzle puzzle;
        PuzzleCreator::DrawDiagram(puzzle, n, random);
        std::vector<std::tuple<std::int32_t, double, double>> sites;
        for (const VoronoiSite& site : puzzle.fortuneSites) sites.emplace_back(site.id, site.x, site.y);
        EXPECT_EQ(sites, expected) << n << " pieces";
    }
}

TEST(DrawDiagram, ADrawOutsideTheCandidatesDropsTheAttempt) {
    // A source that breaks its range: the attempt fails like any other and the next draws afresh.
    ScriptedRandom random({9, 0, 0, 0});
    Puzzle puzzle;
    PuzzleCreator::DrawDiagram(puzzle, 3, random);
    EXPECT_EQ(random.ranges, (Ranges{{0, 9}, {0, 9}, {0, 8}, {0, 7}}));
    ASSERT_EQ(puzzle.fortuneSites.size(), 3u);
    EXPECT_EQ(puzzle.fortuneSites[2].x, 1.0);
    EXPECT_EQ(puzzle.fortuneSites[2].y, 3.0);
}

TEST(PopulatePolygons, PointsWithinAMillionthAreOneObjectAcrossUnitCells) {
    // 0.99999994 and 1 are equal but fall into different unit cells. (2, 2) is equal to the stored
    // (2.0000004, 2) and to nothing stored before it.
    const auto site = [](std::int32_t id) { return VoronoiSite{id, 0, 0}; };
    const std::vector<VoronoiEdge> edges = {
        {{1, 2}, {3, 2}, site(0), site(1)},
        {{0.99999994, 2.0000002}, {3, 5}, site(1), site(2)},
        {{3, 5}, {2.0000004, 2}, site(2), site(0)},
        {{2, 2}, {3.0000002, 5}, site(0), site(3)},
    };
    Puzzle puzzle;
    PuzzleCreator::PopulatePolygons(puzzle, edges);
    ASSERT_EQ(puzzle.edges.size(), 4u);
    EXPECT_EQ(puzzle.edges[1]->point1, puzzle.edges[0]->point1);  // the (1, 2) object
    EXPECT_EQ(puzzle.edges[1]->point2, puzzle.edges[2]->point1);
    EXPECT_EQ(puzzle.edges[3]->point2, puzzle.edges[1]->point2);
    EXPECT_EQ(puzzle.edges[3]->point1, puzzle.edges[2]->point2);
    EXPECT_EQ(puzzle.points.size(), 4u);
}

TEST(RemovePoints, ALongListKeepsTheFirstOfEachGroupAsTheDirectScanDoes) {
    // Lists long enough for the index: chains of points a millionth apart (equal to their neighbours
    // only), copies across unit-cell borders and near zero.
    std::mt19937_64 rng(9);
    for (int round = 0; round < 50; ++round) {
        std::vector<PointRef> points;
        for (int k = 0; k < 200; ++k) {
            float x = float(rng() % 6), y = float(rng() % 6);
            switch (rng() % 4) {
                case 0: x = std::nextafter(x, -1.0f); break;
                case 1: y = std::nextafter(std::nextafter(y, 9.0f), 9.0f); break;
                case 2: x = x * (1 + 9e-7f * float(rng() % 3)); break;
                default: break;
            }
            points.push_back(P(x, y));
        }
        std::vector<PointRef> expected;
        for (const PointRef& p : points) {
            if (std::none_of(expected.begin(), expected.end(), [&](const PointRef& k) { return k->Equals(*p); })) {
                expected.push_back(p);
            }
        }
        PuzzleCreator::RemovePoints(points);
        EXPECT_EQ(points, expected) << "round " << round;
    }
}

TEST(PopulatePolygons, PiecesComeInFirstSeenSiteOrderAndShareOneEdgeObject) {
    const auto site = [](std::int32_t id) { return VoronoiSite{id, 0, 0}; };  // positions are not read
    const std::vector<VoronoiEdge> edges = {
        {{2, 0}, {2, 1.5}, site(2), site(0)},
        {{2, 1.5}, {2, 1.5}, site(3), site(4)},  // no length: skipped, but its pieces stay
        {{2, 1.5}, {4, 2}, site(1), site(2)},
    };
    Puzzle puzzle;
    PuzzleCreator::PopulatePolygons(puzzle, edges);
    ASSERT_EQ(puzzle.polygons.size(), 5u);  // sites 2, 0, 3, 4, 1
    ASSERT_EQ(puzzle.edges.size(), 2u);
    const EdgeRef first = puzzle.edges[0], second = puzzle.edges[1];
    EXPECT_FALSE(first->isBorderEdge);
    EXPECT_EQ(puzzle.polygons[0]->edges, (std::vector<EdgeRef>{first, second}));
    EXPECT_EQ(puzzle.polygons[1]->edges, (std::vector<EdgeRef>{first}));
    EXPECT_TRUE(puzzle.polygons[2]->edges.empty());
    EXPECT_TRUE(puzzle.polygons[3]->edges.empty());
    EXPECT_EQ(puzzle.polygons[4]->edges, (std::vector<EdgeRef>{second}));
    // The shared vertex is one object in both edges and in the puzzle.
    EXPECT_EQ(first->point2, second->point1);
    EXPECT_EQ(puzzle.points.size(), 3u);
}

TEST(CreatePuzzle, TwoPiecesAreSplitByOneEdgeAndClosedAlongTheBorder) {
    SeededPuzzleRandom random(11);
    Puzzle puzzle = PuzzleCreator::CreatePuzzle(2, random);
    ASSERT_EQ(puzzle.polygons.size(), 2u);
    ASSERT_EQ(puzzle.vEdges.size(), 1u);
    for (const PolygonRef& polygon : puzzle.polygons) {
        std::vector<PointRef> open;
        EXPECT_TRUE(PuzzleCreator::IsPolygonClosed(*polygon, open));
        const auto shared = std::count_if(polygon->edges.begin(), polygon->edges.end(),
                                          [](const EdgeRef& e) { return !e->isBorderEdge; });
        EXPECT_EQ(shared, 1);
    }
    EXPECT_EQ(puzzle.polygons[0]->edges[0], puzzle.polygons[1]->edges[0]);  // one object, both pieces
}

TEST(CreatePuzzle, ANegativeCountGivesAnEmptyBoardWithoutDrawing) {
    // No interior lattice point and no site to draw: the board of count + 1 cells has no pieces.
    for (int pieces : {-1, -2, -7}) {
        ScriptedRandom random({});
        const Puzzle puzzle = PuzzleCreator::CreatePuzzle(pieces, random);
        EXPECT_EQ(puzzle.gridSize, pieces + 1);
        EXPECT_TRUE(random.ranges.empty());
        EXPECT_TRUE(puzzle.fortuneSites.empty());
        EXPECT_TRUE(puzzle.vEdges.empty());
        EXPECT_TRUE(puzzle.polygons.empty());
        EXPECT_TRUE(puzzle.points.empty());
        // The lattice 0 <= i, j <= gridSize: the origin alone for a board of 0 cells, nothing below.
        EXPECT_EQ(puzzle.gridPoints.size(), pieces == -1 ? 1u : 0u);
    }
}

TEST(CreatePuzzle, RefusesACountItCouldNeverDraw) {
    SeededPuzzleRandom random(1);
    EXPECT_THROW(PuzzleCreator::CreatePuzzle(5000, random), Orvane::TracedError);
}

TEST(CreatePuzzle, SameDrawsGiveTheSameBoard) {
    SeededPuzzleRandom a(99), b(99);
    const Puzzle pa = PuzzleCreator::CreatePuzzle(12, a);
    const Puzzle pb = PuzzleCreator::CreatePuzzle(12, b);
    ASSERT_EQ(pa.points.size(), pb.points.size());
    for (std::size_t i = 0; i < pa.points.size(); ++i) {
        EXPECT_EQ(pa.points[i]->x, pb.points[i]->x);
        EXPECT_EQ(pa.points[i]->y, pb.points[i]->y);
    }
}

struct CornerCase {
    float d1x, d1y, d2x, d2y;
    bool refused;
    const char* what;
};

class CornerRefusal : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerRefusal, RefusesNarrowCornersAndCollapsedSides) {
    const CornerCase c = GetParam();
    EXPECT_EQ(PuzzleCreator::IsRefusedCorner(c.d1x, c.d1y, c.d2x, c.d2y), c.refused) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerRefusal,
    ::testing::Values(CornerCase{1, 0, 3, 1, true, "18.4 degrees"}, CornerCase{1, 0, 2, 1, false, "26.6 degrees"},
                      CornerCase{1, 0, 2, 0, true, "same direction"}, CornerCase{0, 0, 1, 0, true, "zero-length side"},
                      CornerCase{1, 0, -1, 0, false, "straight on"}, CornerCase{3, 1, 1, 0, true, "either order"},
                      CornerCase{-1, 0, -3, -1, true, "a notch of 341.6 degrees inside"}));

TEST(TryMovePointToGridPoint, RefusesPuttingAVertexOnItsNeighbourAndRestoresIt) {
    Puzzle puzzle;
    puzzle.gridSize = 4;
    const PointRef a = P(0, 0), b = P(2, 0), c = P(1.4f, 1.6f);
    Closed(puzzle, {a, b, c});
    EXPECT_FALSE(PuzzleCreator::TryMovePointToGridPoint(puzzle, *c, Point2D(2, 0)));
    EXPECT_EQ(c->x, 1.4f);
    EXPECT_EQ(c->y, 1.6f);
    EXPECT_TRUE(PuzzleCreator::TryMovePointToGridPoint(puzzle, *c, Point2D(1, 2)));
    EXPECT_EQ(c->x, 1.0f);
}

TEST(TryMovePointToGridPoint, ASharpCornerAnywhereRefusesEveryMove) {
    Puzzle puzzle;
    puzzle.gridSize = 8;
    Closed(puzzle, {P(0, 0), P(3, 1), P(4, 0)});  // 18.4 degrees at the origin
    const PointRef far = P(6.3f, 6.2f);
    Closed(puzzle, {P(5, 5), P(7, 5), far});
    EXPECT_FALSE(PuzzleCreator::TryMovePointToGridPoint(puzzle, *far, Point2D(6, 6)));
}

TEST(TryMovePointToGridPoint, AVertexWithOneEdgeIsAnError) {
    Puzzle puzzle;
    puzzle.gridSize = 4;
    auto open = std::make_shared<Polygon>();
    open->AddEdge(std::make_shared<Edge2D>(P(0, 0), P(1, 0), false));
    puzzle.polygons.push_back(open);
    Point2D moving(1.2f, 1.3f);
    EXPECT_THROW(PuzzleCreator::TryMovePointToGridPoint(puzzle, moving, Point2D(1, 1)), Orvane::TracedError);
    EXPECT_EQ(moving.x, 1.2f);
}

TEST(SnapPointToGrid, APointOnTheLatticeStaysAndNothingIsTested) {
    Puzzle puzzle;
    puzzle.gridSize = 4;
    auto open = std::make_shared<Polygon>();  // would throw if any vertex were tested
    open->AddEdge(std::make_shared<Edge2D>(P(0, 0), P(1, 0), false));
    puzzle.polygons.push_back(open);
    Point2D onGrid(2, 3);
    EXPECT_NO_THROW(PuzzleCreator::SnapPointToGrid(puzzle, onGrid));
    EXPECT_EQ(onGrid.x, 2.0f);
    EXPECT_EQ(onGrid.y, 3.0f);
}

TEST(SnapPointToGrid, AHalfIntegerVertexTakesOneOfItsFourNearestLatticePoints) {
    // (1,2), (1,3), (2,2) and (2,3) are equally near. The two on x = 1 flatten the triangle (its
    // corners at (1,0) and (1,4) close to nothing), so one of the other two must be taken, not a
    // farther lattice point.
    Puzzle puzzle;
    puzzle.gridSize = 5;
    const PointRef v = P(1.5f, 2.5f);
    Closed(puzzle, {P(1, 0), v, P(1, 4)});
    PuzzleCreator::SnapPointToGrid(puzzle, *v);
    const bool nearest = (v->x == 2 && v->y == 2) || (v->x == 2 && v->y == 3);
    EXPECT_TRUE(nearest) << v->ToString();
}

TEST(SnapPointToGrid, APointNoLatticePointAcceptsStaysWhereItIs) {
    Puzzle puzzle;
    puzzle.gridSize = 3;
    Closed(puzzle, {P(0, 0), P(3, 1), P(3, 0)});  // a sharp corner that no move can mend
    const PointRef v = P(1.5f, 2.5f);
    Closed(puzzle, {P(0, 3), v, P(1, 3)});
    PuzzleCreator::SnapPointToGrid(puzzle, *v);
    EXPECT_EQ(v->x, 1.5f);
    EXPECT_EQ(v->y, 2.5f);
}

TEST(SnapPointToGrid, PiecesAreJudgedInOrderSoAnOpenPieceBeforeASharpOneEndsTheRun) {
    // A piece with an 18.4 degree corner refuses every move of a point it does not hold. The open
    // piece that holds the point is judged first when it comes first: its vertex with one edge ends
    // the run at the first try, named at the lattice point tried. When it comes second, the sharp
    // piece refuses first and the point just stays.
    for (bool openFirst : {true, false}) {
        Puzzle puzzle;
        puzzle.gridSize = 8;
        const PointRef moving = P(5.2f, 5.1f);
        auto open = std::make_shared<Polygon>();
        open->AddEdge(std::make_shared<Edge2D>(moving, P(7, 7), false));
        open->AddEdge(std::make_shared<Edge2D>(P(7, 7), P(7, 5), false));
        auto sharp = std::make_shared<Polygon>();
        const PointRef a = P(0, 0), b = P(3, 1), c = P(4, 0);
        for (const auto& [p, q] : {std::pair{a, b}, {b, c}, {c, a}})
            sharp->AddEdge(std::make_shared<Edge2D>(p, q, false));
        puzzle.polygons = openFirst ? std::vector<PolygonRef>{open, sharp} : std::vector<PolygonRef>{sharp, open};
        if (openFirst) {
            try {
                PuzzleCreator::SnapPointToGrid(puzzle, *moving);
                ADD_FAILURE() << "no error";
            } catch (const UnclosedBoardError& e) {
                EXPECT_STREQ(e.what(), "Vertex [5,5] has fewer than two edges in its piece");
            }
        } else {
            EXPECT_NO_THROW(PuzzleCreator::SnapPointToGrid(puzzle, *moving));
        }
        EXPECT_EQ(moving->x, 5.2f);
        EXPECT_EQ(moving->y, 5.1f);
    }
}

TEST(RemovePoints, LeavesNoDuplicatePointAndNoZeroLengthEdge) {
    Puzzle puzzle;
    const PointRef a = P(1, 1), a2 = P(1, 1), a3 = P(1.0000001f, 1), b = P(2, 2);
    puzzle.points = {a, a2, a3, b, P(2, 2)};
    const auto keep = std::make_shared<Edge2D>(a, b, false);
    const auto collapsed = std::make_shared<Edge2D>(a2, a3, false);
    puzzle.edges = {collapsed, keep, std::make_shared<Edge2D>(b, P(2, 2), false)};
    auto polygon = std::make_shared<Polygon>();
    polygon->points = puzzle.points;
    polygon->edges = puzzle.edges;
    puzzle.polygons.push_back(polygon);
    PuzzleCreator::RemovePoints(puzzle);
    EXPECT_EQ(puzzle.points, (std::vector<PointRef>{a, b}));
    EXPECT_EQ(puzzle.edges, (std::vector<EdgeRef>{keep}));
    EXPECT_EQ(polygon->points, (std::vector<PointRef>{a, b}));
    EXPECT_EQ(polygon->edges, (std::vector<EdgeRef>{keep}));
}

}  // namespace
