#pragma once
// Dissects a square board into random pieces: random lattice sites, their Voronoi diagram clipped to
// the board, cells closed along the border, every vertex snapped to a lattice point without making a
// corner of 20 degrees or less, and what the snapping made redundant removed.
//
// CreatePuzzle is the entry point. The steps are public so that tests and benchmarks can run and
// inspect them one by one; nothing else should call them.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "orvane/core/Worker.h"
#include "orvane/generator/Graph.h"
#include "orvane/generator/PuzzleRandom.h"
#include "orvane/generator/Voronoi.h"

namespace Orvane::Generator {

// The board cannot be completed: a piece that the border repair leaves open (no border path, or open
// ends it cannot pair) and the snap test that meets it. Another draw of sites is the remedy.
class UnclosedBoardError : public Orvane::TracedError {
public:
    using Orvane::TracedError::TracedError;
};

class PuzzleCreator {
public:
    PuzzleCreator() = delete;

    // A board of numShapes + 1 cells with its pieces closed, snapped and cleaned. Throws
    // UnclosedBoardError when the board cannot be completed (no border path, an open piece). Fewer
    // than two pieces give a board without pieces, a negative count included.
    static Puzzle CreatePuzzle(std::int32_t numShapes, PuzzleRandom& random);

    // --- dissection steps -------------------------------------------------------------------------
    // Draws sites until the clipped diagram is usable and stores it in puzzle.fortuneSites / vEdges.
    static void DrawDiagram(Puzzle& puzzle, std::int32_t numShapes, PuzzleRandom& random);
    static void PopulatePolygons(Puzzle& puzzle, const std::vector<VoronoiEdge>& vEdges);

    // --- grid snapping ----------------------------------------------------------------------------
    static void SnapPointsToGrid(Puzzle& puzzle);
    // Tries lattice points nearest first (ties in lattice order) until one accepts the point.
    static void SnapPointToGrid(Puzzle& puzzle, Point2D& point);
    static bool TryMovePointToGridPoint(Puzzle& puzzle, Point2D& point, const Point2D& gridPoint);
    // The distance by which lattice points are ordered; shared so that every ordering agrees on ties.
    static float GridDistance(const Point2D& point, const Point2D& gridPoint);
    // True when the corner between d1 and d2 refuses a move: no opening, a zero-length side, or an
    // angle of at most 20 degrees.
    // Decides without acos wherever that cannot change the answer, and gives IsRefusedCornerByAngle's
    // answer for every input.
    static bool IsRefusedCorner(float d1x, float d1y, float d2x, float d2y);
    // The same test in its plain form: unit vectors, the product of the lengths, and the angle in
    // degrees through acos, all in float.
    static bool IsRefusedCornerByAngle(float d1x, float d1y, float d2x, float d2y);

    static void RemovePoints(Puzzle& puzzle);
    static void RemovePoints(std::vector<PointRef>& points);
    static void RemovePoints(std::vector<EdgeRef>& edges);

    // --- border repair ----------------------------------------------------------------------------
    static void ConnectBorderLines(Puzzle& puzzle);
    static bool IsPolygonClosed(const Polygon& polygon, std::vector<PointRef>& unconnectedPoints);
    static void ConnectSameLinePoints(Puzzle& puzzle, Polygon& polygon, std::vector<PointRef>& unconnectedPoints);
    // Pairs the open ends; stops when the first remaining end has no partner, returning the pairs made
    // so far. Always empties the list.
    static std::vector<std::pair<PointRef, PointRef>> GetUnconnectedPointPairs(
        const Polygon& polygon, std::vector<PointRef>& unconnectedPoints);
    static void ConnectPolygon(Puzzle& puzzle, const PolygonRef& polygon, const PointRef& point1,
                               const PointRef& point2, float puzzleSize);
    static std::optional<std::vector<PointRef>> GetPointPath(const std::vector<PolygonRef>& polygons,
                                                             const PointRef& point1, const PointRef& point2,
                                                             float puzzleSize);
    static std::optional<std::vector<PointRef>> GetPathAlongBorder(const std::vector<PolygonRef>& polygons,
                                                                   const PointRef& point1, const PointRef& point2,
                                                                   float puzzleSize, bool clockwise);
    static PointRef GetNextCornerClockwise(const Point2D& point, float puzzleSize);
    static PointRef GetNextCornerCounterClockwise(const Point2D& point, float puzzleSize);
    static bool IsPointOnLine(const Point2D& point, const Point2D& linePoint1, const Point2D& linePoint2);
    static bool IsPointOnLine(const std::vector<PolygonRef>& polygons, const Point2D& linePoint1,
                              const Point2D& linePoint2);
    static bool AnyPolygonContainPoint(const std::vector<PolygonRef>& polygons, const Point2D& point);
    static std::vector<PolygonRef> GetPolygonsWithEdge(const Edge2D& edge, const std::vector<PolygonRef>& polygons);
};

}  // namespace Orvane::Generator
