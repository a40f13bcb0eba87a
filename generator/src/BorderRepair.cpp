// Closes the pieces that the Voronoi diagram leaves open at the board border.

#include <algorithm>
#include <charconv>
#include <string>

#include "orvane/core/Worker.h"
#include "orvane/generator/PuzzleCreator.h"

namespace Orvane::Generator {

namespace {

// Position key of the closure test: both coordinates at 7 significant digits, so that positions that
// print alike count as one.
std::string PositionKey(const Point2D& p) {
    // Room for both numbers: at 7 significant digits a float takes at most 13 characters, as in
    // -1.234567e-38. The point (12.5, -0) gives "12.5_0".
    char buffer[64];
    auto write = [&](char* at, float value) {
        if (value == 0.0f) {
            value = 0.0f;  // -0 prints like 0
        }
        return std::to_chars(at, buffer + sizeof buffer, value, std::chars_format::general, 7).ptr;
    };
    char* end = write(buffer, p.x);
    *end++ = '_';
    end = write(end, p.y);
    return std::string(buffer, end);
}

bool OnSide(float coordinate, float side) { return ApproximatelyEqual(coordinate, side); }

}  // namespace

// Each open piece first gets straight edges between ends on the same board side. Two ends left
// over are joined by a walk along the border, four are paired first, and any other count is not
// joined further. The order of the pieces matters: corners given to one piece block the walks of
// later ones.
void PuzzleCreator::ConnectBorderLines(Puzzle& puzzle) {
    const float size = float(puzzle.gridSize);
    // Indexing, not iterators: ConnectPolygon takes the piece out of the list and puts it back.
    for (std::size_t index = 0; index < puzzle.polygons.size(); ++index) {
        // A copy, not a reference into the list: ConnectPolygon erases this slot for a while, and
        // a reference would then see a neighbouring piece or the end of the list.
        const PolygonRef polygon = puzzle.polygons[index];
        std::vector<PointRef> open;
        if (IsPolygonClosed(*polygon, open)) {
            continue;
        }
        ConnectSameLinePoints(puzzle, *polygon, open);
        if (open.size() == 4) {
            for (const auto& [a, b] : GetUnconnectedPointPairs(*polygon, open)) {
                ConnectPolygon(puzzle, polygon, a, b, size);
            }
        } else if (open.size() == 2) {
            ConnectPolygon(puzzle, polygon, open[0], open[1], size);
        }
    }
}

// Counts how often each position occurs as an edge end; a position met once is open. Edges A-B and
// B-C give A 1, B 2, C 1, so A and C are returned, and an edge C-A would close the piece. A piece
// without edges counts as closed. The returned points are the edges' own objects, so edges built
// on them move along when a point is snapped.
bool PuzzleCreator::IsPolygonClosed(const Polygon& polygon, std::vector<PointRef>& unconnectedPoints) {
    struct Group {
        std::string key;
        PointRef first;
        int count;
    };
    std::vector<Group> groups;
    auto add = [&](const PointRef& p) {
        std::string key = PositionKey(*p);
        for (Group& g : groups) {
            if (g.key == key) {
                ++g.count;
                return;
            }
        }
        groups.push_back({std::move(key), p, 1});
    };
    for (const EdgeRef& e : polygon.edges) {
        add(e->point1);
        add(e->point2);
    }
    unconnectedPoints.clear();
    for (const Group& g : groups) {
        if (g.count == 1) {
            unconnectedPoints.push_back(g.first);
        }
    }
    return unconnectedPoints.empty();
}

// Sharing a coordinate is not enough: it must also be that of a board side, or the new edge would
// cut through the interior. With size 10 and ends (0,3), (10,4), (0,7), the first and third are
// joined along x = 0 and (10,4) stays in the list. No points are added, as both ends come from
// existing edges.
void PuzzleCreator::ConnectSameLinePoints(Puzzle& puzzle, Polygon& polygon, std::vector<PointRef>& unconnectedPoints) {
    const float size = float(puzzle.gridSize);
    std::size_t i = 0;
    while (i < unconnectedPoints.size()) {
        bool joined = false;
        for (std::size_t j = i + 1; j < unconnectedPoints.size(); ++j) {
            const PointRef a = unconnectedPoints[i];
            const PointRef b = unconnectedPoints[j];
            const bool vertical = ApproximatelyEqual(a->x, b->x) && (OnSide(a->x, 0.0f) || OnSide(a->x, size));
            const bool horizontal = ApproximatelyEqual(a->y, b->y) && (OnSide(a->y, 0.0f) || OnSide(a->y, size));
            if (vertical || horizontal) {
                auto edge = std::make_shared<Edge2D>(a, b, true);
                polygon.edges.push_back(edge);
                puzzle.edges.push_back(edge);
                // The later position goes first; erasing i first would shift j. Afterwards i
                // already names the next untested end, so it is not advanced.
                unconnectedPoints.erase(unconnectedPoints.begin() + std::ptrdiff_t(j));
                unconnectedPoints.erase(unconnectedPoints.begin() + std::ptrdiff_t(i));
                joined = true;
                break;
            }
        }
        if (!joined) {
            ++i;
        }
    }
}

// Takes the first end and the first later one that no edge of the piece joins to it, since pairing
// the two ends of one edge would only run back to that edge. For A, B, C, D with edges A-B and C-D
// the pairs are A-C and B-D.
std::vector<std::pair<PointRef, PointRef>> PuzzleCreator::GetUnconnectedPointPairs(
    const Polygon& polygon, std::vector<PointRef>& unconnectedPoints) {
    std::vector<std::pair<PointRef, PointRef>> pairs;
    auto removeFirstEqual = [&](const PointRef& p) {
        auto it = std::find_if(unconnectedPoints.begin(), unconnectedPoints.end(),
                               [&](const PointRef& q) { return q->Equals(*p); });
        if (it != unconnectedPoints.end()) {
            unconnectedPoints.erase(it);
        }
    };
    while (!unconnectedPoints.empty()) {
        const PointRef a = unconnectedPoints.front();
        PointRef partner;
        for (std::size_t k = 1; k < unconnectedPoints.size() && !partner; ++k) {
            const Edge2D joining(a, unconnectedPoints[k], false);
            const bool joined = std::any_of(polygon.edges.begin(), polygon.edges.end(),
                                            [&](const EdgeRef& e) { return e->Equals(joining); });
            if (!joined) {
                partner = unconnectedPoints[k];
            }
        }
        if (!partner) {
            // Every remaining end is already joined to the first one (or it is the last): no pair can
            // be formed and the piece stays open.
            unconnectedPoints.clear();
            break;
        }
        pairs.emplace_back(a, partner);
        removeFirstEqual(a);
        removeFirstEqual(partner);
    }
    return pairs;
}

// The piece leaves the list during the search so that its own points do not block its path, and
// returns to the same position, which keeps the caller's index valid.
void PuzzleCreator::ConnectPolygon(Puzzle& puzzle, const PolygonRef& polygon, const PointRef& point1,
                                   const PointRef& point2, float puzzleSize) {
    auto it = std::find(puzzle.polygons.begin(), puzzle.polygons.end(), polygon);
    std::ptrdiff_t position = -1;
    if (it != puzzle.polygons.end()) {
        position = it - puzzle.polygons.begin();
        puzzle.polygons.erase(it);
    }
    std::optional<std::vector<PointRef>> path;
    try {
        path = GetPointPath(puzzle.polygons, point1, point2, puzzleSize);
    } catch (...) {
        // The walk throws when it starts off the border; the list is restored before the error
        // goes on.
        if (position >= 0) {
            puzzle.polygons.insert(puzzle.polygons.begin() + position, polygon);
        }
        throw;
    }
    if (position >= 0) {
        puzzle.polygons.insert(puzzle.polygons.begin() + position, polygon);
    }
    if (!path) {
        throw UnclosedBoardError("No border path from " + point1->ToString() + " to " + point2->ToString());
    }
    // A path of n points gives n - 1 edges and n - 2 new points, the corners. From (3,10) over
    // (10,10) to (10,6) that is two edges and one corner. Each corner is one object shared by its
    // edges and both point lists.
    for (std::size_t k = 0; k + 1 < path->size(); ++k) {
        auto edge = std::make_shared<Edge2D>((*path)[k], (*path)[k + 1], true);
        polygon->edges.push_back(edge);
        puzzle.edges.push_back(edge);
    }
    for (std::size_t k = 1; k + 1 < path->size(); ++k) {
        polygon->points.push_back((*path)[k]);
        puzzle.points.push_back((*path)[k]);
    }
}

// Clockwise wins whenever it is free, even if it is longer. Only a blocked walk leads to the
// second try; an exception from the first one passes through.
std::optional<std::vector<PointRef>> PuzzleCreator::GetPointPath(const std::vector<PolygonRef>& polygons,
                                                                 const PointRef& point1, const PointRef& point2,
                                                                 float puzzleSize) {
    if (auto path = GetPathAlongBorder(polygons, point1, point2, puzzleSize, true)) {
        return path;
    }
    return GetPathAlongBorder(polygons, point1, point2, puzzleSize, false);
}

// Goes from corner to corner until the target lies on the stretch ahead. Points of other pieces on
// the way, or a corner one of them owns, mean that this part of the border is taken, and the
// result is empty.
std::optional<std::vector<PointRef>> PuzzleCreator::GetPathAlongBorder(const std::vector<PolygonRef>& polygons,
                                                                       const PointRef& point1, const PointRef& point2,
                                                                       float puzzleSize, bool clockwise) {
    std::vector<PointRef> path{point1};
    PointRef current = point1;
    int corners = 0;
    for (;;) {
        PointRef next = clockwise ? GetNextCornerClockwise(*current, puzzleSize)
                                  : GetNextCornerCounterClockwise(*current, puzzleSize);
        if (!next) {
            throw UnclosedBoardError("Border walk from " + current->ToString() + " which is not on the border");
        }
        // Must come before the test for other pieces: a neighbour may have a point at the target
        // too, and that would look like an obstacle on this stretch.
        if (IsPointOnLine(*point2, *current, *next) || next->Equals(*point2)) {
            break;
        }
        if (IsPointOnLine(polygons, *current, *next) || AnyPolygonContainPoint(polygons, *next)) {
            return std::nullopt;
        }
        // After all four corners the walk would only repeat itself: the target is not on the border.
        if (corners == 4) {
            return std::nullopt;
        }
        path.push_back(next);
        ++corners;
        current = next;
    }
    // The last stretch ends at the target, which is itself excluded, so a neighbour's point there
    // does not block the path.
    if (IsPointOnLine(polygons, *current, *point2)) {
        return std::nullopt;
    }
    path.push_back(point2);
    return path;
}

// The cycle is (0,s), (s,s), (s,0), (0,0). The strict comparisons make a corner lead on to the
// next one instead of to itself: with s = 10, (4,10) gives (10,10), and (10,10) gives (10,0). Null
// means the point is on no side.
PointRef PuzzleCreator::GetNextCornerClockwise(const Point2D& point, float puzzleSize) {
    const float s = puzzleSize;
    if (OnSide(point.y, s) && point.x < s) {
        return std::make_shared<Point2D>(s, s);
    }
    if (OnSide(point.x, s) && point.y > 0) {
        return std::make_shared<Point2D>(s, 0.0f);
    }
    if (OnSide(point.y, 0.0f) && point.x > 0) {
        return std::make_shared<Point2D>(0.0f, 0.0f);
    }
    if (OnSide(point.x, 0.0f) && point.y < s) {
        return std::make_shared<Point2D>(0.0f, s);
    }
    return nullptr;
}

// The same cycle in reverse; at a corner the strict comparisons again pick the side that leads
// away from it.
PointRef PuzzleCreator::GetNextCornerCounterClockwise(const Point2D& point, float puzzleSize) {
    const float s = puzzleSize;
    if (OnSide(point.y, s) && point.x > 0) {
        return std::make_shared<Point2D>(0.0f, s);
    }
    if (OnSide(point.x, 0.0f) && point.y > 0) {
        return std::make_shared<Point2D>(0.0f, 0.0f);
    }
    if (OnSide(point.y, 0.0f) && point.x < s) {
        return std::make_shared<Point2D>(s, 0.0f);
    }
    if (OnSide(point.x, s) && point.y < s) {
        return std::make_shared<Point2D>(s, s);
    }
    return nullptr;
}

// True only strictly between the ends, for lines parallel to an axis; slanted lines give false. On
// the line from (10,10) to (10,0), (10,6) counts and (10,10) does not.
bool PuzzleCreator::IsPointOnLine(const Point2D& point, const Point2D& linePoint1, const Point2D& linePoint2) {
    if (ApproximatelyEqual(linePoint1.x, linePoint2.x)) {
        const float lo = std::min(linePoint1.y, linePoint2.y);
        const float hi = std::max(linePoint1.y, linePoint2.y);
        return ApproximatelyEqual(point.x, linePoint1.x) && point.y > lo && point.y < hi;
    }
    if (ApproximatelyEqual(linePoint1.y, linePoint2.y)) {
        const float lo = std::min(linePoint1.x, linePoint2.x);
        const float hi = std::max(linePoint1.x, linePoint2.x);
        return ApproximatelyEqual(point.y, linePoint1.y) && point.x > lo && point.x < hi;
    }
    return false;
}

bool PuzzleCreator::IsPointOnLine(const std::vector<PolygonRef>& polygons, const Point2D& linePoint1,
                                  const Point2D& linePoint2) {
    for (const PolygonRef& polygon : polygons) {
        for (const PointRef& p : polygon->points) {
            if (IsPointOnLine(*p, linePoint1, linePoint2)) {
                return true;
            }
        }
    }
    return false;
}

// Compares positions, because the corners of a walk are newly made objects. The line test leaves
// out its ends, so the walk needs this test for the corner itself.
bool PuzzleCreator::AnyPolygonContainPoint(const std::vector<PolygonRef>& polygons, const Point2D& point) {
    for (const PolygonRef& polygon : polygons) {
        for (const PointRef& p : polygon->points) {
            if (p->Equals(point)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<PolygonRef> PuzzleCreator::GetPolygonsWithEdge(const Edge2D& edge,
                                                           const std::vector<PolygonRef>& polygons) {
    std::vector<PolygonRef> result;
    for (const PolygonRef& polygon : polygons) {
        const bool has = std::any_of(polygon->edges.begin(), polygon->edges.end(),
                                     [&](const EdgeRef& e) { return e->Equals(edge); });
        if (has) {
            result.push_back(polygon);
            // An edge in a flat dissection separates at most two pieces, so the search can stop
            // here.
            if (result.size() == 2) {
                break;
            }
        }
    }
    return result;
}

}  // namespace Orvane::Generator
