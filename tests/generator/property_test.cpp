// Properties over many seeds and sizes: the optimised snapping and corner test against their direct
// forms, and every generated level against the level check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>

#include "TempPath.h"
#include "orvane/generator/PuzzleCreator.h"
#include "orvane/generator/PuzzleCreatorWorker.h"
#include "orvane/levels/LevelCheck.h"

using namespace Orvane::Generator;

namespace {

using Orvane::Generator::PuzzleCreatorWorker;

// The move as stated: every corner of every piece, through Polygon::GetEdges and the corner test in
// its plain acos form.
bool MoveDirect(Puzzle& puzzle, Point2D& point, const Point2D& gridPoint) {
    const Point2D old = point;
    point = gridPoint;
    for (const PolygonRef& polygon : puzzle.polygons) {
        for (const PointRef& v : polygon->points) {
            const auto [e1, e2] = polygon->GetEdges(*v);
            if (!e1 || !e2) {
                const std::string text = v->ToString();
                point = old;
                throw std::runtime_error("Vertex " + text + " has fewer than two edges in its piece");
            }
            const Point2D& q1 = v->Equals(*e1->point1) ? *e1->point2 : *e1->point1;
            const Point2D& q2 = v->Equals(*e2->point1) ? *e2->point2 : *e2->point1;
            if (PuzzleCreator::IsRefusedCornerByAngle(q1.x - v->x, q1.y - v->y, q2.x - v->x, q2.y - v->y)) {
                point = old;
                return false;
            }
        }
    }
    return true;
}

// The snapping rule as stated: sort the whole lattice by distance (ties in lattice order) for every
// point, skip a point that already stands on the nearest, else take the first lattice point that
// accepts it.
void SnapDirect(Puzzle& puzzle) {
    struct Entry {
        Point2D point;
        int index;
    };
    std::vector<Entry> lattice;
    int index = 0;
    for (int i = 0; i <= puzzle.gridSize; ++i) {
        for (int j = 0; j <= puzzle.gridSize; ++j) lattice.push_back({Point2D(float(i), float(j)), index++});
    }
    const std::vector<PointRef> points = puzzle.points;
    for (const PointRef& p : points) {
        std::sort(lattice.begin(), lattice.end(), [&](const Entry& a, const Entry& b) {
            return std::make_tuple(PuzzleCreator::GridDistance(*p, a.point), a.index) <
                   std::make_tuple(PuzzleCreator::GridDistance(*p, b.point), b.index);
        });
        if (p->Equals(lattice.front().point)) continue;
        for (const Entry& e : lattice) {
            if (MoveDirect(puzzle, *p, e.point)) break;
        }
    }
}

// Runs both on twin boards and compares every point; both must fail alike, at the same vertex.
template <class Make>
::testing::AssertionResult SnapsAlike(Make make, const std::string& what) {
    Puzzle fast = make();
    Puzzle direct = make();
    std::string fastError = "none", directError = "none";
    try {
        PuzzleCreator::SnapPointsToGrid(fast);
    } catch (const UnclosedBoardError& e) {
        fastError = e.what();
    }
    try {
        SnapDirect(direct);
    } catch (const std::exception& e) {
        directError = e.what();
    }
    if (fastError != directError) {
        return ::testing::AssertionFailure() << what << ": error " << fastError << " instead of " << directError;
    }
    if (fast.points.size() != direct.points.size()) return ::testing::AssertionFailure() << what << ": point count";
    for (std::size_t i = 0; i < fast.points.size(); ++i) {
        if (fast.points[i]->x != direct.points[i]->x || fast.points[i]->y != direct.points[i]->y) {
            return ::testing::AssertionFailure() << what << ", point " << i << ": " << fast.points[i]->ToString()
                                                 << " instead of " << direct.points[i]->ToString();
        }
    }
    return ::testing::AssertionSuccess();
}

Puzzle Dissect(int pieces, std::uint64_t seed) {
    SeededPuzzleRandom random(seed);
    Puzzle puzzle;
    PuzzleCreator::DrawDiagram(puzzle, pieces, random);
    PuzzleCreator::PopulatePolygons(puzzle, puzzle.vEdges);
    PuzzleCreator::ConnectBorderLines(puzzle);
    return puzzle;
}

TEST(SnappingProperty, OptimisedSnappingMovesEveryPointWhereTheDirectRuleDoes) {
    int compared = 0, offGrid = 0;
    for (int pieces : {2, 3, 5, 8, 13, 21, 30}) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            ASSERT_TRUE(SnapsAlike([&] { return Dissect(pieces, seed); },
                                   std::to_string(pieces) + " pieces, seed " + std::to_string(seed)));
            Puzzle snapped = Dissect(pieces, seed);
            try {
                PuzzleCreator::SnapPointsToGrid(snapped);
            } catch (const UnclosedBoardError&) {}
            for (const PointRef& p : snapped.points) offGrid += p->x != std::floor(p->x);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 7 * 40);
    EXPECT_GT(offGrid, 0);  // the sample includes points that no lattice point accepts
}

