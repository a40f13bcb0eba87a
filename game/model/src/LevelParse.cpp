#include "orvane/game/LevelParse.h"

#include <algorithm>

#include "orvane/engine/Json.h"

namespace Orvane::Shardfit::LevelParse {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

namespace {

// The bytes the scan below stops at outside strings.
constexpr struct StructuralTable {
    bool structural[256] = {};
    constexpr StructuralTable() {
        for (char c : {'"', '[', '{', ']', '}'}) structural[static_cast<unsigned char>(c)] = true;
    }
} kStructural{};

// What the brackets outside strings show: a second byte order mark, nesting past the limit, or text
// after the root object or array.
TextFault ScanText(std::string_view text) {
    TextFault fault;
    // One mark is an encoding signature; a second one is a character before the root value, which
    // the document reader would skip as well.
    if (WithoutByteOrderMark(text).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        fault.kind = TextFault::Kind::SecondByteOrderMark;
        return fault;
    }
    // One pass over the brackets outside strings: how deep the text nests and where the root
    // object or array ends. Only whitespace may follow it.
    std::size_t depth = 0, deepest = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (; p < end; ++p) {
        if (!kStructural.structural[static_cast<unsigned char>(*p)]) continue;
        switch (*p) {
            case '"':
                // To the closing quote, escapes skipped.
                for (++p; p < end && *p != '"'; ++p)
                    if (*p == '\\' && p + 1 < end) ++p;
                break;
            case '[':
            case '{': deepest = std::max(deepest, ++depth); break;
            default:
                // Past the limit the count goes on to the deepest point, for the message; the
                // text is refused whatever follows.
                if (depth > 0 && --depth == 0 && deepest <= static_cast<std::size_t>(JsonNode::kMaxDepth)) {
                    for (++p; p < end && Json::IsSpace(*p); ++p) {}
                    if (p == end) return fault;
                    fault.kind = TextFault::Kind::TrailingData;
                    fault.offset = static_cast<std::size_t>(p - text.data());
                    return fault;
                }
                break;
        }
        if (p >= end) break;
    }
    if (deepest > static_cast<std::size_t>(JsonNode::kMaxDepth)) {
        fault.kind = TextFault::Kind::TooDeep;
        fault.depth = deepest;
    }
    return fault;
}

}  // namespace

Document ReadDocument(std::string_view text, bool levelRules) {
    Document doc;
    doc.fault = ScanText(text);
    if (doc.fault.kind == TextFault::Kind::TooDeep || (levelRules && doc.fault)) return doc;
    JsonReading reading = JsonNode::ParseNotingRepeatedKeys(WithoutByteOrderMark(text));
    // Keys are compared as the document reader stores them, escapes resolved, so "a" and "\u0061"
    // are the same key; the first one repeated counts, also in a text that is not JSON past it.
    if (!doc.fault && reading.repeatedKey) {
        doc.fault.kind = TextFault::Kind::DuplicateKey;
        doc.fault.key = std::move(*reading.repeatedKey);
    }
    if (!levelRules || !doc.fault) doc.root = std::move(reading.root);
    return doc;
}

TextFault FindTextFault(std::string_view text) { return ReadDocument(text).fault; }

namespace {

// Bounds from the first four numbers, missing ones 0.
void ReadBounds(const JsonNode& list, double gridSize, PolygonData& piece, bool& onGrid) {
    for (const JsonNode v : list.Elements()) onGrid = onGrid && OnGrid(v.AsDouble(), gridSize);
    piece.gridBounds = Rect(list.At(0).AsFloat(), list.At(1).AsFloat(), list.At(2).AsFloat(), list.At(3).AsFloat());
}

// Triangles from groups of six numbers, a short last group filled with 0.
void ReadTriangles(const JsonNode& list, double gridSize, PolygonData& piece, bool& onGrid) {
    for (const JsonNode v : list.Elements()) onGrid = onGrid && OnGrid(v.AsDouble(), gridSize);
    const std::size_t count = list.IsArray() ? list.Count() : 0;
    piece.triangles.clear();
    piece.triangles.reserve((count + 5) / 6);
    for (std::size_t k = 0; k < count; k += 6) {
        const auto at = [&](std::size_t i) { return list.At(k + i).AsFloat(); };
        piece.triangles.emplace_back(Vector2(at(0), at(1)), Vector2(at(2), at(3)), Vector2(at(4), at(5)));
    }
}

}  // namespace

void ReadGeneric(const JsonNode& root, Parsed& out) {
    out = Parsed{};
    out.timestamp = root["timestamp"].AsString();
    out.gridSize = root["grid_size"].AsInt();
    JsonNode polygons = root["polygons"];
    out.polygons.reserve(polygons.IsArray() ? polygons.Count() : 0);
    for (JsonNode polygon : polygons.Elements()) {
        PolygonData& data = out.polygons.emplace_back();
        ReadBounds(polygon["bounds"], out.gridSize, data, out.onGrid);
        ReadTriangles(polygon["triangle_points"], out.gridSize, data, out.onGrid);
    }
}

bool ParseGeneric(std::string_view text, Parsed& out) {
    out = Parsed{};
    const Document doc = ReadDocument(text);
    if (!doc.root) return false;
    ReadGeneric(*doc.root, out);
    return true;
}

}  // namespace Orvane::Shardfit::LevelParse
