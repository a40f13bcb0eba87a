#include "orvane/levels/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "orvane/engine/Log.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/LevelData.h"

namespace Orvane::Shardfit {

namespace {

using Json = nlohmann::ordered_json;

struct IPoint {
    std::int64_t x;
    std::int64_t y;
    bool operator==(const IPoint& o) const { return x == o.x && y == o.y; }
    bool operator<(const IPoint& o) const { return std::tie(x, y) < std::tie(o.x, o.y); }
};

std::int64_t Cross(const IPoint& o, const IPoint& a, const IPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::string Text(const IPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

struct Triangle {
    IPoint p[3];
    std::size_t piece;
    std::int64_t minX, minY, maxX, maxY;
};

struct Checker {
    std::vector<LevelProblem> problems;

    void Add(std::string kind, std::string message) { problems.push_back({std::move(kind), std::move(message)}); }
};

bool ExpectKeys(Checker& c, const Json& object, const std::vector<std::string>& keys, const std::string& where) {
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
    c.Add("format", where + " must have the keys " + expected + " in this order, has " + (got.empty() ? "none" : got));
    return false;
}

bool IsWhole(const Json& v) { return v.is_number_integer(); }

double NumberOf(const Json& v) { return v.get<double>(); }

std::string NumberText(const Json& v) { return v.dump(); }

// Angle between the two sides of a corner, 0 to 180 degrees.
double CornerDegrees(const IPoint& prev, const IPoint& v, const IPoint& next) {
    const double ax = double(prev.x - v.x), ay = double(prev.y - v.y);
    const double bx = double(next.x - v.x), by = double(next.y - v.y);
    return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by) * 180.0 / 3.14159265358979323846;
}

// Interiors of two clockwise triangles overlap unless one of the six edge lines separates them.
bool InteriorsOverlap(const Triangle& a, const Triangle& b) {
    auto separates = [](const Triangle& t, const Triangle& other) {
        for (int e = 0; e < 3; ++e) {
            const IPoint& p = t.p[e];
            const IPoint& q = t.p[(e + 1) % 3];
            // Clockwise: the interior is on the right, where Cross < 0.
            bool allOutside = true;
            for (const IPoint& o : other.p) {
                if (Cross(p, q, o) < 0) {
                    allOutside = false;
                    break;
                }
            }
            if (allOutside) {
                return true;
            }
        }
        return false;
    };
    return !separates(a, b) && !separates(b, a);
}

bool StrictlyInside(const IPoint& p, const IPoint& a, const IPoint& b) {
    if (Cross(a, b, p) != 0) return false;
    if (p == a || p == b) return false;
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

void CheckOutline(Checker& c, std::size_t piece, const std::vector<Triangle>& triangles) {
    std::vector<IPoint> vertices;
    for (const Triangle& t : triangles) vertices.insert(vertices.end(), std::begin(t.p), std::end(t.p));
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());

    // Directed sides of the clockwise triangles, split at every vertex of the piece lying on them, so
    // that a side and the two halves of its partner cancel.
    std::map<std::pair<IPoint, IPoint>, int> sides;
    for (const Triangle& t : triangles) {
        for (int e = 0; e < 3; ++e) {
            const IPoint a = t.p[e], b = t.p[(e + 1) % 3];
            std::vector<IPoint> on{a, b};
            for (const IPoint& v : vertices) {
                if (StrictlyInside(v, a, b)) on.push_back(v);
            }
            std::sort(on.begin(), on.end(), [&](const IPoint& l, const IPoint& r) {
                return (l.x - a.x) * (b.x - a.x) + (l.y - a.y) * (b.y - a.y) <
                       (r.x - a.x) * (b.x - a.x) + (r.y - a.y) * (b.y - a.y);
            });
            for (std::size_t k = 0; k + 1 < on.size(); ++k) {
                auto reverse = sides.find({on[k + 1], on[k]});
                if (reverse != sides.end()) {
                    if (--reverse->second == 0) sides.erase(reverse);
                } else {
                    ++sides[{on[k], on[k + 1]}];
                }
            }
        }
    }
    std::map<IPoint, std::vector<IPoint>> outgoing;
    std::map<IPoint, int> incoming;
    for (const auto& [side, count] : sides) {
        for (int k = 0; k < count; ++k) {
            outgoing[side.first].push_back(side.second);
            ++incoming[side.second];
        }
    }
    const std::string name = "polygons[" + std::to_string(piece) + "]";
    for (const auto& [v, outs] : outgoing) {
        if (outs.size() != 1 || incoming[v] != 1) {
            c.Add("outline", name + " is not one simple outline: its boundary meets itself at " + Text(v));
            return;
        }
    }
    // Walk the loops; more than one means a split piece or a hole.
    std::set<IPoint> visited;
    int loops = 0;
    for (const auto& [start, outs] : outgoing) {
        if (visited.count(start) != 0) continue;
        ++loops;
        IPoint prev{}, cur = start;
        // The predecessor of start is the vertex whose side ends there.
        for (const auto& [v, o] : outgoing) {
            if (o[0] == start) prev = v;
        }
        do {
            visited.insert(cur);
            const IPoint next = outgoing[cur][0];
            const double degrees = CornerDegrees(prev, cur, next);
            if (!(degrees > 20.0)) {
                std::ostringstream text;
                text.precision(3);
                text << std::fixed << name << " has a corner of " << degrees << " degrees at " << Text(cur);
                c.Add("corner", text.str());
            }
            prev = cur;
            cur = next;
        } while (!(cur == start) && visited.count(cur) == 0);
    }
    if (loops != 1) {
        c.Add("outline", name + " is not one simple outline: it has " + std::to_string(loops) + " boundary loops");
    }
}

// The game's reader must see the same pieces; a difference means the file relies on something the
// reader does not do.
void CompareWithReader(Checker& c, std::string_view text, std::int64_t gridSize,
                       const std::vector<std::vector<double>>& bounds, const std::vector<std::vector<double>>& points) {
    LevelData level(LevelFile::FromText(std::string(text)), "check", 0);
    if (level.GridSize() != gridSize) {
        c.Add("format", "the game reads grid_size " + std::to_string(level.GridSize()));
        return;
    }
    const auto& pieces = level.PolygonDatas();
    if (pieces.size() != bounds.size()) {
        c.Add("format", "the game reads " + std::to_string(pieces.size()) + " pieces");
        return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Rect& r = pieces[i].gridBounds;
        const bool sameBounds = float(bounds[i][0]) == r.x && float(bounds[i][1]) == r.y &&
                                float(bounds[i][2]) == r.width && float(bounds[i][3]) == r.height;
        bool sameTriangles = pieces[i].triangles.size() * 6 == points[i].size();
        for (std::size_t t = 0; sameTriangles && t < pieces[i].triangles.size(); ++t) {
            const TriangleData& tri = pieces[i].triangles[t];
            const float expect[6] = {tri.p1.x, tri.p1.y, tri.p2.x, tri.p2.y, tri.p3.x, tri.p3.y};
            for (int k = 0; k < 6; ++k) {
                sameTriangles = sameTriangles && float(points[i][t * 6 + std::size_t(k)]) == expect[k];
            }
        }
        if (!sameBounds || !sameTriangles) {
            c.Add("format", "the game reads polygons[" + std::to_string(i) + "] differently");
            return;
        }
    }
}

}  // namespace

std::vector<LevelProblem> CheckLevelText(std::string_view text) {
    Checker c;
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        c.Add("format", "not a JSON document");
        return c.problems;
    }
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        c.Add("format", "the text contains whitespace");
    }
    if (!root.is_object()) {
        c.Add("format", "the root must be an object");
        return c.problems;
    }
    ExpectKeys(c, root, {"timestamp", "grid_size", "polygons"}, "the root");
    if (!root.contains("timestamp") || !root["timestamp"].is_number_unsigned()) {
        c.Add("format", "timestamp must be a whole number of milliseconds");
    }
    if (!root.contains("grid_size") || !root["grid_size"].is_number_integer() || root["grid_size"].get<std::int64_t>() < 1 ||
        root["grid_size"].get<std::int64_t>() > 1000000) {
        c.Add("format", "grid_size must be a positive whole number");
        return c.problems;
    }
    const std::int64_t size = root["grid_size"].get<std::int64_t>();
    if (!root.contains("polygons") || !root["polygons"].is_array() || root["polygons"].empty()) {
        c.Add("format", "polygons must be a non-empty array");
        return c.problems;
    }
    const Json& polygons = root["polygons"];