// Small hand-made boards of the kinds the dissection rarely makes: pieces that share points, edges
// listed in any order (so that a corner may be judged through another vertex's edges when two
// points meet), points within a millionth of each other or of a lattice point, open pieces, and
// corners of 20 degrees or less that no move can mend.
Puzzle RandomBoard(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Puzzle puzzle;
    puzzle.gridSize = uniform(3, 10);
    const float size = float(puzzle.gridSize);
    std::vector<PointRef> pool;
    const int poolSize = uniform(4, 12);
    for (int k = 0; k < poolSize; ++k) {
        float x, y;
        switch (uniform(0, 4)) {
            case 0:  // on the lattice
                x = float(uniform(0, puzzle.gridSize));
                y = float(uniform(0, puzzle.gridSize));
                break;
            case 1:  // halfway
                x = float(uniform(0, 2 * puzzle.gridSize)) / 2;
                y = float(uniform(0, 2 * puzzle.gridSize)) / 2;
                break;
            case 2:  // within a millionth of a point already there
                if (!pool.empty()) {
                    const PointRef& near = pool[std::size_t(uniform(0, int(pool.size()) - 1))];
                    x = std::nextafter(near->x, 1e9f);
                    y = near->y;
                    break;
                }
                [[fallthrough]];
            default:
                x = std::uniform_real_distribution<float>(0, size)(rng);
                y = std::uniform_real_distribution<float>(0, size)(rng);
        }
        pool.push_back(std::make_shared<Point2D>(x, y));
    }
    std::vector<std::pair<PointRef, EdgeRef>> made;  // edges by their first point, to share them
    auto edgeBetween = [&](const PointRef& a, const PointRef& b) {
        for (const auto& [p, e] : made) {
            if ((e->point1 == a && e->point2 == b) || (e->point1 == b && e->point2 == a)) return e;
        }
        auto e = std::make_shared<Edge2D>(a, b, false);
        made.emplace_back(a, e);
        return e;
    };
    const int pieces = uniform(1, 5);
    for (int k = 0; k < pieces; ++k) {
        std::vector<PointRef> outline = pool;
        std::shuffle(outline.begin(), outline.end(), rng);
        outline.resize(std::size_t(std::min<int>(int(pool.size()), uniform(3, 7))));
        std::vector<EdgeRef> edges;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            edges.push_back(edgeBetween(outline[i], outline[(i + 1) % outline.size()]));
        }
        std::shuffle(edges.begin(), edges.end(), rng);
        if (uniform(0, 5) == 0) edges.pop_back();  // an open piece
        auto polygon = std::make_shared<Polygon>();
        for (const EdgeRef& e : edges) polygon->AddEdge(e);
        puzzle.polygons.push_back(polygon);
    }
    puzzle.points = pool;
    std::shuffle(puzzle.points.begin(), puzzle.points.end(), rng);
    return puzzle;
}

