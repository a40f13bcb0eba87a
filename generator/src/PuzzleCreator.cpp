#include "orvane/generator/PuzzleCreator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "PointIndex.h"
#include "orvane/core/Worker.h"
#include "orvane/engine/Log.h"

namespace Orvane::Generator {

namespace {

// Far beyond any playable board, and inside what the diagram builder's exact arithmetic accepts.
constexpr std::int32_t kMaxShapes = 4096;

// The interior lattice points (i, j), 1 <= i, j <= n, in order by i then j, from which drawn sites
// are taken out one by one. The k-th remaining one is found through a Fenwick tree over the rows
// and the sorted taken columns of its row, so a draw costs log n plus the few taken in that row
// instead of moving up to n^2 entries.
class SiteCandidates {
public:
    explicit SiteCandidates(std::int32_t n) : n_(n), tree_(std::size_t(n) + 1, 0), taken_(std::size_t(n)) {
        for (std::int32_t row = 1; row <= n; ++row) {
            tree_[std::size_t(row)] += n;
            const std::int32_t parent = row + (row & -row);
            if (parent <= n) tree_[std::size_t(parent)] += tree_[std::size_t(row)];
        }
        remaining_ = std::int64_t(n) * n;
    }

    std::int64_t Remaining() const { return remaining_; }

    // Takes the k-th remaining candidate (0-based) out and returns it.
    std::pair<std::int32_t, std::int32_t> Take(std::int64_t k) {
        if (k < 0 || k >= remaining_) {
            throw std::out_of_range("Site draw " + std::to_string(k) + " outside 0.." + std::to_string(remaining_));
        }
        // Largest prefix of whole rows holding at most k candidates.
        std::int32_t row = 0;
        std::int64_t before = 0;
        for (auto step = static_cast<std::int32_t>(std::bit_floor(std::uint32_t(n_))); step > 0; step >>= 1) {
            const std::int32_t next = row + step;
            if (next <= n_ && before + tree_[std::size_t(next)] <= k) {
                row = next;
                before += tree_[std::size_t(next)];
            }
        }
        // The candidate lies in row + 1 at the (k - before)-th column not taken yet.
        std::vector<std::int32_t>& taken = taken_[std::size_t(row)];
        std::int32_t column = std::int32_t(k - before);
        auto it = taken.begin();
        while (it != taken.end() && *it <= column) {
            ++column;
            ++it;
        }
        taken.insert(it, column);
        for (std::int32_t at = row + 1; at <= n_; at += at & -at) --tree_[std::size_t(at)];
        --remaining_;
        return {row + 1, column + 1};
    }

private:
    std::int32_t n_;
    std::vector<std::int64_t> tree_;
    std::vector<std::vector<std::int32_t>> taken_;
    std::int64_t remaining_ = 0;
};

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
    // instead of looping forever. A negative count draws nothing, like 0 and 1.
    if (numShapes > kMaxShapes) {
        throw Orvane::TracedError("Number of shapes " + std::to_string(numShapes) + " is more than " +
                                  std::to_string(kMaxShapes));
    }
    puzzle.gridSize = numShapes + 1;
    const double size = double(puzzle.gridSize);
    for (;;) {
        try {
            puzzle.Clear();
            SiteCandidates candidates(std::max(0, numShapes));
            for (std::int32_t id = 0; id < numShapes; ++id) {
                const std::int32_t k = random.Range(0, std::int32_t(candidates.Remaining()));
                const auto [i, j] = candidates.Take(k);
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
    // Puzzle::GetPoint and Puzzle::AddEdge through an index of puzzle.points.
    PointIndex index;
    for (std::size_t k = 0; k < puzzle.points.size(); ++k) index.Add(std::uint32_t(k), *puzzle.points[k]);
    auto findOrMake = [&](double x, double y) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        const std::int64_t at = index.FirstEqual(fx, fy);
        return at >= 0 ? puzzle.points[std::size_t(at)] : std::make_shared<Point2D>(fx, fy);
    };
    auto addPoint = [&](const PointRef& p) {
        if (index.FirstEqual(p->x, p->y) < 0) {
            index.Add(std::uint32_t(puzzle.points.size()), *p);
            puzzle.points.push_back(p);
        }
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
        addPoint(edge->point1);
        addPoint(edge->point2);
        puzzle.edges.push_back(edge);
        left->AddEdge(edge);
        right->AddEdge(edge);
    }
    for (std::int32_t id : order) {
        puzzle.polygons.push_back(byId[id]);
    }
}

void PuzzleCreator::RemovePoints(std::vector<PointRef>& points) {
    std::vector<PointRef> kept;
    kept.reserve(points.size());
    PointIndex index;  // of the points kept
    for (const PointRef& p : points) {
        if (index.FirstEqual(p->x, p->y) < 0) {
            index.Add(std::uint32_t(kept.size()), *p);
            kept.push_back(p);
        }
    }
    points = std::move(kept);
}

void PuzzleCreator::RemovePoints(std::vector<EdgeRef>& edges) {
    edges.erase(
        std::remove_if(edges.begin(), edges.end(), [](const EdgeRef& e) { return e->point1->Equals(*e->point2); }),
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

}  // namespace Orvane::Generator
