#include "LevelGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <unordered_map>

namespace Orvane::Shardfit {

namespace {

// Board coordinates are a position plus a piece-local point, each within 0 .. grid size. With that
// bound every cross product, and the sum of them over all the triangles a level may hold, fits.
constexpr std::int64_t kMaxCoordinate = 2 * LevelLimits::kMaxGridSize;
constexpr std::int64_t kMaxTriangles =
    std::int64_t(LevelLimits::kMaxPieces) * std::int64_t(LevelLimits::kMaxPointsPerPiece / 3);
static_assert(2 * kMaxCoordinate * kMaxCoordinate <= INT64_MAX / kMaxTriangles,
              "the area sum of the largest level must fit in 64 bits");

std::int64_t Cross(const IPoint& o, const IPoint& a, const IPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::string Text(const IPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

struct Triangle {
    IPoint p[3];
    std::size_t piece;
    std::int64_t minX, minY, maxX, maxY;
};

// Angle between the two sides of a corner, 0 to 180 degrees.
double CornerDegrees(const IPoint& prev, const IPoint& v, const IPoint& next) {
    const double ax = double(prev.x - v.x), ay = double(prev.y - v.y);
    const double bx = double(next.x - v.x), by = double(next.y - v.y);
    return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by) * 180.0 / 3.14159265358979323846;
}

bool BoxesMeet(const Triangle& a, const Triangle& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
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

// Two triangles of one piece overlapping: a sweep along x over the piece's own triangles.
bool OverlapsItself(const std::vector<Triangle>& triangles) {
    std::vector<const Triangle*> order;
    order.reserve(triangles.size());
    for (const Triangle& t : triangles) order.push_back(&t);
    std::sort(order.begin(), order.end(), [](const Triangle* l, const Triangle* r) { return l->minX < r->minX; });
    for (std::size_t a = 0; a < order.size(); ++a) {
        for (std::size_t b = a + 1; b < order.size(); ++b) {
            if (order[b]->minX >= order[a]->maxX) break;
            if (BoxesMeet(*order[a], *order[b]) && InteriorsOverlap(*order[a], *order[b])) return true;
        }
    }
    return false;
}

// Triangles laid on the board, found again by their boxes: a quadtree over [0, 2^top) in both
// axes whose cells at level L are 2^L wide, kept in a hash map. A triangle lives in the (at most
// 2 x 2) cells of the lowest level whose cells are as wide as its box; a query visits a few cells
// per level at and above its own size and, below it, only cells that hold something.
class TriangleIndex {
public:
    explicit TriangleIndex(std::int64_t extent) {
        while ((std::int64_t(1) << top_) < extent) ++top_;
    }

    void Insert(std::uint32_t id, const Triangle& t) {
        if (seen_.size() <= id) seen_.resize(std::size_t(id) + 1, 0);
        const int level = LevelOf(t);
        for (std::int64_t cx = t.minX >> level; cx <= (t.maxX - 1) >> level; ++cx) {
            for (std::int64_t cy = t.minY >> level; cy <= (t.maxY - 1) >> level; ++cy) {
                nodes_[Key(level, cx, cy)].items.push_back(id);
                // Mark the way down from the root; above a marked cell everything is marked.
                for (int up = level + 1; up <= top_; ++up) {
                    if (nodes_[Key(up, cx >> (up - level), cy >> (up - level))].below++ > 0) break;
                }
            }
        }
    }

    // Calls test(id) for every stored triangle in a cell that t's box meets, once each, until a
    // call returns true; then true.
    template <class Test>
    bool AnyOf(const Triangle& t, Test&& test) {
        ++stamp_;
        stack_.clear();
        stack_.push_back({top_, 0, 0});
        while (!stack_.empty()) {
            const Cell c = stack_.back();
            stack_.pop_back();
            const auto it = nodes_.find(Key(c.level, c.x, c.y));
            if (it == nodes_.end()) continue;
            for (const std::uint32_t id : it->second.items) {
                if (seen_[id] == stamp_) continue;
                seen_[id] = stamp_;
                if (test(id)) return true;
            }
            if (c.level == 0 || it->second.below == 0) continue;
            const int level = c.level - 1;
            for (std::int64_t cx = 2 * c.x; cx <= 2 * c.x + 1; ++cx) {
                for (std::int64_t cy = 2 * c.y; cy <= 2 * c.y + 1; ++cy) {
                    const std::int64_t x0 = cx << level, y0 = cy << level, width = std::int64_t(1) << level;
                    if (x0 < t.maxX && x0 + width > t.minX && y0 < t.maxY && y0 + width > t.minY) {
                        stack_.push_back({level, cx, cy});
                    }
                }
            }
        }
        return false;
    }

private:
    struct Node {
        std::vector<std::uint32_t> items;
        std::uint32_t below = 0;  // > 0 when a cell under this one holds something
    };
    struct Cell {
        int level;
        std::int64_t x, y;
    };

    static std::uint64_t Key(int level, std::int64_t cx, std::int64_t cy) {
        return (std::uint64_t(level) << 58) | (std::uint64_t(cx) << 29) | std::uint64_t(cy);
    }
    static int LevelOf(const Triangle& t) {
        const std::int64_t extent = std::max(t.maxX - t.minX, t.maxY - t.minY);
        int level = 0;
        while ((std::int64_t(1) << level) < extent) ++level;
        return level;
    }

    int top_ = 0;
    std::unordered_map<std::uint64_t, Node> nodes_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    std::vector<Cell> stack_;
};

bool StrictlyInside(const IPoint& p, const IPoint& a, const IPoint& b) {
    if (Cross(a, b, p) != 0) return false;
    if (p == a || p == b) return false;
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

void CheckOutline(ProblemReport& c, std::size_t piece, const std::vector<Triangle>& triangles) {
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
            // Only a side through a grid point between its ends can have a vertex on it.
            if (std::gcd(b.x - a.x, b.y - a.y) > 1) {
                for (const IPoint& v : vertices) {
                    if (StrictlyInside(v, a, b)) on.push_back(v);
                }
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

}  // namespace

void CheckLevelGeometry(const LevelShape& shape, ProblemReport& c) {
    const std::int64_t size = shape.gridSize;

    // Pieces on the board in integers.
    std::vector<std::vector<Triangle>> byPiece(shape.pieces.size());
    std::int64_t twiceArea = 0;
    bool outside = false;
    for (std::size_t i = 0; i < shape.pieces.size(); ++i) {
        const ShapePiece& piece = shape.pieces[i];
        const std::string name = "polygons[" + std::to_string(i) + "]";
        const std::int64_t bx = piece.x, by = piece.y, bw = piece.width, bh = piece.height;
        std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
        for (const IPoint& p : piece.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (minX != 0 || minY != 0 || maxX != bw || maxY != bh) {
            c.Add("format", name + ".bounds " + std::to_string(bx) + "," + std::to_string(by) + "," +
                                std::to_string(bw) + "," + std::to_string(bh) +
                                " is not the bounding box of its triangles");
        }
        for (std::size_t k = 0; k + 2 < piece.points.size(); k += 3) {
            Triangle t{};
            t.piece = i;
            for (std::size_t v = 0; v < 3; ++v) {
                t.p[v] = {bx + piece.points[k + v].x, by + piece.points[k + v].y};
            }
            t.minX = std::min({t.p[0].x, t.p[1].x, t.p[2].x});
            t.maxX = std::max({t.p[0].x, t.p[1].x, t.p[2].x});
            t.minY = std::min({t.p[0].y, t.p[1].y, t.p[2].y});
            t.maxY = std::max({t.p[0].y, t.p[1].y, t.p[2].y});
            const std::int64_t cross = Cross(t.p[0], t.p[1], t.p[2]);
            const std::string where =
                name + " triangle " + std::to_string(k / 3) + " " + Text(t.p[0]) + Text(t.p[1]) + Text(t.p[2]);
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
            byPiece[i].push_back(t);
        }
    }

    // Overlaps. The pieces are laid on the board in file order; a piece that overlaps one already
    // laid is named once, with that piece, and left off the board. A pile of pieces so costs one
    // search and one line per piece instead of one per pair, and every overlap still shows: of two
    // overlapping pieces, either the later one is named or the earlier one was left off already.
    bool overlaps = false;
    TriangleIndex laid(2 * size);
    std::vector<const Triangle*> laidTriangles;
    for (std::size_t j = 0; j < byPiece.size(); ++j) {
        const std::vector<Triangle>& own = byPiece[j];
        if (OverlapsItself(own)) {
            c.Add("overlap", "polygons[" + std::to_string(j) + "] overlaps itself");
            overlaps = true;
        }
        const Triangle* other = nullptr;
        for (const Triangle& t : own) {
            const bool found = laid.AnyOf(t, [&](std::uint32_t id) {
                const Triangle& u = *laidTriangles[id];
                if (!BoxesMeet(t, u) || !InteriorsOverlap(t, u)) return false;
                other = &u;
                return true;
            });
            if (found) break;
        }
        if (other != nullptr) {
            c.Add("overlap",
                  "polygons[" + std::to_string(other->piece) + "] and polygons[" + std::to_string(j) + "] overlap");
            overlaps = true;
            continue;
        }
        for (const Triangle& t : own) {
            laid.Insert(std::uint32_t(laidTriangles.size()), t);
            laidTriangles.push_back(&t);
        }
    }
    const std::int64_t boardTwiceArea = 2 * size * size;
    if (!overlaps && !outside && twiceArea != boardTwiceArea) {
        std::ostringstream message;
        message << "the pieces cover " << double(twiceArea) / 2 << " of the board's " << size * size << " cells";
        c.Add("gap", message.str());
    }
    for (std::size_t i = 0; i < byPiece.size(); ++i) {
        if (!byPiece[i].empty()) CheckOutline(c, i, byPiece[i]);
    }
}

}  // namespace Orvane::Shardfit
