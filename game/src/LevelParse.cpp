#include "orvane/game/LevelParse.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>
#include <unordered_set>

#include <nlohmann/json.hpp>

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
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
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

    // A JSON number, valued as the document reader values it: integer tokens through 64-bit
    // integers (as the parser stores them), others as the nearest double.
    bool Number(double& value) {
        SkipSpace();
        const char* start = p_;
        const char* q = p_;
        if (q < end_ && *q == '-') ++q;
        if (q == end_) return false;
        if (*q == '0') {
            ++q;
        } else if (*q >= '1' && *q <= '9') {
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        } else {
            return false;
        }
        bool integer = true;
        if (q < end_ && *q == '.') {
            integer = false;
            ++q;
            if (q == end_ || *q < '0' || *q > '9') return false;
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            integer = false;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || *q < '0' || *q > '9') return false;
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        }
        p_ = q;
        if (integer) {
            if (*start == '-') {
                std::int64_t i = 0;
                auto r = std::from_chars(start, q, i);
                if (r.ec == std::errc() && r.ptr == q) {
                    value = static_cast<double>(i);
                    return true;
                }
            } else {
                std::uint64_t u = 0;
                auto r = std::from_chars(start, q, u);
                if (r.ec == std::errc() && r.ptr == q) {
                    value = static_cast<double>(u);
                    return true;
                }
            }
        }
        // Out of range results (overflow, underflow) are left to the generic reader.
        auto r = std::from_chars(start, q, value);
        return r.ec == std::errc() && r.ptr == q;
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

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Stops at the first key that its object already has. Keys are compared as the document reader
// stores them, escapes resolved, so "a" and "\u0061" are the same key.
class DuplicateKeyFinder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool found = false;
    std::string duplicate;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        // One set per depth, kept for reuse: sibling objects cost no new sets.
        if (depth_ == keys_.size()) keys_.emplace_back();
        keys_[depth_++].clear();
        return true;
    }
    bool key(string_t& k) override {
        if (keys_[depth_ - 1].insert(k).second) return true;
        found = true;
        duplicate = k;
        return false;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    std::vector<std::unordered_set<std::string>> keys_;
    std::size_t depth_ = 0;
};

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

TextFault FindTextFault(std::string_view text) {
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
    bool inString = false, rootClosed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (rootClosed) {
            if (IsSpace(c)) continue;
            fault.kind = TextFault::Kind::TrailingData;
            fault.offset = i;
            return fault;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{': deepest = std::max(deepest, ++depth); break;
            case ']':
            case '}':
                // Past the limit the count goes on to the deepest point, for the message; the
                // text is refused whatever follows.
                if (depth > 0 && --depth == 0 && deepest <= static_cast<std::size_t>(JsonNode::kMaxDepth)) rootClosed = true;
                break;
            default: break;
        }
    }
    if (deepest > static_cast<std::size_t>(JsonNode::kMaxDepth)) {
        fault.kind = TextFault::Kind::TooDeep;
        fault.depth = deepest;
        return fault;
    }
    DuplicateKeyFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder, nlohmann::json::input_format_t::json, /*strict=*/true);
    if (finder.found) {
        fault.kind = TextFault::Kind::DuplicateKey;
        fault.key = std::move(finder.duplicate);
    }
    return fault;
}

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

bool ParseGeneric(std::string_view text, Parsed& out) {
    out = Parsed{};
    if (FindTextFault(text)) return false;
    std::optional<JsonNode> root = JsonNode::Parse(WithoutByteOrderMark(text));
    if (!root) return false;
    out.timestamp = (*root)["timestamp"].AsString();
    out.gridSize = (*root)["grid_size"].AsInt();
    JsonNode polygons = (*root)["polygons"];
    out.polygons.reserve(polygons.IsArray() ? polygons.Count() : 0);
    for (JsonNode polygon : polygons.Elements()) {
        PolygonData& data = out.polygons.emplace_back();
        LevelData::ParsePolygonBounds(data, polygon["bounds"]);
        LevelData::ParsePolygonTriangles(data, polygon["triangle_points"]);
    }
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
