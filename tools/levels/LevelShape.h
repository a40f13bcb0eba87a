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
#include "orvane/engine/Json.h"
#include "orvane/game/LevelParse.h"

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

// Whether the text is within the size limit; the "limit" problem when it is not.
bool WithinSize(std::string_view text, ProblemReport& report);

// The root of a document that LevelParse::ReadDocument gave, or the problem that stops a check: the
// nesting beyond its limit, with `levelRules` also text after the root value or an object that
// repeats a key, and a text that is not JSON. A document read without the level rules serves a
// check with them too. False when there is no document to walk.
bool CheckedRoot(const LevelParse::Document& doc, bool levelRules, ProblemReport& report, JsonNode& root);

// The same from the text, after its size: read once, with or without the level rules.
bool ParseCheckedDocument(std::string_view text, bool levelRules, ProblemReport& report, JsonNode& root);

// A "limit" problem: "SUBJECT VALUE UNIT, more than the limit of LIMIT UNIT".
void AddOverLimit(ProblemReport& report, const std::string& subject, const std::string& value, const std::string& unit,
                  std::uintmax_t limit);

// "limit" problems of a parsed level document: grid size, piece count, points per piece. False
// when there is one.
bool CheckDocumentLimits(const JsonNode& root, ProblemReport& report);

// A key as the messages name it: the first kMaxKeyCharacters bytes (cut at a character's start)
// and the key's length, so that a line stays short whatever the file holds.
inline constexpr std::size_t kMaxKeyCharacters = 200;
std::string KeyText(std::string_view key);

// A number as the messages show it: whole numbers as written, others as the shortest text that
// reads back the same ("0.5", "1e+300", "3.0" for a whole number written with a fraction).
std::string NumberText(const JsonNode& number);

// The pieces of a level text within the size limit, from its document. False when the geometry
// cannot be checked: the format leaves no pieces to check, or a coordinate is not a whole number on
// the grid.
bool ReadLevelShape(std::string_view text, const LevelParse::Document& doc, ProblemReport& report, LevelShape& shape);

}  // namespace Orvane::Shardfit
