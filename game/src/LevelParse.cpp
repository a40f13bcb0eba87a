#include "orvane/game/LevelParse.h"

#include <algorithm>
#include <cstring>

#include "orvane/core/Json.h"
#include "orvane/core/JsonWriter.h"

namespace Orvane::Shardfit::LevelParse {

namespace {

bool SameFloat(float a, float b) { return a == b || (a != a && b != b); }
bool SameVector(Vector2 a, Vector2 b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y); }
bool SameRect(const Rect& a, const Rect& b) {
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.width, b.width) && SameFloat(a.height, b.height);
}

// Builds the pieces the way the generic reader does: bounds from the first four numbers, triangles
// from groups of six, missing numbers 0.
class Cursor {
public:
    explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    void SkipSpace() {
        while (p_ < end_ && Json::IsSpace(*p_)) ++p_;
    }
    bool Take(char c) {
        SkipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool Peek(char c) {
        SkipSpace();
        return p_ < end_ && *p_ == c;
    }
    // "key": with exactly these bytes between the quotes.
    bool Key(std::string_view key) {
        if (!Take('"')) return false;
        if (static_cast<std::size_t>(end_ - p_) < key.size() + 1) return false;
        if (std::memcmp(p_, key.data(), key.size()) != 0 || p_[key.size()] != '"') return false;
        p_ += key.size() + 1;
        return Take(':');
    }
    bool AtEnd() {
        SkipSpace();
        return p_ == end_;
    }

    // A JSON number, valued as the document reader values it.
    bool Number(double& value) {
        SkipSpace();
        const Json::NumberToken n = Json::ReadNumber(std::string_view(p_, static_cast<std::size_t>(end_ - p_)));
        if (n.length == 0) return false;
        p_ += n.length;
        value = n.AsDouble();
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

bool ParsePolygon(Cursor& c, PolygonData& piece) {
    if (!c.Take('{') || !c.Key("bounds") || !c.Take('[')) return false;
    float b[4] = {0, 0, 0, 0};
    if (!c.Peek(']')) {
        std::size_t n = 0;
        do {
            double v;
            if (!c.Number(v)) return false;
            if (n < 4) b[n] = Json::ToFloat(v);
            ++n;
        } while (c.Take(','));
    }
    if (!c.Take(']') || !c.Take(',') || !c.Key("triangle_points") || !c.Take('[')) return false;
    piece.gridBounds = Rect(b[0], b[1], b[2], b[3]);
    piece.triangles.clear();
    if (!c.Peek(']')) {
        float g[6];
        std::size_t n = 0;
        do {
            double v;
            if (!c.Number(v)) return false;
            g[n++] = Json::ToFloat(v);
            if (n == 6) {
                piece.triangles.emplace_back(Vector2(g[0], g[1]), Vector2(g[2], g[3]), Vector2(g[4], g[5]));
                n = 0;
            }
        } while (c.Take(','));
        if (n > 0) {
            std::fill(g + n, g + 6, 0.f);
            piece.triangles.emplace_back(Vector2(g[0], g[1]), Vector2(g[2], g[3]), Vector2(g[4], g[5]));
        }
    }
    return c.Take(']') && c.Take('}');
}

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
    // Pointers, not indices: a fuzzing build traces every integer comparison, not those of pointers.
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
                    for (++p; p < end && Json::IsSpace(*p); ++p) {
                    }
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

bool Parsed::operator==(const Parsed& o) const {
    if (timestamp != o.timestamp || gridSize != o.gridSize || polygons.size() != o.polygons.size()) return false;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const PolygonData& a = polygons[i];
        const PolygonData& b = o.polygons[i];
        if (!SameRect(a.gridBounds, b.gridBounds) || a.triangles.size() != b.triangles.size()) return false;
        for (std::size_t k = 0; k < a.triangles.size(); ++k) {
            const TriangleData& s = a.triangles[k];
            const TriangleData& t = b.triangles[k];
            if (!SameVector(s.p1, t.p1) || !SameVector(s.p2, t.p2) || !SameVector(s.p3, t.p3) || !SameRect(s.Bounds, t.Bounds))
                return false;
        }
    }
    return true;
}

bool ParseCanonical(std::string_view text, Parsed& out) {
    Cursor c(text);
    double timestamp = 0, gridSize = 0;
    if (!c.Take('{') || !c.Key("timestamp") || !c.Number(timestamp) || !c.Take(',') || !c.Key("grid_size") ||
        !c.Number(gridSize) || !c.Take(',') || !c.Key("polygons") || !c.Take('['))
        return false;
    out.polygons.clear();
    if (!c.Peek(']')) {
        do {
            if (!ParsePolygon(c, out.polygons.emplace_back())) return false;
        } while (c.Take(','));
    }
    if (!c.Take(']') || !c.Take('}') || !c.AtEnd()) return false;
    out.timestamp = Utilities::FormatGeneral(timestamp, 15);
    out.gridSize = Json::ToInt32(gridSize);
    return true;
}

void ReadGeneric(const JsonNode& root, Parsed& out) {
    out = Parsed{};
    out.timestamp = root["timestamp"].AsString();
    out.gridSize = root["grid_size"].AsInt();
    JsonNode polygons = root["polygons"];
    out.polygons.reserve(polygons.IsArray() ? polygons.Count() : 0);
    for (JsonNode polygon : polygons.Elements()) {
        PolygonData& data = out.polygons.emplace_back();
        LevelData::ParsePolygonBounds(data, polygon["bounds"]);
        LevelData::ParsePolygonTriangles(data, polygon["triangle_points"]);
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

// The level model's own parts, here with its readers so that they need nothing of the engine.
namespace Orvane::Shardfit {

namespace {
std::string VectorText(Vector2 v) {
    return "(" + Utilities::FormatGeneral(v.x, 7) + ", " + Utilities::FormatGeneral(v.y, 7) + ")";
}
}  // namespace

TriangleData::TriangleData(Vector2 a, Vector2 b, Vector2 c) : p1(a), p2(b), p3(c) {
    float minX = std::min({a.x, b.x, c.x});
    float minY = std::min({a.y, b.y, c.y});
    float maxX = std::max({a.x, b.x, c.x});
    float maxY = std::max({a.y, b.y, c.y});
    Bounds = Rect(minX, minY, maxX - minX, maxY - minY);
}

std::string TriangleData::ToString() const {
    return "a:" + VectorText(p1) + " - b:" + VectorText(p2) + " - c:" + VectorText(p3);
}

void LevelData::ParsePolygonBounds(PolygonData& polygonData, const JsonNode& boundsJson) {
    polygonData.gridBounds =
        Rect(boundsJson.At(0).AsFloat(), boundsJson.At(1).AsFloat(), boundsJson.At(2).AsFloat(), boundsJson.At(3).AsFloat());
}

void LevelData::ParsePolygonTriangles(PolygonData& polygonData, const JsonNode& trianglePointsJson) {
    std::vector<TriangleData> triangles;
    std::size_t count = trianglePointsJson.IsArray() ? trianglePointsJson.Count() : 0;
    triangles.reserve((count + 5) / 6);
    for (std::size_t k = 0; k < count; k += 6) {
        auto at = [&](std::size_t i) { return trianglePointsJson.At(k + i).AsFloat(); };
        triangles.emplace_back(Vector2(at(0), at(1)), Vector2(at(2), at(3)), Vector2(at(4), at(5)));
    }
    polygonData.triangles = std::move(triangles);
}

}  // namespace Orvane::Shardfit
