// `render` on levels the check refuses: refused with their first problems, drawn with --force within
// the pixel budget, and pieces off the board named either way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LevelTexts.h"
#include "TempPath.h"
#include "ToolRun.h"

namespace Orvane::Shardfit {
namespace {

using namespace LevelTexts;
using TestSupport::TempFolder;

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RenderBounds, ARefusedLevelIsDrawnOnlyWhenForcedAndThenWithinTheBudget) {
    TempFolder dir;
    const std::string level = dir / "overlap.json", png = dir / "out.png";
    // The stream is a temporary that closes at the end of this statement, so the whole level is on
    // disk before the tool starts.
    std::ofstream(level, std::ios::binary) << HalfBoardPieces(5);
    const ToolRun refused = RunLevels("render '" + level + "' --out '" + png + "' --size 256", dir);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(png));
    // The first problems, then the count and the way round it.
    EXPECT_EQ(Count(refused.err, "render: " + level + ": "), 6u) << refused.err;
    EXPECT_NE(refused.err.find(level + ": polygons[0] overlaps itself"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("`check` refuses it (14 problems); --force draws it anyway"), std::string::npos)
        << refused.err;

    // The refused run left no picture at the same path, so one found now was drawn by this run.
    // The budget is 16 * 256 * 256 = 1048576 pixels. The board's side is 92 % of 256, about 235.5,
    // and half its square about 27735 pixels: 37 triangles take about 1026000, and a 38th would go
    // past the budget.
    const ToolRun forced = RunLevels("render '" + level + "' --out '" + png + "' --size 256 --force", dir);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(std::filesystem::exists(png));
    // 16 boards of 256 x 256 pixels hold 37 triangles of half a board (at 92 % of the picture).
    EXPECT_NE(
        forced.err.find(level +
                        ": the drawing stopped at its budget of 1048576 pixels (16 boards) after 37 of 500 triangles"),
        std::string::npos)
        << forced.err;
}

TEST(RenderBounds, AValidLevelIsDrawnWhollyWithoutABudgetLine) {
    TempFolder dir;
    const std::string level = dir / "dominoes.json", png = dir / "out.png";
    std::ofstream(level, std::ios::binary) << Dominoes(8);
    const ToolRun run = RunLevels("render '" + level + "' --out '" + png + "' --size 64", dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Nothing at all may be printed for a valid level, so a warning of another kind fails here as
    // well.
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(RenderBounds, PiecesOutsideTheGridAreNamedWithTheFileForcedOrNot) {
    TempFolder dir;
    struct Case {
        const char* file;
        std::string text;
    };
    // One second piece starts past the 4 x 4 grid at x = 10; the other starts inside at x = 0 but
    // is 9 cells wide. The first piece fits in both levels, so the line must name polygons[1].
    const Case cases[] = {
        {"x10.json", Level(4, {Rectangle(0, 0, 4, 2), Rectangle(10, 2, 4, 2)})},
        {"wide.json", Level(4, {Rectangle(0, 0, 4, 2), Rectangle(0, 2, 9, 2)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string level = dir / c.file, png = dir / "out.png";
        std::ofstream(level, std::ios::binary) << c.text;
        const std::string line = "render: " + level + ": 1 piece lies outside the 4 x 4 grid (first polygons[1])";
        const ToolRun refused = RunLevels("render '" + level + "' --out '" + png + "' --size 64", dir);
        EXPECT_EQ(refused.exitCode, 1);
        // Exactly one: the line must neither be missing nor be repeated among the problems that
        // explain the refusal.
        EXPECT_EQ(Count(refused.err, line), 1u) << refused.err;
        const ToolRun forced = RunLevels("render '" + level + "' --out '" + png + "' --size 64 --force", dir);
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_EQ(Count(forced.err, line), 1u) << forced.err;
        // Both cases draw to the same path, so the next one starts without this picture.
        std::filesystem::remove(png);
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