    bool shapeOk = true;
    bool whole = true;
    std::vector<std::vector<double>> bounds, points;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const std::string name = "polygons[" + std::to_string(i) + "]";
        const Json& piece = polygons[i];
        if (!piece.is_object()) {
            c.Add("format", name + " must be an object");
            shapeOk = false;
            continue;
        }
        ExpectKeys(c, piece, {"bounds", "triangle_points"}, name);
        const bool boundsOk = piece.contains("bounds") && piece["bounds"].is_array() && piece["bounds"].size() == 4 &&
                              std::all_of(piece["bounds"].begin(), piece["bounds"].end(),
                                          [](const Json& v) { return v.is_number(); });
        if (!boundsOk) {
            c.Add("format", name + ".bounds must be an array of 4 numbers");
            shapeOk = false;
        }
        const bool pointsOk = piece.contains("triangle_points") && piece["triangle_points"].is_array() &&
                              !piece["triangle_points"].empty() && piece["triangle_points"].size() % 6 == 0 &&
                              std::all_of(piece["triangle_points"].begin(), piece["triangle_points"].end(),
                                          [](const Json& v) { return v.is_number(); });
        if (!pointsOk) {
            c.Add("format", name + ".triangle_points must be a non-empty array of numbers, 6 per triangle");
            shapeOk = false;
        }
        if (!boundsOk || !pointsOk) {
            continue;
        }
        std::vector<double> b, p;
        int notWhole = 0;
        std::string first;
        auto collect = [&](const Json& list, const char* key, std::vector<double>& out) {
            for (std::size_t k = 0; k < list.size(); ++k) {
                out.push_back(NumberOf(list[k]));
                if (!IsWhole(list[k])) {
                    if (notWhole++ == 0) first = std::string(key) + "[" + std::to_string(k) + "] = " + NumberText(list[k]);
                }
            }
        };
        collect(piece["bounds"], "bounds", b);
        collect(piece["triangle_points"], "triangle_points", p);
        if (notWhole > 0) {
            whole = false;
            c.Add("off-grid", name + " has " + std::to_string(notWhole) + " coordinates that are not whole numbers (first " +
                                  first + ")");
        }
        bounds.push_back(std::move(b));
        points.push_back(std::move(p));
    }
    if (!shapeOk) {
        return c.problems;
    }
    CompareWithReader(c, text, size, bounds, points);
    if (!whole) {
        return c.problems;  // the exact checks below need whole coordinates
    }

    // Pieces on the board in integers.
    std::vector<Triangle> triangles;
    std::vector<std::vector<Triangle>> byPiece(points.size());
    std::int64_t twiceArea = 0;
    bool outside = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string name = "polygons[" + std::to_string(i) + "]";
        const auto bx = std::int64_t(bounds[i][0]), by = std::int64_t(bounds[i][1]);
        const auto bw = std::int64_t(bounds[i][2]), bh = std::int64_t(bounds[i][3]);
        std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
        for (std::size_t k = 0; k + 1 < points[i].size(); k += 2) {
            minX = std::min(minX, std::int64_t(points[i][k]));
            maxX = std::max(maxX, std::int64_t(points[i][k]));
            minY = std::min(minY, std::int64_t(points[i][k + 1]));
            maxY = std::max(maxY, std::int64_t(points[i][k + 1]));
        }
        if (minX != 0 || minY != 0 || maxX != bw || maxY != bh) {
            c.Add("format", name + ".bounds " + std::to_string(bx) + "," + std::to_string(by) + "," + std::to_string(bw) +
                                "," + std::to_string(bh) + " is not the bounding box of its triangles");
        }
        for (std::size_t k = 0; k < points[i].size(); k += 6) {
            Triangle t{};
            t.piece = i;
            for (int v = 0; v < 3; ++v) {
                t.p[v] = {bx + std::int64_t(points[i][k + 2 * std::size_t(v)]),
                          by + std::int64_t(points[i][k + 2 * std::size_t(v) + 1])};
            }
            t.minX = std::min({t.p[0].x, t.p[1].x, t.p[2].x});
            t.maxX = std::max({t.p[0].x, t.p[1].x, t.p[2].x});
            t.minY = std::min({t.p[0].y, t.p[1].y, t.p[2].y});
            t.maxY = std::max({t.p[0].y, t.p[1].y, t.p[2].y});
            const std::int64_t cross = Cross(t.p[0], t.p[1], t.p[2]);
            const std::string where = name + " triangle " + std::to_string(k / 6) + " " + Text(t.p[0]) + Text(t.p[1]) +
                                      Text(t.p[2]);
            if (cross > 0) {
                c.Add("orientation", where + " is counterclockwise");
                std::swap(t.p[1], t.p[2]);
            } else if (cross == 0) {
                c.Add("orientation", where + " has no area");
                continue;
            }
            if (t.minX < 0 || t.minY < 0 || t.maxX > size || t.maxY > size) {
                if (!outside) c.Add("outside", where + " reaches outside the board");
                outside = true;
            }
            twiceArea += cross < 0 ? -cross : cross;
            triangles.push_back(t);
            byPiece[i].push_back(t);
        }
    }

    // Overlaps, one line per pair of pieces.
    std::set<std::pair<std::size_t, std::size_t>> overlapping;
    std::vector<std::size_t> order(triangles.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return triangles[l].minX < triangles[r].minX; });
    for (std::size_t a = 0; a < order.size(); ++a) {
        const Triangle& ta = triangles[order[a]];
        for (std::size_t b = a + 1; b < order.size(); ++b) {
            const Triangle& tb = triangles[order[b]];
            if (tb.minX >= ta.maxX) break;
            if (tb.minY >= ta.maxY || ta.minY >= tb.maxY) continue;
            const auto key = std::minmax(ta.piece, tb.piece);
            if (overlapping.count(key) != 0) continue;
            if (InteriorsOverlap(ta, tb)) overlapping.insert(key);
        }
    }
    for (const auto& [a, b] : overlapping) {
        if (a == b) {
            c.Add("overlap", "polygons[" + std::to_string(a) + "] overlaps itself");
        } else {
            c.Add("overlap", "polygons[" + std::to_string(a) + "] and polygons[" + std::to_string(b) + "] overlap");
        }
    }
    const std::int64_t boardTwiceArea = 2 * size * size;
    if (overlapping.empty() && !outside && twiceArea != boardTwiceArea) {
        std::ostringstream message;
        message << "the pieces cover " << double(twiceArea) / 2 << " of the board's " << size * size << " cells";
        c.Add("gap", message.str());
    }
    for (std::size_t i = 0; i < byPiece.size(); ++i) {
        if (!byPiece[i].empty()) CheckOutline(c, i, byPiece[i]);
    }
    return c.problems;
}

