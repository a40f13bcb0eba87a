// The level check of the tools on any text: no crash, a bounded report, the limits-only check in
// line with the full one, and a level that passes is one the game reads as a tiling of its board.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "LevelCheckProperties.h"
#include "orvane/game/LevelParse.h"
#include "orvane/levels/LevelCheck.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

namespace {

// A level without problems, as the game reads it: pieces on the board whose triangles cover it.
void CheckPassedLevel(std::string_view text) {
    LevelParse::Parsed level;
    Fuzz::Require(LevelParse::ParseGeneric(text, level) && level.onGrid,
                  "the game reads a level that passes the check");
    Fuzz::Require(level.gridSize >= 1 && !level.polygons.empty(), "a level that passes has a board and pieces");
    const double grid = level.gridSize;
    double area = 0;
    for (const PolygonData& piece : level.polygons) {
        Fuzz::Require(!piece.triangles.empty(), "every piece of a level that passes has triangles");
        const Vector2 at = piece.gridBounds.min();
        for (const TriangleData& t : piece.triangles) {
            for (Vector2 p : {t.p1, t.p2, t.p3}) {
                const double x = double(at.x) + p.x, y = double(at.y) + p.y;
                Fuzz::Require(x >= 0 && x <= grid && y >= 0 && y <= grid,
                              "every corner of a level that passes is on the board");
            }
            // Coordinates are whole numbers up to the grid limit: the area is exact in doubles.
            area += std::abs((double(t.p2.x) - t.p1.x) * (double(t.p3.y) - t.p1.y) -
                             (double(t.p3.x) - t.p1.x) * (double(t.p2.y) - t.p1.y)) /
                    2;
        }
    }
    Fuzz::Require(area == grid * grid, "the pieces of a level that passes cover the board's area");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    // Both checks from one reading of the text (the same functions as CheckLevelText and
    // CheckLevelLimits run, after one parse instead of two).
    const auto [problems, limits] = CheckLevelTextAndLimits(text);
    Fuzz::CheckReport(problems);
    if (problems.empty()) CheckPassedLevel(text);

    Fuzz::CheckReport(limits);
    for (const LevelProblem& p : limits)
        Fuzz::Require(p.kind == "limit" || p.kind == "more", "the limits check reports only limits");
    Fuzz::Require(limits.empty() || !problems.empty(), "a text beyond a limit never passes the full check");
    (void)DescribeLevelProblems(problems);
    return 0;
}
