#pragma once
// The game's reading of a level text: the JSON document reader, and over it what the level format
// demands. The game's reader and the level check of the tools judge a text the same way beyond
// JSON syntax:
// - one UTF-8 byte order mark before the text is skipped (editors add one; the text after it is
//   the level); a second one is refused;
// - text after the root value is refused, a NUL byte included (the document reader would stop
//   there and read a truncated or doubled file as the part before it);
// - a key given twice in one object is refused (readers differ on which of the two counts);
// - nesting deeper than JsonNode::kMaxDepth is refused before anything walks the text;
// - a piece with a coordinate outside the grid cannot be played (Parsed::onGrid).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/engine/Json.h"
#include "orvane/game/LevelModel.h"

namespace Orvane::Shardfit::LevelParse {

struct Parsed {
    std::string timestamp;
    std::int32_t gridSize = 0;
    std::vector<PolygonData> polygons;
    // Every number of every piece's bounds and triangle points, as written, within 0 .. gridSize
    // (OnGrid). A level with one outside cannot be played: its pieces would be drawn off the board
    // or beyond every float.
    bool onGrid = true;
};

// The coordinate rule of the game's readers and the level check: a coordinate, as the number the
// text states, lies within 0 .. gridSize.
inline bool OnGrid(double coordinate, double gridSize) { return coordinate >= 0 && coordinate <= gridSize; }

// What makes a text unreadable as a level before its syntax is looked at: a second byte order
// mark, the root value nesting too deep, text after the root value, or else the first repeated key.
struct TextFault {
    enum class Kind { None, SecondByteOrderMark, TooDeep, TrailingData, DuplicateKey };
    Kind kind = Kind::None;
    std::size_t depth = 0;   // TooDeep: how deep the text nests
    std::size_t offset = 0;  // TrailingData: byte offset of the first byte after the root value
    std::string key;         // DuplicateKey: the repeated key
    explicit operator bool() const { return kind != Kind::None; }
};
// Syntax errors are left to the readers: a text that is not JSON may give no fault here.
TextFault FindTextFault(std::string_view text);

// A level text read once for every step that judges it: its fault and its document. A text that
// nests too deep has no document. With `levelRules` any fault leaves it without one; without them
// a text that is JSON (past one byte order mark, and up to a NUL byte after the root value, as
// JsonNode::Parse reads it) has its document whatever else the fault says.
struct Document {
    TextFault fault;
    std::optional<JsonNode> root;
};
Document ReadDocument(std::string_view text, bool levelRules = true);

// The text without its leading UTF-8 byte order mark, if it has one.
std::string_view WithoutByteOrderMark(std::string_view text);

// False when the text is not a JSON document or has a TextFault (out is then empty).
bool ParseGeneric(std::string_view text, Parsed& out);
// The generic reading of a document that ReadDocument gave (with the level rules).
void ReadGeneric(const JsonNode& root, Parsed& out);

}  // namespace Orvane::Shardfit::LevelParse