std::string DescribeLevelProblems(const std::vector<LevelProblem>& problems) {
    std::string text;
    for (const LevelProblem& p : problems) {
        text += (text.empty() ? "" : "; ") + p.message;
    }
    return text;
}

namespace {

bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

bool IsPackId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
}

}  // namespace

std::vector<FileProblem> CheckLevelFile(const std::filesystem::path& path) {
    std::vector<FileProblem> out;
    std::string text;
    if (!ReadText(path, text)) {
        out.push_back({path.string(), {"format", "cannot be read"}});
        return out;
    }
    for (LevelProblem& p : CheckLevelText(text)) {
        out.push_back({path.string(), std::move(p)});
    }
    return out;
}

std::vector<FileProblem> CheckCatalogueFile(const std::filesystem::path& path) {
    std::vector<FileProblem> out;
    auto add = [&](std::string message) { out.push_back({path.string(), {"catalogue", std::move(message)}}); };
    std::string text;
    if (!ReadText(path, text)) {
        add("cannot be read");
        return out;
    }
    const std::filesystem::path folder = path.parent_path();
    auto exists = [&](const std::string& relative) {
        std::error_code ec;
        return std::filesystem::is_regular_file(folder / relative, ec);
    };
    {
        CaptureSink capture;
        const auto bundles = LoadCatalogue(text, exists);
        for (const std::string& line : capture.Texts(LogLevel::Error)) {
            add(line);
        }
        if (!bundles && capture.Texts(LogLevel::Error).empty()) {
            add("the game's catalogue loader refuses it");
        }
    }
    // Rules of the shipped layout beyond what the loader needs.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("bundles") || !root["bundles"].is_array()) {
        return out;
    }
    std::set<std::string> listed;
    std::vector<std::string> levels;
    if (root["bundles"].empty()) add("bundles: there are no bundles");
    for (std::size_t b = 0; b < root["bundles"].size(); ++b) {
        const Json& bundle = root["bundles"][b];
        const std::string at = "bundles[" + std::to_string(b) + "]";
        if (!bundle.is_object() || !bundle.contains("packs") || !bundle["packs"].is_array()) continue;
        if (bundle["packs"].empty()) add(at + ".packs: the bundle has no packs");
        for (std::size_t p = 0; p < bundle["packs"].size(); ++p) {
            const Json& pack = bundle["packs"][p];
            const std::string packAt = at + ".packs[" + std::to_string(p) + "]";
            if (!pack.is_object()) continue;
            const std::string id = pack.contains("packId") && pack["packId"].is_string() ? pack["packId"].get<std::string>() : "";
            if (!IsPackId(id)) add(packAt + ".packId: \"" + id + "\" is not lower case with underscores");
            if (!pack.contains("levelFiles") || !pack["levelFiles"].is_array()) continue;
            if (pack["levelFiles"].empty()) add(packAt + ".levelFiles: the pack has no levels");
            for (std::size_t l = 0; l < pack["levelFiles"].size(); ++l) {
                const Json& file = pack["levelFiles"][l];
                const std::string fileAt = packAt + ".levelFiles[" + std::to_string(l) + "]";
                if (!file.is_string()) continue;
                const std::string relative = file.get<std::string>();
                const std::string prefix = "levels/" + id + "/";
                if (relative.compare(0, prefix.size(), prefix) != 0 || relative.find("..") != std::string::npos) {
                    add(fileAt + ": \"" + relative + "\" is not under " + prefix);
                }
                if (!listed.insert(relative).second) {
                    add(fileAt + ": \"" + relative + "\" is listed more than once");
                } else if (exists(relative)) {
                    levels.push_back(relative);
                }
            }
        }
    }
    for (const std::string& relative : levels) {
        for (FileProblem& p : CheckLevelFile(folder / relative)) out.push_back(std::move(p));
    }
    return out;
}

std::vector<FileProblem> CheckPath(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        std::vector<FileProblem> out;
        for (const auto& file : files) {
            for (FileProblem& p : CheckPath(file)) out.push_back(std::move(p));
        }
        return out;
    }
    if (!std::filesystem::exists(path, ec)) {
        return {{path.string(), {"format", "does not exist"}}};
    }
    std::string text;
    if (ReadText(path, text)) {
        const Json root = Json::parse(text, nullptr, false);
        if (!root.is_discarded() && root.is_object() && root.contains("bundles")) {
            return CheckCatalogueFile(path);
        }
    }
    return CheckLevelFile(path);
}

}  // namespace Orvane::Shardfit