TEST(SnappingProperty, HandMadeBoardsSnapAsTheDirectRuleSays) {
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        ASSERT_TRUE(SnapsAlike([&] { return RandomBoard(seed); }, "board " + std::to_string(seed)));
    }
}

TEST(CornerTest, AgreesWithTheAcosFormOnEveryPairOfSmallLatticeVectors) {
    // After snapping, corners are between lattice vectors; every pair up to 12 cells each way.
    constexpr int kReach = 12;
    int refused = 0, total = 0;
    for (int ax = -kReach; ax <= kReach; ++ax) {
        for (int ay = -kReach; ay <= kReach; ++ay) {
            for (int bx = -kReach; bx <= kReach; ++bx) {
                for (int by = -kReach; by <= kReach; ++by) {
                    const bool fast = PuzzleCreator::IsRefusedCorner(float(ax), float(ay), float(bx), float(by));
                    const bool plain =
                        PuzzleCreator::IsRefusedCornerByAngle(float(ax), float(ay), float(bx), float(by));
                    ASSERT_EQ(fast, plain) << ax << "," << ay << " / " << bx << "," << by;
                    refused += fast;
                    ++total;
                }
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, total);
}

TEST(CornerTest, AgreesWithTheAcosFormAt20DegreesItself) {
    // Corners within a few float steps of 20 degrees, where only the float acos can decide: second
    // sides turned from the first by 20 degrees plus or minus up to 2e-6 degrees, on lattice-sized
    // and on fractional first sides, and lattice vectors whose angle is the nearest to 20 degrees
    // for their length up to 1000 cells.
    std::mt19937_64 rng(20);
    std::uniform_real_distribution<double> length(1e-3, 2000), turn(-2e-6, 2e-6), direction(0, 2 * M_PI);
    const double rad = M_PI / 180;
    int refused = 0;
    for (int k = 0; k < 400000; ++k) {
        const double a = direction(rng), angle = (20 + turn(rng)) * rad * (k % 2 ? 1 : -1);
        const double l1 = length(rng), l2 = length(rng);
        const float ax = float(l1 * std::cos(a)), ay = float(l1 * std::sin(a));
        const float bx = float(l2 * std::cos(a + angle)), by = float(l2 * std::sin(a + angle));
        const bool plain = PuzzleCreator::IsRefusedCornerByAngle(ax, ay, bx, by);
        ASSERT_EQ(PuzzleCreator::IsRefusedCorner(ax, ay, bx, by), plain) << ax << "," << ay << " / " << bx << "," << by;
        refused += plain;
    }
    EXPECT_GT(refused, 0);  // both sides of the line are met
    EXPECT_LT(refused, 400000);
    for (int ax = 1; ax <= 1000; ++ax) {
        for (int ay = 0; ay <= 60; ++ay) {
            const double a = std::atan2(ay, ax);
            for (double l : {double(ax), 0.5 * ax, 1.7 * ax}) {
                for (int side : {-1, 1}) {
                    const double bx0 = l * std::cos(a + side * 20 * rad), by0 = l * std::sin(a + side * 20 * rad);
                    for (int dx = -1; dx <= 1; ++dx) {
                        for (int dy = -1; dy <= 1; ++dy) {
                            const float bx = float(std::round(bx0) + dx), by = float(std::round(by0) + dy);
                            ASSERT_EQ(PuzzleCreator::IsRefusedCorner(float(ax), float(ay), bx, by),
                                      PuzzleCreator::IsRefusedCornerByAngle(float(ax), float(ay), bx, by))
                                << ax << "," << ay << " / " << bx << "," << by;
                        }
                    }
                }
            }
        }
    }
}

TEST(CornerTest, AgreesWithTheAcosFormOnShortAndHugeSides) {
    // The exact branch is left to the plain form below a side of 1e-3 and above 1e6.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-9, 9), direction(0, 2 * M_PI);
    for (int k = 0; k < 200000; ++k) {
        const double l1 = std::pow(10.0, exponent(rng)), l2 = std::pow(10.0, exponent(rng));
        const double a = direction(rng), b = k % 3 == 0 ? a + direction(rng) * 1e-3 : direction(rng);
        const float ax = float(l1 * std::cos(a)), ay = float(l1 * std::sin(a));
        const float bx = float(l2 * std::cos(b)), by = float(l2 * std::sin(b));
        ASSERT_EQ(PuzzleCreator::IsRefusedCorner(ax, ay, bx, by), PuzzleCreator::IsRefusedCornerByAngle(ax, ay, bx, by))
            << ax << "," << ay << " / " << bx << "," << by;
    }
}

struct Tally {
    int levels = 0;
    int invalid = 0;
    int failedRuns = 0;
    std::map<std::string, int> kinds;  // levels with at least one problem of the kind
};

Tally GenerateAndCheck(bool withCheck, int levelsPerSize) {
    namespace fs = std::filesystem;
    // Unique to this run: other test processes may generate at the same time.
    const TestSupport::TempFolder temp;
    const fs::path folder = fs::path(temp.Path()) / "levels";
    Tally tally;
    std::uint64_t seed = withCheck ? 1000 : 1;
    for (int pieces : {3, 4, 6, 9, 14, 20, 27, 35}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        PuzzleCreatorWorker worker(levelsPerSize, pieces, pieces, "L", folder.string(), true,
                                   std::make_shared<SeededPuzzleRandom>(seed++));
        worker.SetTimeSource([] { return 1700000000000.0; });
        if (withCheck) {
            worker.SetLevelCheck([](const std::string& text) {
                return Orvane::Shardfit::DescribeLevelProblems(Orvane::Shardfit::CheckLevelText(text));
            });
        }
        worker.Run();
        tally.failedRuns += worker.error.has_value();
        for (const auto& level : worker.WrittenLevels()) {
            ++tally.levels;
            const auto problems = Orvane::Shardfit::CheckLevelFile(level.path);
            tally.invalid += !problems.empty();
            std::set<std::string> kinds;
            for (const auto& p : problems) kinds.insert(p.problem.kind);
            for (const auto& k : kinds) ++tally.kinds[k];
        }
    }
    return tally;
}

TEST(LevelProperty, WithTheCheckEveryWrittenLevelIsValid) {
    const Tally t = GenerateAndCheck(true, 12);
    EXPECT_EQ(t.failedRuns, 0);
    EXPECT_EQ(t.levels, 8 * 12);
    EXPECT_EQ(t.invalid, 0);
}

TEST(LevelProperty, WithoutTheCheckFailuresAreOnlyTheAlgorithmsKnownLimits) {
    const Tally t = GenerateAndCheck(false, 12);
    std::string summary;
    for (const auto& [kind, count] : t.kinds) summary += " " + kind + "=" + std::to_string(count);
    std::printf("levels %d, invalid %d, failed runs %d, kinds:%s\n", t.levels, t.invalid, t.failedRuns,
                summary.c_str());
    RecordProperty("invalid", t.invalid);
    // The writer's format and the tiling of pieces that did snap never break: only off-grid points and
    // the folds that the angle test lets through.
    EXPECT_EQ(t.kinds.count("format"), 0u) << summary;
    EXPECT_EQ(t.kinds.count("outside"), 0u) << summary;
    for (const auto& [kind, count] : t.kinds) {
        EXPECT_TRUE(kind == "off-grid" || kind == "overlap" || kind == "gap" || kind == "outline" ||
                    kind == "orientation" || kind == "corner")
            << kind;
    }
}

}  // namespace
