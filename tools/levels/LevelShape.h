#pragma once
// Reading a level text into whole-number pieces: the format, the limits, the coordinates and the
// comparison with the game's own reader. Needs nothing of the engine: the JSON reader and the game's
// level parse only. The text is read into a document once; the checks and the game's reading share it.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ProblemReport.h"
#include "orvane/core/Json.h"

namespace Orvane::Shardfit {

struct IPoint {
    std::int64_t x;
    std::int64_t y;
    bool operator==(const IPoint& o) const { return x == o.x && y == o.y; }
    bool operator<(const IPoint& o) const { return std::tie(x, y) < std::tie(o.x, o.y); }
};

// One piece as the file states it: every coordinate whole and within 0 .. grid size.
struct ShapePiece {
    std::int64_t x, y, width, height;  // "bounds"
    std::vector<IPoint> points;        // "triangle_points", piece-local, three per triangle
};

struct LevelShape {
    std::int64_t gridSize = 0;
    std::vector<ShapePiece> pieces;
};

// The document of a text, refused with its problem in the report when the text is over the size
// limit or nests beyond the nesting limit, and with `levelRules` also when text follows the root
// value or an object repeats a key. False when there is no document to walk.
bool ParseCheckedDocument(std::string_view text, bool levelRules, ProblemReport& report, JsonNode& root);

// A "limit" problem: "SUBJECT VALUE UNIT, more than the limit of LIMIT UNIT".
void AddOverLimit(ProblemReport& report, const std::string& subject, const std::string& value, const std::string& unit,
                  std::uintmax_t limit);

// "limit" problems of a parsed level document: grid size, piece count, points per piece. False
// when there is one.
bool CheckDocumentLimits(const JsonNode& root, ProblemReport& report);

// A number as the messages show it: whole numbers as written, others as nlohmann's writer prints a
// double (the shortest text that reads back the same).
std::string NumberText(const JsonNode& number);

// The pieces of a level text. False when the geometry cannot be checked: the format leaves no
// pieces to check, or a coordinate is not a whole number on the grid.
bool ReadLevelShape(std::string_view text, ProblemReport& report, LevelShape& shape);

}  // namespace Orvane::Shardfit
