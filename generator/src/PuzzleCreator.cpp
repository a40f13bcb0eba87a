#include "orvane/generator/PuzzleCreator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "orvane/core/Worker.h"
#include "orvane/engine/Log.h"

namespace {

// Far beyond any playable board, and inside what the diagram builder's exact arithmetic accepts.
constexpr std::int32_t kMaxShapes = 4096;

struct Vec {
    float x;
    float y;
};

Vec Normalized(Vec v) {
    const float magnitude = std::sqrt(v.x * v.x + v.y * v.y);
    if (magnitude > 1e-5f) {
        return {v.x / magnitude, v.y / magnitude};
    }
    return {0.0f, 0.0f};
}

// Outcome of the corner test over one piece: the first vertex that refuses or lacks an edge decides.
enum class PieceVerdict { Pass, Refuse, Throw };

struct PieceResult {
    PieceVerdict verdict = PieceVerdict::Pass;
    std::string vertex;  // text of the vertex without two edges, for the error
};

PieceResult TestPiece(const Polygon& polygon) {
    for (const PointRef& v : polygon.points) {
        const auto [e1, e2] = polygon.GetEdges(*v);
        if (!e1 || !e2) {
            return {PieceVerdict::Throw, v->ToString()};
        }
        const Point2D& q1 = v->Equals(*e1->point1) ? *e1->point2 : *e1->point1;
        const Point2D& q2 = v->Equals(*e2->point1) ? *e2->point2 : *e2->point1;
        if (PuzzleCreator::IsRefusedCorner(q1.x - v->x, q1.y - v->y, q2.x - v->x, q2.y - v->y)) {
            return {PieceVerdict::Refuse, {}};
        }
    }
    return {};
}

}  // namespace

Puzzle PuzzleCreator::CreatePuzzle(std::int32_t numShapes, PuzzleRandom& random) {
    Puzzle puzzle;
    DrawDiagram(puzzle, numShapes, random);
    PopulatePolygons(puzzle, puzzle.vEdges);
    ConnectBorderLines(puzzle);
    SnapPointsToGrid(puzzle);
    RemovePoints(puzzle);
    return puzzle;
}

void PuzzleCreator::DrawDiagram(Puzzle& puzzle, std::int32_t numShapes, PuzzleRandom& random) {
    // Attempts are retried without limit, so a request that can never succeed has to be refused here
    // instead of looping forever.
    if (numShapes < 0 || numShapes > kMaxShapes) {
        throw Orvane::TracedError("Number of shapes " + std::to_string(numShapes) + " is outside 0.." +
                                  std::to_string(kMaxShapes));
    }
    puzzle.gridSize = numShapes + 1;
    const double size = double(puzzle.gridSize);
    std::vector<std::pair<std::int32_t, std::int32_t>> candidates;
    for (;;) {
        try {
            puzzle.Clear();
            candidates.clear();
            candidates.reserve(std::size_t(numShapes) * std::size_t(numShapes));
            for (std::int32_t i = 1; i <= numShapes; ++i) {
                for (std::int32_t j = 1; j <= numShapes; ++j) {
                    candidates.emplace_back(i, j);
                }
            }
            for (std::int32_t id = 0; id < numShapes; ++id) {
                const std::int32_t k = random.Range(0, std::int32_t(candidates.size()));
                const auto [i, j] = candidates[std::size_t(k)];
                candidates.erase(candidates.begin() + k);
                puzzle.fortuneSites.push_back(VoronoiSite{id, double(i), double(j)});
            }
            puzzle.vEdges = BuildClippedVoronoi(puzzle.fortuneSites, 0.0, 0.0, size, size);
        } catch (const std::exception&) {
            continue;  // a failed attempt is dropped silently; the next one draws afresh
        }
        bool negative = false;
        for (const VoronoiEdge& e : puzzle.vEdges) {
            if (e.start.x < 0 || e.start.y < 0 || e.end.x < 0 || e.end.y < 0) {
                negative = true;
                break;
            }
        }
        if (negative) {
            Orvane::Log::Warning("Fail");
            continue;
        }
        return;
    }
}

