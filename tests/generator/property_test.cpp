// Properties over many seeds and sizes: the optimised snapping against its direct form, and every
// generated level against the level check.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "orvane/generator/PuzzleCreator.h"
#include "orvane/generator/PuzzleCreatorWorker.h"
#include "orvane/levels/LevelCheck.h"

namespace {

using Orvane::Shardfit::PuzzleCreatorWorker;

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
            if (PuzzleCreator::TryMovePointToGridPoint(puzzle, *p, e.point)) break;
        }
    }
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
            Puzzle fast = Dissect(pieces, seed);
            Puzzle direct = Dissect(pieces, seed);
            bool fastFailed = false, directFailed = false;
            try {
                PuzzleCreator::SnapPointsToGrid(fast);
            } catch (const std::exception&) {
                fastFailed = true;
            }
            try {
                SnapDirect(direct);
            } catch (const std::exception&) {
                directFailed = true;
            }
            ASSERT_EQ(fastFailed, directFailed) << pieces << " pieces, seed " << seed;
            ASSERT_EQ(fast.points.size(), direct.points.size());
            for (std::size_t i = 0; i < fast.points.size(); ++i) {
                ASSERT_EQ(fast.points[i]->x, direct.points[i]->x) << pieces << " pieces, seed " << seed << ", point " << i;
                ASSERT_EQ(fast.points[i]->y, direct.points[i]->y) << pieces << " pieces, seed " << seed << ", point " << i;
                offGrid += fast.points[i]->x != std::floor(fast.points[i]->x);
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 7 * 40);
    EXPECT_GT(offGrid, 0);  // the sample includes points that no lattice point accepts
}

struct Tally {
    int levels = 0;
    int invalid = 0;
    int failedRuns = 0;
    std::map<std::string, int> kinds;  // levels with at least one problem of the kind
};

Tally GenerateAndCheck(bool withCheck, int levelsPerSize) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / (withCheck ? "shardfit-prop-check" : "shardfit-prop-raw");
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
    fs::remove_all(folder);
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
    std::printf("levels %d, invalid %d, failed runs %d, kinds:%s\n", t.levels, t.invalid, t.failedRuns, summary.c_str());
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
