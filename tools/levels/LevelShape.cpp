#include "LevelShape.h"

#include <algorithm>
#include <string>

#include "orvane/game/LevelParse.h"

namespace Orvane::Shardfit {

namespace {

using Json = CheckJson;

bool ExpectKeys(ProblemReport& r, const Json& object, const std::vector<std::string>& keys, const std::string& where) {
    std::vector<std::string> actual;
    for (auto it = object.begin(); it != object.end(); ++it) {
        actual.push_back(it.key());
    }
    if (actual == keys) {
        return true;
    }
    std::string expected, got;
    for (const auto& k : keys) expected += (expected.empty() ? "" : ",") + k;
    for (const auto& k : actual) got += (got.empty() ? "" : ",") + k;
    r.Add("format", where + " must have the keys " + expected + " in this order, has " + (got.empty() ? "none" : got));
    return false;
}

}  // namespace

void AddOverLimit(ProblemReport& r, const std::string& subject, const std::string& value, const std::string& unit,
                  std::uintmax_t limit) {
    r.Add("limit", subject + " " + value + unit + ", more than the limit of " + std::to_string(limit) + unit);
}

namespace {

bool IsWhole(const Json& v) { return v.is_number_integer(); }

// Within 0 .. size, judged on the number as stored (64-bit integers, or a double), before any
// conversion that could leave its type's range.
bool OnGrid(const Json& v, std::int64_t size) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(size);
    if (v.is_number_integer()) return v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= size;
    const double d = v.get<double>();
    return d >= 0 && d <= static_cast<double>(size);
}

// The game's reader must see the same pieces; a difference means the file relies on something the
// reader does not do. `level` is read as LevelData reads: the single-pass reader, else the
// document reader.
void CompareWithReader(ProblemReport& r, const LevelParse::Parsed& level, std::int64_t gridSize,
                       const std::vector<std::vector<double>>& bounds, const std::vector<std::vector<double>>& points) {
    if (level.gridSize != gridSize) {
        r.Add("format", "the game reads grid_size " + std::to_string(level.gridSize));
        return;
    }
    const auto& pieces = level.polygons;
    if (pieces.size() != bounds.size()) {
        r.Add("format", "the game reads " + std::to_string(pieces.size()) + " pieces");
        return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Rect& b = pieces[i].gridBounds;
        const bool sameBounds = float(bounds[i][0]) == b.x && float(bounds[i][1]) == b.y &&
                                float(bounds[i][2]) == b.width && float(bounds[i][3]) == b.height;
        bool sameTriangles = pieces[i].triangles.size() * 6 == points[i].size();
        for (std::size_t t = 0; sameTriangles && t < pieces[i].triangles.size(); ++t) {
            const TriangleData& tri = pieces[i].triangles[t];
            const float expect[6] = {tri.p1.x, tri.p1.y, tri.p2.x, tri.p2.y, tri.p3.x, tri.p3.y};
            for (int k = 0; k < 6; ++k) {
                sameTriangles = sameTriangles && float(points[i][t * 6 + std::size_t(k)]) == expect[k];
            }
        }
        if (!sameBounds || !sameTriangles) {
            r.Add("format", "the game reads polygons[" + std::to_string(i) + "] differently");
            return;
        }
    }
}

}  // namespace

namespace {

bool WithinSize(std::string_view text, ProblemReport& report) {
    if (text.size() <= LevelLimits::kMaxFileBytes) return true;
    AddOverLimit(report, "the text is", std::to_string(text.size()), " bytes", LevelLimits::kMaxFileBytes);
    return false;
}

// Before any reader builds a tree: nlohmann's copies nested values recursively.
bool WithoutTextFaults(std::string_view text, bool levelRules, ProblemReport& report) {
    const LevelParse::TextFault fault = LevelParse::FindTextFault(text);
    using Kind = LevelParse::TextFault::Kind;
    if (fault.kind == Kind::TooDeep) {
        AddOverLimit(report, "the text nests", std::to_string(fault.depth), " levels", LevelLimits::kMaxNesting);
        return false;
    }
    if (levelRules && fault.kind == Kind::SecondByteOrderMark) {
        report.Add("format", "the text starts with a second byte order mark");
        return false;
    }
    if (levelRules && fault.kind == Kind::TrailingData) {
        report.Add("format", "the text goes on after the root value, at byte " + std::to_string(fault.offset));
        return false;
    }
    if (levelRules && fault.kind == Kind::DuplicateKey) {
        report.Add("format", "the key \"" + fault.key + "\" appears twice in one object");
        return false;
    }
    return true;
}

bool ParseDocument(std::string_view text, ProblemReport& report, CheckJson& root) {
    root = Json::parse(LevelParse::WithoutByteOrderMark(text), nullptr, false);
    if (!root.is_discarded()) return true;
    report.Add("format", "not a JSON document");
    return false;
}

}  // namespace