void PuzzleCreator::PopulatePolygons(Puzzle& puzzle, const std::vector<VoronoiEdge>& vEdges) {
    // Site ids in first-insertion order; they fix the order of the pieces.
    std::vector<std::int32_t> order;
    std::map<std::int32_t, PolygonRef> byId;
    auto polygonFor = [&](std::int32_t id) -> PolygonRef& {
        auto it = byId.find(id);
        if (it == byId.end()) {
            order.push_back(id);
            it = byId.emplace(id, std::make_shared<Polygon>()).first;
        }
        return it->second;
    };
    auto findOrMake = [&](double x, double y) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        PointRef p = puzzle.GetPoint(fx, fy);
        return p ? p : std::make_shared<Point2D>(fx, fy);
    };
    for (const VoronoiEdge& v : vEdges) {
        PolygonRef& left = polygonFor(v.left.id);
        PolygonRef& right = polygonFor(v.right.id);
        PointRef start = findOrMake(v.start.x, v.start.y);
        PointRef end = findOrMake(v.end.x, v.end.y);
        if (start->Equals(*end)) {
            continue;
        }
        auto edge = std::make_shared<Edge2D>(start, end, false);
        puzzle.AddEdge(edge);
        left->AddEdge(edge);
        right->AddEdge(edge);
    }
    for (std::int32_t id : order) {
        puzzle.polygons.push_back(byId[id]);
    }
}

void PuzzleCreator::SnapPointsToGrid(Puzzle& puzzle) {
    puzzle.gridPoints.clear();
    puzzle.gridPoints.reserve(std::size_t(puzzle.gridSize + 1) * std::size_t(puzzle.gridSize + 1));
    for (std::int32_t i = 0; i <= puzzle.gridSize; ++i) {
        for (std::int32_t j = 0; j <= puzzle.gridSize; ++j) {
            puzzle.gridPoints.emplace_back(float(i), float(j));
        }
    }
    // A snap may move other points' neighbours but never adds or removes points, so the list is stable.
    const std::vector<PointRef> points = puzzle.points;
    for (const PointRef& point : points) {
        SnapPointToGrid(puzzle, *point);
    }
}

float PuzzleCreator::GridDistance(const Point2D& point, const Point2D& gridPoint) {
    const float dx = gridPoint.x - point.x;
    const float dy = gridPoint.y - point.y;
    return std::sqrt(dx * dx + dy * dy);
}

void PuzzleCreator::SnapPointToGrid(Puzzle& puzzle, Point2D& point) {
    // Same result as sorting the whole lattice by distance for every point and testing every corner
    // of every piece for every try, at a fraction of the cost:
    //
    // - Lattice points are visited in ascending distance, ties in lattice order (i, then j). A square
    //   window around the point is sorted instead of the lattice; every window point closer than the
    //   window's half-width (less a margin far above rounding error) precedes every lattice point
    //   outside it, so those come out in their global order. The window doubles only when all of them
    //   were refused.
    // - A piece none of whose edges ends at this point object cannot change while the point moves, so
    //   its verdict is computed once per point. Only the pieces around the point are tested per try,
    //   in piece order, so refusals and errors come out as the full test gives them.
    struct Candidate {
        float distance;
        std::int32_t i;
        std::int32_t j;
        bool operator<(const Candidate& o) const { return std::tie(distance, i, j) < std::tie(o.distance, o.i, o.j); }
    };
    const std::size_t pieceCount = puzzle.polygons.size();
    std::vector<char> dependent(pieceCount, 0);
    std::vector<PieceResult> fixed(pieceCount);
    bool decidedWithoutTrying = false;  // a fixed piece refuses before any moving piece is reached
    bool sawDependent = false;
    bool sawFixedVerdict = false;
    for (std::size_t k = 0; k < pieceCount; ++k) {
        const Polygon& polygon = *puzzle.polygons[k];
        dependent[k] = std::any_of(polygon.edges.begin(), polygon.edges.end(), [&](const EdgeRef& e) {
            return e->point1.get() == &point || e->point2.get() == &point;
        });
        if (dependent[k]) {
            sawDependent = true;
            continue;
        }
        fixed[k] = TestPiece(polygon);
        if (fixed[k].verdict != PieceVerdict::Pass && !sawFixedVerdict) {
            sawFixedVerdict = true;
            decidedWithoutTrying = !sawDependent && fixed[k].verdict == PieceVerdict::Refuse;
        }
    }
    auto tryMove = [&](const Point2D& gridPoint) {
        const float oldX = point.x;
        const float oldY = point.y;
        point.x = gridPoint.x;
        point.y = gridPoint.y;
        for (std::size_t k = 0; k < pieceCount; ++k) {
            const PieceResult result = dependent[k] ? TestPiece(*puzzle.polygons[k]) : fixed[k];
            if (result.verdict == PieceVerdict::Pass) {
                continue;
            }
            point.x = oldX;
            point.y = oldY;
            if (result.verdict == PieceVerdict::Throw) {
                throw Orvane::TracedError("Vertex " + result.vertex + " has fewer than two edges in its piece");
            }
            return false;
        }
        return true;
    };

    const std::int32_t size = puzzle.gridSize;
    std::vector<Candidate> window;
    std::size_t done = 0;  // candidates already tried: a prefix of the global order
    for (std::int32_t radius = 2;; radius *= 2) {
        const std::int32_t iMin = std::max(0, std::int32_t(std::ceil(point.x - float(radius))));
        const std::int32_t iMax = std::min(size, std::int32_t(std::floor(point.x + float(radius))));
        const std::int32_t jMin = std::max(0, std::int32_t(std::ceil(point.y - float(radius))));
        const std::int32_t jMax = std::min(size, std::int32_t(std::floor(point.y + float(radius))));
        const bool wholeLattice = iMin == 0 && jMin == 0 && iMax == size && jMax == size;
        window.clear();
        for (std::int32_t i = iMin; i <= iMax; ++i) {
            for (std::int32_t j = jMin; j <= jMax; ++j) {
                window.push_back({GridDistance(point, Point2D(float(i), float(j))), i, j});
            }
        }
        std::sort(window.begin(), window.end());
        const float safe = float(radius) - 0.5f;
        for (std::size_t k = done; k < window.size(); ++k) {
            const Candidate& c = window[k];
            if (!wholeLattice && c.distance >= safe) {
                break;
            }
            const Point2D gridPoint(float(c.i), float(c.j));
            if (k == 0 && point.Equals(gridPoint)) {
                return;  // already on the grid; its neighbours are not tested
            }
            if (decidedWithoutTrying) {
                return;  // every try would be refused by the same fixed corner
            }
            if (tryMove(gridPoint)) {
                return;
            }
            done = k + 1;
        }
        if (wholeLattice) {
            return;  // no lattice point accepts it; it stays off the grid
        }
    }
}

