/*
 * Draws puzzle levels one at a time and writes each as a JSON file. Begin resets the count, then
 * every completed DoWork call adds one level: DrawLevel picks a shape count, has the board built,
 * triangulates its pieces and turns them into text, which goes to disk once it passes the optional
 * check. numLevelsGenerated ties the run together: it feeds the file names, the progress and the
 * decision to stop. The edges of a piece are chained into a clockwise ring before triangulation,
 * because the ear clipping relies on that winding.
 */
#include "orvane/generator/PuzzleCreatorWorker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "orvane/core/Utilities.h"
#include "orvane/engine/DurableFiles.h"
#include "orvane/generator/PuzzleCreator.h"

namespace Orvane::Generator {

namespace {

// Through the save's durable replace: a crash during a long run leaves every level file whole (the
// old one or the new one), and a written level is on disk before the next is drawn.
void WriteTextFile(const std::string& path, const std::string& text) {
    if (!Files::ReplaceAtomically(path, text)) {
        // DoWork calls this outside its retry loop, so a failed write ends the call instead of
        // causing another draw.
        throw TracedError("Cannot write level file " + path);
    }
}

}  // namespace

PuzzleCreatorWorker::PuzzleCreatorWorker(std::int32_t numLevels_, std::int32_t minShapes_, std::int32_t maxShapes_,
                                         std::string filenamePrefix_, std::string outFolderPath_, bool overwrite_,
                                         std::shared_ptr<PuzzleRandom> random_)
    : numLevels(numLevels_),
      minShapes(minShapes_),
      maxShapes(maxShapes_),
      filenamePrefix(std::move(filenamePrefix_)),
      outFolderPath(std::move(outFolderPath_)),
      overwrite(overwrite_),
      random(std::move(random_)),
      timeSource_(Utilities::SystemTimeInMilliseconds) {}

void PuzzleCreatorWorker::SetLevelCheck(LevelCheck check, std::int32_t maxDrawsPerLevel) {
    check_ = std::move(check);
    // At least one draw stays allowed: with a limit of 0, DoWork would throw before drawing
    // anything. The limit also holds without a check, where it bounds the redraws of unclosed
    // boards.
    maxDrawsPerLevel_ = std::max(1, maxDrawsPerLevel);
}

void PuzzleCreatorWorker::Begin() { numLevelsGenerated = 0; }

std::string PuzzleCreatorWorker::DrawLevel(std::int32_t& pieces) {
    // Range leaves out its upper bound, so 1 is added to make maxShapes reachable: 3 to 5 shapes
    // becomes Range(3, 6). At the largest 32-bit value the addition would overflow, so the bound
    // stays as it is and that one value is not drawn.
    const std::int32_t upper = maxShapes == std::numeric_limits<std::int32_t>::max() ? maxShapes : maxShapes + 1;
    const std::int32_t n = random->Range(minShapes, upper);
    Puzzle puzzle = PuzzleCreator::CreatePuzzle(n, *random);
    // Besides returning triangles, this reorders the edges and points of the polygons that puzzle
    // refers to.
    const auto polygonTriangles = GetTriangles(puzzle.polygons);
    pieces = std::int32_t(puzzle.polygons.size());
    return CreateLevelFileContents(puzzle, polygonTriangles, timeSource_());
}

void PuzzleCreatorWorker::DoWork() {
    WrittenLevel level;
    std::string contents;
    // A board that cannot be closed is drawn again; with a check, so is every level that fails it or
    // whose making fails in any way.
    std::string lastProblem;
    for (;;) {
        if (level.redraws >= maxDrawsPerLevel_) {
            throw TracedError("No valid level after " + std::to_string(level.redraws) +
                              " draws; last problem: " + lastProblem);
        }
        bool unclosed = false;
        try {
            contents = DrawLevel(level.pieces);
            // An empty answer accepts the level. A refused draw leaves its text in contents until
            // the next successful draw replaces it.
            lastProblem = check_ ? check_(contents) : std::string();
        } catch (const UnclosedBoardError& e) {
            lastProblem = e.what();
            unclosed = true;
        } catch (const std::exception& e) {
            // Without a check, only an unclosed board earns another draw; other failures leave
            // DoWork here.
            if (!check_) throw;
            lastProblem = e.what();
        }
        if (lastProblem.empty()) {
            break;
        }
        // The total drives the limit, while the two other counters split it by cause. With a limit
        // of 3, the third failure makes redraws 3 and the next pass throws.
        ++level.redraws;
        ++(unclosed ? level.unclosedRedraws : level.refusedRedraws);
    }
    // The name must be chosen before numLevelsGenerated goes up, since numbering starts from the
    // count of levels already written.
    level.path = outFolderPath + "/" + GetFilename() + ".json";
    WriteTextFile(level.path, contents);
    written_.push_back(level);
    ++numLevelsGenerated;
    SetProgress(float(numLevelsGenerated) / float(numLevels));
    if (numLevelsGenerated >= numLevels) {
        // The replaced files go on a background thread; a finished run leaves only level files.
        Files::WaitForReleasedFiles();
        Stop();
    }
}

std::vector<std::vector<Point2D>> PuzzleCreatorWorker::GetTriangles(const std::vector<PolygonRef>& polygons) {
    std::vector<std::vector<Point2D>> result;
    result.reserve(polygons.size());
    for (const PolygonRef& polygon : polygons) {
        SetPointsClockwise(*polygon);
        result.push_back(GetTriangles(*polygon));
    }
    return result;
}

// Orders the edges so that each starts where the one before ends, then reads the ring of points
// off their first ends. An edge that touches the current end with its second point is turned
// round: (0,0)-(0,1) followed by (1,1)-(0,1) becomes (0,0)-(0,1), (0,1)-(1,1). Only points is
// reversed for the winding, so edges may still run the other way.
void PuzzleCreatorWorker::SetPointsClockwise(Polygon& polygon) {
    auto& edges = polygon.edges;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const Point2D& end = *edges[i]->point2;
        std::size_t found = edges.size();
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            Edge2D& e = *edges[j];
            if (e.point1->Equals(end)) {
                found = j;
                break;
            }
            if (e.point2->Equals(end)) {
                std::swap(e.point1, e.point2);  // shared with the neighbour, which stays swapped
                found = j;
                break;
            }
        }
        if (found == edges.size()) {
            throw TracedError("Piece edges do not form one chain:\n" + PrintEdges(edges));
        }
        // The displaced edge moves into the part still to be searched, so none is lost.
        std::swap(edges[i + 1], edges[found]);
    }
    polygon.points.clear();
    for (const EdgeRef& e : edges) {
        polygon.points.push_back(e->point1);
    }
    if (!IsClockwise(polygon.points)) {
        std::reverse(polygon.points.begin(), polygon.points.end());
    }
}