bool ParseCheckedDocument(std::string_view text, bool levelRules, ProblemReport& report, CheckJson& root) {
    return WithinSize(text, report) && WithoutTextFaults(text, levelRules, report) && ParseDocument(text, report, root);
}

bool CheckDocumentLimits(const CheckJson& root, ProblemReport& report) {
    const std::size_t before = report.Total();
    if (!root.is_object()) return true;
    if (root.contains("grid_size") && root["grid_size"].is_number()) {
        const Json& size = root["grid_size"];
        const bool over = size.is_number_unsigned()  ? size.get<std::uint64_t>() > std::uint64_t(LevelLimits::kMaxGridSize)
                          : size.is_number_integer() ? size.get<std::int64_t>() > LevelLimits::kMaxGridSize
                                                     : size.get<double>() >= double(LevelLimits::kMaxGridSize + 1);
        if (over) AddOverLimit(report, "grid_size is", size.dump(), "", std::uintmax_t(LevelLimits::kMaxGridSize));
    }
    if (root.contains("polygons") && root["polygons"].is_array()) {
        const Json& polygons = root["polygons"];
        if (polygons.size() > LevelLimits::kMaxPieces) {
            AddOverLimit(report, "polygons has", std::to_string(polygons.size()), " pieces", LevelLimits::kMaxPieces);
        } else {
            for (std::size_t i = 0; i < polygons.size(); ++i) {
                const Json& piece = polygons[i];
                if (!piece.is_object() || !piece.contains("triangle_points") || !piece["triangle_points"].is_array()) continue;
                const std::size_t points = (piece["triangle_points"].size() + 1) / 2;
                if (points > LevelLimits::kMaxPointsPerPiece) {
                    AddOverLimit(report, "polygons[" + std::to_string(i) + "] has", std::to_string(points), " triangle points",
                              LevelLimits::kMaxPointsPerPiece);
                }
            }
        }
    }
    return report.Total() == before;
}