bool PuzzleCreator::IsRefusedCorner(float d1x, float d1y, float d2x, float d2y) {
    const Vec n1 = Normalized({d1x, d1y});
    const Vec n2 = Normalized({d2x, d2y});
    const float nx = n1.x - n2.x;
    const float ny = n1.y - n2.y;
    if (nx * nx + ny * ny < 1e-10f) {
        return true;
    }
    const float denominator = std::sqrt((d1x * d1x + d1y * d1y) * (d2x * d2x + d2y * d2y));
    if (denominator < 1e-15f) {
        return true;
    }
    const float cosine = std::clamp((d1x * d2x + d1y * d2y) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f <= 20.0f;
}

bool PuzzleCreator::TryMovePointToGridPoint(Puzzle& puzzle, Point2D& point, const Point2D& gridPoint) {
    const float oldX = point.x;
    const float oldY = point.y;
    point.x = gridPoint.x;
    point.y = gridPoint.y;
    for (const PolygonRef& polygon : puzzle.polygons) {
        for (const PointRef& v : polygon->points) {
            const auto [e1, e2] = polygon->GetEdges(*v);
            if (!e1 || !e2) {
                point.x = oldX;
                point.y = oldY;
                throw Orvane::TracedError("Vertex " + v->ToString() + " has fewer than two edges in its piece");
            }
            const Point2D& q1 = v->Equals(*e1->point1) ? *e1->point2 : *e1->point1;
            const Point2D& q2 = v->Equals(*e2->point1) ? *e2->point2 : *e2->point1;
            if (IsRefusedCorner(q1.x - v->x, q1.y - v->y, q2.x - v->x, q2.y - v->y)) {
                point.x = oldX;
                point.y = oldY;
                return false;
            }
        }
    }
    return true;
}

void PuzzleCreator::RemovePoints(std::vector<PointRef>& points) {
    std::vector<PointRef> kept;
    kept.reserve(points.size());
    for (const PointRef& p : points) {
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const PointRef& k) { return k->Equals(*p); });
        if (!duplicate) {
            kept.push_back(p);
        }
    }
    points = std::move(kept);
}

void PuzzleCreator::RemovePoints(std::vector<EdgeRef>& edges) {
    edges.erase(std::remove_if(edges.begin(), edges.end(),
                               [](const EdgeRef& e) { return e->point1->Equals(*e->point2); }),
                edges.end());
}

void PuzzleCreator::RemovePoints(Puzzle& puzzle) {
    RemovePoints(puzzle.points);
    RemovePoints(puzzle.edges);
    for (const PolygonRef& polygon : puzzle.polygons) {
        RemovePoints(polygon->points);
        RemovePoints(polygon->edges);
    }
}
