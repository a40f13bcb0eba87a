/*
 * Checks the worker that turns drawn puzzles into level files, first through its static helpers on
 * small hand-made pieces and then through whole runs in a temporary folder. A run draws a board,
 * clips its pieces into triangles, builds the level text, passes it to a level check if one is
 * set, and writes it. The tests call Run directly, so the worker's error, its written levels and
 * the files on disk can be read as soon as it returns. Seeded random sources and a fixed clock
 * make runs repeatable, which is what lets several tests compare whole files or pin a seed that
 * draws one particular board.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempPath.h"
#include "orvane/generator/PuzzleCreator.h"
#include "orvane/generator/PuzzleCreatorWorker.h"
#include "orvane/levels/LevelCheck.h"

using namespace Orvane::Generator;

namespace {

using Orvane::Generator::PuzzleCreatorWorker;
namespace fs = std::filesystem;

PointRef P(float x, float y) { return std::make_shared<Point2D>(x, y); }

using Flat = std::vector<std::pair<float, float>>;

// Plain float pairs make the comparison exact and dependent on order, so a test fails if the same
// triangles come out in another sequence.
Flat Corners(const std::vector<Point2D>& points) {
    Flat out;
    for (const auto& p : points) out.emplace_back(p.x, p.y);
    return out;
}

// Fills in the points and leaves the edges empty, since ear clipping is tested on the outline
// alone. The caller must give the points in clockwise order.
Polygon WithPoints(const std::vector<PointRef>& points) {
    Polygon polygon;
    polygon.points = points;
    return polygon;
}

TEST(EarClipping, MatchesTheWorkedExamples) {
    struct Case {
        std::vector<PointRef> clockwise;
        Flat triangles;
    };
    // Each expected triangle is a corner, the corner after it and the corner before it; the first
    // of the three is then cut off. In the square, (0,0) goes with (0,1) and (1,0), and the
    // remaining (0,1), (1,1), (1,0) form the last triangle. The second piece has a straight corner
    // at (1,0), which still appears as a triangle corner, so n points give n - 2 triangles: 5
    // points, 3 triangles.
    const Case cases[] = {
        {{P(0, 0), P(0, 1), P(1, 1), P(1, 0)}, {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {{P(0, 0), P(0, 1), P(2, 1), P(2, 0), P(1, 0)},
         {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {2, 1}, {1, 0}, {2, 1}, {2, 0}, {1, 0}}},
        {{P(0, 0), P(1, 2), P(2, 0)}, {{0, 0}, {1, 2}, {2, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Corners(PuzzleCreatorWorker::GetTriangles(WithPoints(c.clockwise))), c.triangles);
    }
}

TEST(EarClipping, APieceWithoutAnEarIsAnError) {
    // Two points cannot form a triangle, and the four points below lie on one line, so no corner
    // there encloses any area. Both must throw rather than return an empty list.
    EXPECT_THROW(PuzzleCreatorWorker::GetTriangles(WithPoints({P(0, 0), P(1, 0)})), Orvane::TracedError);
    EXPECT_THROW(PuzzleCreatorWorker::GetTriangles(WithPoints({P(0, 0), P(1, 0), P(2, 0), P(3, 0)})),
                 Orvane::TracedError);
}

TEST(SetPointsClockwise, ChainsTheEdgesAndReversesCounterclockwisePointsButNotTheEdges) {
    Polygon polygon;
    const PointRef a = P(0, 0), b = P(2, 0), c = P(2, 2), d = P(0, 2);
    // Counterclockwise chain a-b-c-d, given out of order and with one edge reversed.
    const auto ab = std::make_shared<Edge2D>(a, b, false);
    const auto cd = std::make_shared<Edge2D>(c, d, false);
    const auto cb = std::make_shared<Edge2D>(c, b, false);
    const auto da = std::make_shared<Edge2D>(d, a, false);
    // The chain starts with ab and ends at b, so cb comes next although it is listed third. It is
    // turned to run from b to c, and then cd and da follow.
    polygon.edges = {ab, cd, cb, da};
    PuzzleCreatorWorker::SetPointsClockwise(polygon);
    // These vectors hold shared pointers, so equality means the very same edge and point objects,
    // reordered, and not copies with equal coordinates.
    EXPECT_EQ(polygon.edges, (std::vector<EdgeRef>{ab, cb, cd, da}));
    EXPECT_EQ(cb->point1, b);  // swapped to continue the chain, and it stays swapped
    EXPECT_EQ(polygon.points, (std::vector<PointRef>{d, c, b, a}));
    EXPECT_TRUE(PuzzleCreatorWorker::IsClockwise(polygon.points));
}

TEST(SetPointsClockwise, EdgesThatDoNotChainAreAnError) {
    Polygon polygon;
    polygon.edges = {std::make_shared<Edge2D>(P(0, 0), P(1, 0), false),
                     std::make_shared<Edge2D>(P(5, 5), P(6, 5), false)};
    // The first edge ends at (1,0) and the other one touches neither of its ends, so the chain
    // cannot go on.
    EXPECT_THROW(PuzzleCreatorWorker::SetPointsClockwise(polygon), Orvane::TracedError);
}

TEST(Diagnostics, EdgesAndPointsPrintOneLineEach) {
    const PointRef a = P(1, 2), b = P(3.5f, 0);
    EXPECT_EQ(PuzzleCreatorWorker::PrintEdges({std::make_shared<Edge2D>(a, b, false)}), "p1: [1,2], p2: [3.5,0]\n");
    EXPECT_EQ(PuzzleCreatorWorker::PrintPoints({a, b}), "[1,2]\n[3.5,0]\n");
}

// Bounds are the smallest x and y followed by width and height; the points are then stored
// relative to that corner. Here x runs from 1 to 3 and y from 2 to 4, giving [1,2,2,2], and the
// point (3,2) becomes 2,0. With no points the expected minimum is a huge positive number and the
// size a huge negative one, the result of a minimum and maximum that no point has narrowed.
TEST(LevelText, PieceRecordIsBoundsThenLocalTrianglePoints) {
    const std::vector<Point2D> triangles = {{1, 2}, {3, 2}, {1, 4}, {3, 2}, {3, 4}, {1, 4}};
    const std::string text = Orvane::Utilities::ConvertToJsonString(PuzzleCreatorWorker::GetPolygonData(triangles));
    EXPECT_EQ(text, R"({"bounds":[1,2,2,2],"triangle_points":[0,0,2,0,0,2,2,0,2,2,0,2]})");
    EXPECT_EQ(Orvane::Utilities::ConvertToJsonString(PuzzleCreatorWorker::GetPolygonData({})),
              R"({"bounds":[2.147484E+09,2.147484E+09,-4.294967E+09,-4.294967E+09],"triangle_points":[]})");
}

TEST(LevelText, TimestampRoundsToTheNearestMillisecondHalvesToEven) {
    // Halves are exact in a double of this size, so these are true ties: 0.5 goes down to the even
    // 0 and 1.5 up to the even 2.
    EXPECT_EQ(PuzzleCreatorWorker::RoundTimestamp(1700000000000.5), 1700000000000u);
    EXPECT_EQ(PuzzleCreatorWorker::RoundTimestamp(1700000000001.5), 1700000000002u);
    EXPECT_EQ(PuzzleCreatorWorker::RoundTimestamp(1700000000001.4), 1700000000001u);
    Puzzle puzzle;
    puzzle.gridSize = 2;
    // The raw time goes in here, so the rounding is part of building the text and not left to the
    // caller.
    EXPECT_EQ(PuzzleCreatorWorker::CreateLevelFileContents(puzzle, {}, 1700000000001.5),
              R"({"timestamp":1700000000002,"grid_size":2,"polygons":[]})");
}

// A worker run in a fresh folder, synchronously on the test's thread.
struct WorkerRun : ::testing::Test {
    TestSupport::TempFolder temp;  // unique: other test processes may run at the same time
    fs::path folder;
    void SetUp() override {
        folder = fs::path(temp.Path()) / "levels";
        fs::create_directories(folder);
    }

    // Piece counts run from 3 to 6, both included. The clock is fixed because the timestamp is
    // part of the file, and a real one would make equal seeds write different bytes. Calls within
    // one test share the folder, so a later run meets the files of an earlier one.
    std::unique_ptr<PuzzleCreatorWorker> Make(int levels, bool overwrite, std::uint64_t seed = 5) {
        auto w = std::make_unique<PuzzleCreatorWorker>(levels, 3, 6, "P", folder.string(), overwrite,
                                                       std::make_shared<SeededPuzzleRandom>(seed));
        w->SetTimeSource([] { return 1700000000000.0; });
        return w;
    }
    // Directory iteration has no guaranteed order, hence the sort. Subfolders are listed too,
    // which the tests that block a name with a folder rely on.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened reads as an empty string instead of failing here, so tests
    // check the names as well.
    std::string Read(const std::string& name) const {
        std::ifstream in(folder / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(WorkerRun, WithOverwriteNamesAreFixedAndProgressIsLevelsOverTotal) {
    auto w = Make(3, true);
    std::vector<float> progressBeforeEachLevel;
    // The check is called during Run, before the level counts as done, so it sees 0, 1/3 and 2/3.
    // The empty string it returns accepts the draw.
    w->SetLevelCheck([&](const std::string&) {
        progressBeforeEachLevel.push_back(w->Progress());
        return std::string();
    });
    w->Run();
    EXPECT_FALSE(w->error.has_value()) << *w->error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"P.json", "P_1.json", "P_2.json"}));
    EXPECT_EQ(progressBeforeEachLevel, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f}));
    EXPECT_EQ(w->Progress(), 1.0f);
    EXPECT_TRUE(w->Stopped());
    // A second run replaces the files.
    auto again = Make(1, true, 6);
    again->Run();
    // The second run has one level and rewrites P.json alone; P_1.json and P_2.json stay from the
    // first run, so the count is still three.
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(WorkerRun, LevelFilesAreReplacedThroughTheDurableWriterLeavingNoTemporary) {
    // The fixed temporary name of a plain write-and-rename, taken by something else.
    std::filesystem::create_directory(folder / "P.json.tmp");
    std::ofstream(folder / "P_1.json") << "old";
    auto w = Make(2, true);
    w->Run();
    ASSERT_FALSE(w->error.has_value()) << *w->error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"P.json", "P.json.tmp", "P_1.json"}));
    EXPECT_NE(Read("P_1.json"), "old");
    // Finding the text with rfind from position 0 can match only at the very start, so this is a
    // "starts with" test.
    EXPECT_EQ(Read("P.json").rfind("{\"timestamp\":", 0), 0u);
}

TEST_F(WorkerRun, WithoutOverwriteExistingFilesAreKeptAndNamesSkipThem) {
    std::ofstream(folder / "P.json") << "keep";
    std::ofstream(folder / "P_1.json") << "keep too";
    auto w = Make(2, false);
    w->Run();
    EXPECT_EQ(Names(), (std::vector<std::string>{"P.json", "P_1.json", "P_2.json", "P_3.json"}));
    ASSERT_EQ(w->WrittenLevels().size(), 2u);
    EXPECT_EQ(w->WrittenLevels()[0].path, (folder / "P_2.json").string());
    EXPECT_EQ(w->WrittenLevels()[1].path, (folder / "P_3.json").string());
    EXPECT_EQ(Read("P.json"), "keep");
    EXPECT_EQ(Read("P_1.json"), "keep too");
}

TEST_F(WorkerRun, ZeroLevelsStillWritesOneAndStops) {
    auto w = Make(0, true);
    w->Run();
    EXPECT_EQ(Names(), (std::vector<std::string>{"P.json"}));
    // One level done over a total of zero is a float division by zero, which gives infinity.
    EXPECT_TRUE(std::isinf(w->Progress()));
}

TEST_F(WorkerRun, AFailedWriteEndsTheRunKeepsEarlierFilesAndLeavesNoPartialFile) {
    fs::create_directories(folder / "P_1.json");  // the second level's target cannot be written
    auto w = Make(3, true);
    w->Run();
    ASSERT_TRUE(w->error.has_value());
    EXPECT_EQ(w->error->rfind("Cannot write level file " + (folder / "P_1.json").string(), 0), 0u) << *w->error;
    // The error carries trace lines after the message, so the test above compares only its
    // beginning.
    EXPECT_NE(w->error->find("\n  at "), std::string::npos);
    // P_1.json is the folder made above, still in place; a leftover temporary file would show up
    // as an extra name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"P.json", "P_1.json"}));
    EXPECT_EQ(w->WrittenLevels().size(), 1u);
    EXPECT_TRUE(w->Stopped());
}

TEST_F(WorkerRun, ImpossiblePieceCountsEndTheRunWithAnError) {
    // The upper bound of a draw is exclusive, so the count is drawn from min up to max + 1. Here
    // that is 6 to 5, which is refused before any level is written; 5 to 4 below becomes 5 to 5
    // and yields 5.
    auto w = std::make_unique<PuzzleCreatorWorker>(2, 6, 4, "P", folder.string(), true,
                                                   std::make_shared<SeededPuzzleRandom>(1));
    w->Run();
    ASSERT_TRUE(w->error.has_value());
    EXPECT_TRUE(Names().empty());
    // min = max + 1 is the one draw that still works.
    auto edge = std::make_unique<PuzzleCreatorWorker>(1, 5, 4, "Q", folder.string(), true,
                                                      std::make_shared<SeededPuzzleRandom>(1));
    edge->Run();
    EXPECT_FALSE(edge->error.has_value());
    EXPECT_EQ(edge->WrittenLevels().at(0).pieces, 5);
}

TEST_F(WorkerRun, ABoardThatCannotBeClosedIsDrawnAgainFromTheSameSourceWithoutACheck) {
    // Seed 11697 cuts a 5-piece board whose border repair finds no path. With 5 pieces exactly the
    // piece count takes no draw, so the board is the first that CreatePuzzle makes from the seed.
    constexpr std::uint64_t kSeed = 11697;
    SeededPuzzleRandom random(kSeed);
    EXPECT_THROW(PuzzleCreator::CreatePuzzle(5, random), UnclosedBoardError);
    // The call that threw has already used its draws, so this one continues from the same place in
    // the sequence as the worker's second attempt. A change in the number or order of draws would
    // call for another seed.
    Puzzle redrawn = PuzzleCreator::CreatePuzzle(5, random);
    const auto triangles = PuzzleCreatorWorker::GetTriangles(redrawn.polygons);
    const std::string expected = PuzzleCreatorWorker::CreateLevelFileContents(redrawn, triangles, 1700000000000.0);

    PuzzleCreatorWorker w(2, 5, 5, "P", folder.string(), true, std::make_shared<SeededPuzzleRandom>(kSeed));
    w.SetTimeSource([] { return 1700000000000.0; });
    w.Run();
    ASSERT_FALSE(w.error.has_value()) << *w.error;
    ASSERT_EQ(w.WrittenLevels().size(), 2u);
    // Redraws count the discarded attempts, so a level that succeeds on its second draw has 1.
    EXPECT_EQ(w.WrittenLevels()[0].redraws, 1);
    EXPECT_EQ(w.WrittenLevels()[1].redraws, 0);
    EXPECT_EQ(Read("P.json"), expected);
}

TEST_F(WorkerRun, DrawsTheCheckRefusesAreDrawnAgainAndCountedApartFromUnclosedBoards) {
    auto w = Make(2, true);
    std::vector<std::string> seen;
    w->SetLevelCheck([&](const std::string& text) {
        seen.push_back(text);
        // The first level's first two draws are refused.
        return seen.size() <= 2 ? std::string("refused for the test") : std::string();
    });
    w->Run();
    ASSERT_FALSE(w->error.has_value()) << *w->error;
    ASSERT_EQ(w->WrittenLevels().size(), 2u);
    const auto& first = w->WrittenLevels()[0];
    EXPECT_EQ(first.redraws, 2);
    EXPECT_EQ(first.refusedRedraws, 2);
    EXPECT_EQ(first.unclosedRedraws, 0);
    EXPECT_EQ(w->WrittenLevels()[1].redraws, 0);
    ASSERT_EQ(seen.size(), 4u);
    // Draws 0 and 1 are refused, draw 2 becomes the first level and draw 3 the second. The text
    // that was checked must be exactly the text that is written.
    EXPECT_EQ(Read("P.json"), seen[2]);
    EXPECT_EQ(Read("P_1.json"), seen[3]);
}

TEST_F(WorkerRun, APieceTheSnappingLeftSelfIntersectingEndsAnUncheckedRunAndIsDrawnAgainWithTheCheck) {
    // Seed 21 with 12 pieces draws, as its 12th level, a board with a piece whose outline crosses
    // itself: ear clipping finds no clockwise ear in the lobe that runs the other way.
    auto make = [&](const char* prefix) {
        auto w = std::make_unique<PuzzleCreatorWorker>(12, 12, 12, prefix, folder.string(), true,
                                                       std::make_shared<SeededPuzzleRandom>(21));
        w->SetTimeSource([] { return 1700000000000.0; });
        return w;
    };
    auto unchecked = make("U");
    unchecked->Run();
    ASSERT_TRUE(unchecked->error.has_value());
    EXPECT_EQ(unchecked->error->rfind("Piece has no ear to clip", 0), 0u) << *unchecked->error;
    EXPECT_EQ(unchecked->WrittenLevels().size(), 11u);

    // The same seed under another prefix, so its files do not mix with those of the first run.
    auto checked = make("C");
    checked->SetLevelCheck([](const std::string& text) {
        return Orvane::Shardfit::DescribeLevelProblems(Orvane::Shardfit::CheckLevelText(text));
    });
    checked->Run();
    ASSERT_FALSE(checked->error.has_value()) << *checked->error;
    ASSERT_EQ(checked->WrittenLevels().size(), 12u);
    std::int32_t refused = 0;
    for (const auto& level : checked->WrittenLevels()) {
        // A redraw has one of two causes, a refusal or a board that could not be closed, and the
        // two counts must add up to the total.
        EXPECT_EQ(level.redraws, level.refusedRedraws + level.unclosedRedraws);
        refused += level.refusedRedraws;
        EXPECT_TRUE(Orvane::Shardfit::CheckLevelFile(level.path).empty()) << level.path;
    }
    // A lower bound is enough: a redraw takes further numbers from the source, so later boards may
    // differ from those of the unchecked run.
    EXPECT_GE(refused, 1);
}

// Passes a seeded source's draws through and records each one.
class RecordingRandom : public PuzzleRandom {
public:
    struct Draw {
        std::int32_t min, max, value;
    };
    explicit RecordingRandom(std::uint64_t seed) : inner_(seed) {}
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) override {
        // The inner source is asked first, so a draw that throws leaves no record.
        const std::int32_t value = inner_.Range(minInclusive, maxExclusive);
        draws.push_back({minInclusive, maxExclusive, value});
        return value;
    }
    std::vector<Draw> draws;

private:
    SeededPuzzleRandom inner_;
};

TEST_F(WorkerRun, EachLevelDrawsItsPieceCountFirstThenOneDrawPerSite) {
    // The test keeps its own shared pointer to read the recorded draws after the run.
    auto random = std::make_shared<RecordingRandom>(5);
    PuzzleCreatorWorker w(3, 3, 6, "P", folder.string(), true, random);
    w.SetTimeSource([] { return 1700000000000.0; });
    w.Run();
    ASSERT_FALSE(w.error.has_value()) << *w.error;
    ASSERT_EQ(w.WrittenLevels().size(), 3u);
    std::size_t at = 0;
    for (const auto& level : w.WrittenLevels()) {
        ASSERT_LT(at, random->draws.size());
        const auto count = random->draws[at++];
        EXPECT_EQ(count.min, 3);
        EXPECT_EQ(count.max, 7);
        EXPECT_EQ(level.pieces, count.value);
        // One attempt: a draw from the shrinking list of the n * n interior lattice points per site.
        for (std::int32_t id = 0; id < count.value; ++id) {
            ASSERT_LT(at, random->draws.size());
            EXPECT_EQ(random->draws[at].min, 0);
            EXPECT_EQ(random->draws[at].max, count.value * count.value - id);
            ++at;
        }
    }
    // No draws may be left over. This also means that none of the three levels was redrawn, as a
    // second attempt would add draws that the loop does not expect.
    EXPECT_EQ(at, random->draws.size());
}

TEST_F(WorkerRun, TheSameSeedWritesTheSameBytes) {
    auto first = Make(4, true, 77);
    first->Run();
    std::vector<std::string> texts;
    for (const auto& name : Names()) texts.push_back(Read(name));
    auto second = Make(4, true, 77);
    second->Run();
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(Read(Names()[i]), texts[i]);
    auto other = Make(1, true, 78);
    other->Run();
    // The clock is the same in both runs, so the difference must come from the board itself. One
    // level is enough, since only P.json is compared.
    EXPECT_NE(Read("P.json"), texts[0]);
}

}  // namespace