bool ReadLevelShape(std::string_view text, ProblemReport& r, LevelShape& shape) {
    if (!WithinSize(text, r)) {
        return false;
    }
    // The game's reading, for the comparison below. Text the single-pass reader takes has none of
    // the text faults: its shape is fixed, so that the faults need a search only when it gives up.
    LevelParse::Parsed game;
    const bool canonical = LevelParse::ParseCanonical(text, game);
    Json root;
    if ((!canonical && !WithoutTextFaults(text, true, r)) || !ParseDocument(text, r, root)) {
        return false;
    }
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        r.Add("format", "the text contains whitespace");
    }
    if (!root.is_object()) {
        r.Add("format", "the root must be an object");
        return false;
    }
    ExpectKeys(r, root, {"timestamp", "grid_size", "polygons"}, "the root");
    if (!root.contains("timestamp") || !root["timestamp"].is_number_unsigned()) {
        r.Add("format", "timestamp must be a whole number of milliseconds");
    }
    if (!CheckDocumentLimits(root, r)) {
        return false;
    }
    if (!root.contains("grid_size") || !root["grid_size"].is_number_integer() || root["grid_size"].get<std::int64_t>() < 1) {
        r.Add("format", "grid_size must be a positive whole number");
        return false;
    }
    const std::int64_t size = root["grid_size"].get<std::int64_t>();
    if (!root.contains("polygons") || !root["polygons"].is_array() || root["polygons"].empty()) {
        r.Add("format", "polygons must be a non-empty array");
        return false;
    }
    const Json& polygons = root["polygons"];

    bool shapeOk = true;
    bool whole = true;
    bool onGrid = true;
    std::vector<std::vector<double>> bounds, points;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const std::string name = "polygons[" + std::to_string(i) + "]";
        const Json& piece = polygons[i];
        if (!piece.is_object()) {
            r.Add("format", name + " must be an object");
            shapeOk = false;
            continue;
        }
        ExpectKeys(r, piece, {"bounds", "triangle_points"}, name);
        const bool boundsOk = piece.contains("bounds") && piece["bounds"].is_array() && piece["bounds"].size() == 4 &&
                              std::all_of(piece["bounds"].begin(), piece["bounds"].end(),
                                          [](const Json& v) { return v.is_number(); });
        if (!boundsOk) {
            r.Add("format", name + ".bounds must be an array of 4 numbers");
            shapeOk = false;
        }
        const bool pointsOk = piece.contains("triangle_points") && piece["triangle_points"].is_array() &&
                              !piece["triangle_points"].empty() && piece["triangle_points"].size() % 6 == 0 &&
                              std::all_of(piece["triangle_points"].begin(), piece["triangle_points"].end(),
                                          [](const Json& v) { return v.is_number(); });
        if (!pointsOk) {
            r.Add("format", name + ".triangle_points must be a non-empty array of numbers, 6 per triangle");
            shapeOk = false;
        }
        if (!boundsOk || !pointsOk) {
            continue;
        }
        std::vector<double> b, p;
        int notWhole = 0, offGrid = 0;
        std::string firstNotWhole, firstOffGrid;
        auto collect = [&](const Json& list, const char* key, std::vector<double>& out) {
            for (std::size_t k = 0; k < list.size(); ++k) {
                out.push_back(list[k].get<double>());
                const auto where = [&] { return std::string(key) + "[" + std::to_string(k) + "] = " + list[k].dump(); };
                if (!OnGrid(list[k], size)) {
                    if (offGrid++ == 0) firstOffGrid = where();
                } else if (!IsWhole(list[k])) {
                    if (notWhole++ == 0) firstNotWhole = where();
                }
            }
        };
        collect(piece["bounds"], "bounds", b);
        collect(piece["triangle_points"], "triangle_points", p);
        if (offGrid > 0) {
            onGrid = false;
            r.Add("outside", name + " has " + std::to_string(offGrid) + " coordinates outside the grid, 0 to " +
                                 std::to_string(size) + " (first " + firstOffGrid + ")");
        }
        if (notWhole > 0) {
            whole = false;
            r.Add("off-grid", name + " has " + std::to_string(notWhole) +
                                  " coordinates that are not whole numbers (first " + firstNotWhole + ")");
        }
        bounds.push_back(std::move(b));
        points.push_back(std::move(p));
    }
    if (!shapeOk || !onGrid) {
        return false;  // a coordinate off the grid could not even be compared as a float
    }
    if (!canonical) LevelParse::ParseGeneric(text, game);
    CompareWithReader(r, game, size, bounds, points);
    if (!whole) {
        return false;  // the exact checks need whole coordinates
    }

    // Every number is now a whole number in 0 .. size: the conversions are exact.
    shape.gridSize = size;
    shape.pieces.clear();
    shape.pieces.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ShapePiece& piece = shape.pieces.emplace_back();
        piece.x = std::int64_t(bounds[i][0]);
        piece.y = std::int64_t(bounds[i][1]);
        piece.width = std::int64_t(bounds[i][2]);
        piece.height = std::int64_t(bounds[i][3]);
        piece.points.reserve(points[i].size() / 2);
        for (std::size_t k = 0; k + 1 < points[i].size(); k += 2) {
            piece.points.push_back({std::int64_t(points[i][k]), std::int64_t(points[i][k + 1])});
        }
    }
    return true;
}

}  // namespace Orvane::Shardfit