namespace {

// Sums over the closed ring to twice its signed area, positive for clockwise when y points up. For
// (0,0), (0,1), (1,1) the terms are 0 + 2 - 1 = 1, so clockwise. Points on one line sum to 0 and
// count as not clockwise.
template <class Get>
bool IsClockwiseImpl(std::size_t count, Get get) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Point2D& a = get(i);
        const Point2D& b = get((i + 1) % count);
        sum += (b.x - a.x) * (b.y + a.y);
    }
    return sum > 0.0f;
}

}  // namespace

bool PuzzleCreatorWorker::IsClockwise(const std::vector<PointRef>& points) {
    return IsClockwiseImpl(points.size(), [&](std::size_t i) -> const Point2D& { return *points[i]; });
}

bool PuzzleCreatorWorker::IsClockwise(const std::vector<Point2D>& points) {
    return IsClockwiseImpl(points.size(), [&](std::size_t i) -> const Point2D& { return points[i]; });
}

// Cross product of p1 - p3 and p2 - p3: the sign tells on which side of the line p2-p3 the point
// p1 lies, and 0 means on it.
float PuzzleCreatorWorker::Sign(const Point2D& p1, const Point2D& p2, const Point2D& p3) {
    return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
}

// The point is inside when the three signs do not disagree, so either winding works and a point on
// a side counts as inside. For (0,0), (0,2), (2,0) and the point (1,0) the signs are -2, -2 and 0:
// inside.
bool PuzzleCreatorWorker::IsPointInTriangle(const Point2D& point, const Point2D& a, const Point2D& b,
                                            const Point2D& c) {
    const float d1 = Sign(point, a, b);
    const float d2 = Sign(point, b, c);
    const float d3 = Sign(point, c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool PuzzleCreatorWorker::ContainsAnyOtherPoint(const Point2D (&triangle)[3],
                                                const std::vector<PointRef>& polygonPoints) {
    for (const PointRef& p : polygonPoints) {
        // Corners are recognised by Equals, not by index, so another ring point equal to a corner
        // does not block the ear either.
        if (p->Equals(triangle[0]) || p->Equals(triangle[1]) || p->Equals(triangle[2])) {
            continue;
        }
        if (IsPointInTriangle(*p, triangle[0], triangle[1], triangle[2])) {
            return true;
        }
    }
    return false;
}

// Ear clipping: cuts off a corner whose triangle turns clockwise and holds no other remaining
// point, until three points are left. A ring of n points gives n - 2 triangles, stored as a flat
// list of three points each; a square gives 6 points. It works on a copy of the list, so
// polygon.points keeps its ring.
std::vector<Point2D> PuzzleCreatorWorker::GetTriangles(const Polygon& polygon) {
    std::vector<PointRef> remaining = polygon.points;
    std::vector<Point2D> result;
    // The test keeps the unsigned subtraction from wrapping round for fewer than three points.
    result.reserve(remaining.size() >= 3 ? 3 * (remaining.size() - 2) : 0);
    std::size_t i = 0;
    while (!remaining.empty()) {
        const std::size_t m = remaining.size();
        if (i >= m) {
            throw TracedError("Piece has no ear to clip:\n" + PrintPoints(remaining));
        }
        // Current, next, previous is a rotation of previous, current, next, so the winding test
        // judges the corner at i.
        const Point2D triangle[3] = {*remaining[i], *remaining[(i + 1) % m], *remaining[i == 0 ? m - 1 : i - 1]};
        if (m == 3) {
            result.insert(result.end(), std::begin(triangle), std::end(triangle));
            break;
        }
        if (IsClockwise(std::vector<Point2D>(std::begin(triangle), std::end(triangle))) &&
            !ContainsAnyOtherPoint(triangle, remaining)) {
            result.insert(result.end(), std::begin(triangle), std::end(triangle));
            remaining.erase(remaining.begin() + std::ptrdiff_t(i));
            // Removing a point changes the corners beside it, so the search starts over; i
            // reaching m therefore means a full pass without an ear.
            i = 0;
        } else {
            ++i;
        }
    }
    return result;
}

// Stores the points relative to their lower corner, with the bounds as minimum x, minimum y, width
// and height. (2,3), (2,5), (4,3) gives bounds 2, 3, 2, 2 and triangle points 0, 0, 0, 2, 2, 0.
// Expects at least one point.
WriteMap PuzzleCreatorWorker::GetPolygonData(const std::vector<Point2D>& points) {
    float minX = 2147483648.0f, minY = 2147483648.0f;
    float maxX = -2147483648.0f, maxY = -2147483648.0f;
    for (const Point2D& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    WriteList trianglePoints;
    trianglePoints.reserve(points.size() * 2);
    for (const Point2D& p : points) {
        trianglePoints.emplace_back(p.x - minX);
        trianglePoints.emplace_back(p.y - minY);
    }
    WriteMap data;
    data.Set("bounds", WriteList{minX, minY, maxX - minX, maxY - minY});
    data.Set("triangle_points", std::move(trianglePoints));
    return data;
}

// Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Negative values, zero and NaN
// give 0.
std::uint64_t PuzzleCreatorWorker::RoundTimestamp(double milliseconds) {
    if (!(milliseconds > 0)) {
        return 0;
    }
    // The literal becomes 2^64 as a double; from there on the cast below would be undefined, so
    // the result is capped.
    if (milliseconds >= 18446744073709551615.0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    const double floor = std::floor(milliseconds);
    const double fraction = milliseconds - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        rounded = floor + 1.0;
    }
    return static_cast<std::uint64_t>(rounded);
}

std::string PuzzleCreatorWorker::CreateLevelFileContents(const Puzzle& puzzle,
                                                         const std::vector<std::vector<Point2D>>& polygonTriangles,
                                                         double timeMilliseconds) {
    WriteList polygons;
    polygons.reserve(polygonTriangles.size());
    for (const auto& triangles : polygonTriangles) {
        polygons.emplace_back(GetPolygonData(triangles));
    }
    WriteMap level;
    level.Set("timestamp", RoundTimestamp(timeMilliseconds));
    level.Set("grid_size", puzzle.gridSize);
    level.Set("polygons", std::move(polygons));
    return Utilities::ConvertToJsonString(level);
}

std::string PuzzleCreatorWorker::GetFilename() const {
    if (!overwrite) {
        return GetUniqueFilename();
    }
    return numLevelsGenerated == 0 ? filenamePrefix : filenamePrefix + "_" + std::to_string(numLevelsGenerated);
}

// Tries numbers upwards from the count until no such file exists. If the plain prefix and _1 are
// taken, the first level gets _2, and the next call starts at _1 and reaches _3.
std::string PuzzleCreatorWorker::GetUniqueFilename() const {
    for (std::int64_t k = numLevelsGenerated;; ++k) {
        const std::string name = k == 0 ? filenamePrefix : filenamePrefix + "_" + std::to_string(k);
        std::error_code ec;
        if (!std::filesystem::exists(outFolderPath + "/" + name + ".json", ec)) {
            return name;
        }
    }
}

// Shows the edges in the order reached when the chain broke, for the error in SetPointsClockwise.
std::string PuzzleCreatorWorker::PrintEdges(const std::vector<EdgeRef>& edges) {
    std::string text;
    for (const EdgeRef& e : edges) {
        text += "p1: " + e->point1->ToString() + ", p2: " + e->point2->ToString() + "\n";
    }
    return text;
}

std::string PuzzleCreatorWorker::PrintPoints(const std::vector<PointRef>& points) {
    std::string text;
    for (const PointRef& p : points) {
        text += p->ToString() + "\n";
    }
    return text;
}

}  // namespace Orvane::Generator
