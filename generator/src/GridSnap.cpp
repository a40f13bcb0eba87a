// Grid snapping: every vertex moves to the nearest lattice point after which no corner of any piece
// is 20 degrees or less.
//
// The rule is stated over the whole board (sort the lattice by distance, try each lattice point,
// test every corner of every piece); GridSnapper gives its results point for point at a cost that
// depends on the pieces around the point, not on the board:
//
// - Verdicts are cached per piece. A piece's verdict depends only on the positions of the points it
//   holds, and a point moves only when a try is accepted, at which moment every piece passes. So the
//   cache stays exact by marking the moved point's pieces as passing and clearing the failing list.
// - Per try only the pieces that hold the moving point are tested, in piece order, up to the first
//   piece that fails without it; that one decides every try that gets so far.
// - Lattice points are visited in ascending distance, ties in lattice order (i, then j), through a
//   square window that doubles. The search ends early where no lattice point left can be accepted:
//   the point's own corner in one of its pieces closes below 20 degrees once the point is far enough
//   from its two neighbours there (see Witness).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "orvane/core/Worker.h"
#include "orvane/generator/PuzzleCreator.h"

namespace Orvane::Generator {

namespace {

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

enum class Verdict : std::uint8_t { Pass, Refuse, Throw };

struct PieceTest {
    Verdict verdict = Verdict::Pass;
    const Point2D* vertex = nullptr;  // the vertex without two edges, for the error
};

// Polygon::GetEdges without the reference counting.
std::pair<const Edge2D*, const Edge2D*> FirstTwoEdges(const Polygon& polygon, const Point2D& point) {
    const Edge2D* first = nullptr;
    for (const EdgeRef& e : polygon.edges) {
        if (e->HasPoint(point)) {
            if (first == nullptr) {
                first = e.get();
            } else {
                return {first, e.get()};
            }
        }
    }
    return {first, nullptr};
}

// The corner test over one piece: the first vertex that refuses or lacks an edge decides.
PieceTest TestPiece(const Polygon& polygon) {
    for (const PointRef& v : polygon.points) {
        const auto [e1, e2] = FirstTwoEdges(polygon, *v);
        if (e2 == nullptr) {
            return {Verdict::Throw, v.get()};
        }
        const Point2D& q1 = v->Equals(*e1->point1) ? *e1->point2 : *e1->point1;
        const Point2D& q2 = v->Equals(*e2->point1) ? *e2->point2 : *e2->point1;
        if (PuzzleCreator::IsRefusedCorner(q1.x - v->x, q1.y - v->y, q2.x - v->x, q2.y - v->y)) {
            return {Verdict::Refuse, v.get()};
        }
    }
    return {};
}

[[noreturn]] void ThrowOpenVertex(const std::string& vertex) {
    throw UnclosedBoardError("Vertex " + vertex + " has fewer than two edges in its piece");
}

// Beyond this the bounds below are not worth their margins; such points are searched in full.
constexpr double kWitnessRange = 1e5;

// A bound on the search from the point's own corner in a piece w that holds it. Its two neighbours q1
// and q2 lie in the disk of radius r around their midpoint M, so at a lattice point c with
// |c - M| = D > r the corner opens at most 2 asin(r / D): below 17.8 degrees for D >= 6.5 r (float
// rounding of the sides adds about 1e-5 degrees), and with |c - q| >= 2e-3 IsRefusedCorner decides
// it in double and refuses it. At c the vertex still finds the same two edges unless c equals another
// point of w; those few lattice points are the exceptions, tried as the rule says. The refusal is the
// try's outcome because w comes before the first piece that fails without the point, and no piece
// before w can lack an edge at any vertex. Without such a piece the search covers the lattice.
struct Witness {
    bool found = false;
    const Point2D* point = nullptr;
    const Polygon* piece = nullptr;
    double size = 0;
    double midX = 0, midY = 0;
    double radius2 = 0;                                      // D^2 from which c is refused
    double reach = std::numeric_limits<double>::infinity();  // distance from the point beyond which all are

    bool Refuses(std::int32_t i, std::int32_t j) {
        if (!found) return false;
        const double dx = double(i) - midX, dy = double(j) - midY;
        if (dx * dx + dy * dy < radius2) return false;
        const auto& except = Exceptions();
        return std::find(except.begin(), except.end(), std::make_pair(i, j)) == except.end();
    }

    // Lattice points equal to a point of the piece other than the moving one; found when first needed.
    const std::vector<std::pair<std::int32_t, std::int32_t>>& Exceptions() {
        if (exceptionsFound_) return exceptions_;
        exceptionsFound_ = true;
        auto except = [&](const Point2D* p) {
            if (p == point) return;
            for (double fx : {std::floor(double(p->x)), std::ceil(double(p->x))}) {
                for (double fy : {std::floor(double(p->y)), std::ceil(double(p->y))}) {
                    if (fx < 0 || fy < 0 || fx > size || fy > size) continue;
                    if (!Point2D(float(fx), float(fy)).Equals(*p)) continue;
                    const auto at = std::make_pair(std::int32_t(fx), std::int32_t(fy));
                    if (std::find(exceptions_.begin(), exceptions_.end(), at) == exceptions_.end()) {
                        exceptions_.push_back(at);
                    }
                }
            }
        };
        for (const PointRef& v : piece->points) except(v.get());
        for (const EdgeRef& e : piece->edges) {
            except(e->point1.get());
            except(e->point2.get());
        }
        return exceptions_;
    }

private:
    bool exceptionsFound_ = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> exceptions_;
};

class GridSnapper {
public:
    explicit GridSnapper(Puzzle& puzzle);
    void Snap(Point2D& point);

private:
    struct Candidate {
        float distance;
        std::int32_t i;
        std::int32_t j;
        bool operator<(const Candidate& o) const { return std::tie(distance, i, j) < std::tie(o.distance, o.i, o.j); }
    };
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    Witness FindWitness(const Point2D& point, const std::vector<std::uint32_t>& tested) const;
    // Tries the lattice point: the verdict of the whole board, as the full test gives it.
    bool TryMove(Point2D& point, float x, float y, const std::vector<std::uint32_t>& dependent,
                 const std::vector<std::uint32_t>& tested, std::uint32_t fixedFailure);

    Puzzle& puzzle_;
    std::vector<PieceTest> verdicts_;
    std::vector<std::uint32_t> failing_;  // pieces whose verdict is not a pass, ascending
    std::vector<char> canThrow_;          // a vertex held by fewer than two of the piece's edges
    std::vector<std::pair<const Point2D*, std::uint32_t>> piecesOf_;  // every point with each piece holding it
    std::vector<Candidate> window_;
    std::vector<std::uint32_t> dependent_;
    std::vector<std::uint32_t> tested_;
};

GridSnapper::GridSnapper(Puzzle& puzzle) : puzzle_(puzzle) {
    const std::size_t count = puzzle.polygons.size();
    verdicts_.resize(count);
    canThrow_.resize(count);
    std::vector<std::pair<const Point2D*, int>> held;  // edge entries per point of one piece
    for (std::uint32_t k = 0; k < count; ++k) {
        const Polygon& polygon = *puzzle.polygons[k];
        verdicts_[k] = TestPiece(polygon);
        if (verdicts_[k].verdict != Verdict::Pass) {
            failing_.push_back(k);
        }
        held.clear();
        auto tally = [&](const Point2D* p, int add) {
            for (auto& [q, n] : held) {
                if (q == p) {
                    n += add;
                    return;
                }
            }
            held.emplace_back(p, add);
        };
        for (const EdgeRef& e : polygon.edges) {
            tally(e->point1.get(), 1);
            tally(e->point2.get(), e->point2 != e->point1 ? 1 : 0);
        }
        for (const PointRef& v : polygon.points) tally(v.get(), 0);
        for (const auto& [p, n] : held) piecesOf_.emplace_back(p, k);
        // A point holds itself only while its coordinates are numbers; held by two edge entries it
        // then always finds two edges, wherever the points move.
        for (const PointRef& v : polygon.points) {
            const auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == v.get(); });
            if (it->second < 2 || !std::isfinite(v->x) || !std::isfinite(v->y)) {
                canThrow_[k] = 1;
            }
        }
    }
    // By point, and for each point its pieces in ascending order.
    std::sort(piecesOf_.begin(), piecesOf_.end());
}

Witness GridSnapper::FindWitness(const Point2D& point, const std::vector<std::uint32_t>& tested) const {
    Witness best;
    best.point = &point;
    best.size = double(puzzle_.gridSize);
    const double size = best.size;
    if (!(std::fabs(point.x) <= kWitnessRange && std::fabs(point.y) <= kWitnessRange && size <= kWitnessRange)) {
        return best;
    }
    // A refusal by piece w decides the try only when no piece before it can end the run instead.
    for (std::uint32_t k : tested) {
        if (canThrow_[k]) break;
        const Polygon& polygon = *puzzle_.polygons[k];
        if (std::none_of(polygon.points.begin(), polygon.points.end(),
                         [&](const PointRef& v) { return v.get() == &point; })) {
            continue;
        }
        const Edge2D* edges[2] = {nullptr, nullptr};
        int found = 0;
        for (const EdgeRef& e : polygon.edges) {
            if (e->point1.get() == &point || e->point2.get() == &point) {
                edges[found++] = e.get();
                if (found == 2) break;
            }
        }
        const Point2D* q[2];
        bool usable = found == 2;
        for (int n = 0; n < 2 && usable; ++n) {
            q[n] = edges[n]->point1.get() == &point ? edges[n]->point2.get() : edges[n]->point1.get();
            usable = q[n] != &point && std::fabs(q[n]->x) <= kWitnessRange && std::fabs(q[n]->y) <= kWitnessRange;
        }
        if (!usable) continue;
        const double mx = (double(q[0]->x) + double(q[1]->x)) / 2, my = (double(q[0]->y) + double(q[1]->y)) / 2;
        const double r = std::hypot(double(q[0]->x) - double(q[1]->x), double(q[0]->y) - double(q[1]->y)) / 2;
        const double d = (6.5 * r + 2e-3) * (1 + 1e-9);
        const double reach = d + std::hypot(double(point.x) - mx, double(point.y) - my);
        if (reach < best.reach) {
            best.found = true;
            best.midX = mx;
            best.midY = my;
            best.radius2 = d * d;
            best.reach = reach;
            best.piece = &polygon;
        }
    }
    return best;
}

bool GridSnapper::TryMove(Point2D& point, float x, float y, const std::vector<std::uint32_t>& dependent,
                          const std::vector<std::uint32_t>& tested, std::uint32_t fixedFailure) {
    const float oldX = point.x;
    const float oldY = point.y;
    point.x = x;
    point.y = y;
    for (std::uint32_t k : tested) {
        const PieceTest t = TestPiece(*puzzle_.polygons[k]);
        if (t.verdict == Verdict::Pass) continue;
        const std::string vertex = t.verdict == Verdict::Throw ? t.vertex->ToString() : std::string();
        point.x = oldX;
        point.y = oldY;
        if (t.verdict == Verdict::Throw) ThrowOpenVertex(vertex);
        return false;
    }
    if (fixedFailure != kNone) {
        point.x = oldX;
        point.y = oldY;
        if (verdicts_[fixedFailure].verdict == Verdict::Throw)
            ThrowOpenVertex(verdicts_[fixedFailure].vertex->ToString());
        return false;
    }
    // Accepted, so every piece passes now: the failing ones all held the point and were tested.
    for (std::uint32_t k : dependent) verdicts_[k] = {};
    failing_.clear();
    return true;
}

void GridSnapper::Snap(Point2D& point) {
    const auto [from, to] = std::equal_range(piecesOf_.begin(), piecesOf_.end(), std::make_pair(&point, 0u),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    dependent_.clear();
    for (auto it = from; it != to; ++it) dependent_.push_back(it->second);
    const std::vector<std::uint32_t>& dependent = dependent_;
    // The first failing piece that does not hold the point fails whatever the point does.
    std::uint32_t fixedFailure = kNone;
    for (std::uint32_t k : failing_) {
        if (!std::binary_search(dependent.begin(), dependent.end(), k)) {
            fixedFailure = k;
            break;
        }
    }
    tested_.clear();
    bool testedCanThrow = false;
    for (std::uint32_t k : dependent) {
        if (k >= fixedFailure) break;
        tested_.push_back(k);
        testedCanThrow = testedCanThrow || canThrow_[k];
    }
    const std::vector<std::uint32_t>& tested = tested_;
    // Every try ends at that piece's refusal, or earlier at another refusal: nothing can move.
    const bool alwaysRefused =
        fixedFailure != kNone && verdicts_[fixedFailure].verdict == Verdict::Refuse && !testedCanThrow;
    Witness witness = alwaysRefused ? Witness{} : FindWitness(point, tested);

    const std::int32_t size = puzzle_.gridSize;
    std::size_t done = 0;  // candidates already visited: a prefix of the global order
    for (std::int32_t radius = 2;; radius *= 2) {
        auto bound = [&](double v) { return std::int32_t(std::clamp(v, -1.0, double(size) + 1.0)); };
        const std::int32_t iMin = std::max(0, bound(std::ceil(double(point.x) - radius)));
        const std::int32_t iMax = std::min(size, bound(std::floor(double(point.x) + radius)));
        const std::int32_t jMin = std::max(0, bound(std::ceil(double(point.y) - radius)));
        const std::int32_t jMax = std::min(size, bound(std::floor(double(point.y) + radius)));
        const bool wholeLattice = (iMin == 0 && jMin == 0 && iMax == size && jMax == size) || radius >= (1 << 29);
        window_.clear();
        for (std::int32_t i = iMin; i <= iMax; ++i) {
            for (std::int32_t j = jMin; j <= jMax; ++j) {
                window_.push_back({PuzzleCreator::GridDistance(point, Point2D(float(i), float(j))), i, j});
            }
        }
        std::sort(window_.begin(), window_.end());
        // Every window point nearer than this precedes every lattice point outside the window.
        const float safe = float(radius) - 0.5f;
        for (std::size_t k = done; k < window_.size(); ++k) {
            const Candidate c = window_[k];
            if (!wholeLattice && c.distance >= safe) {
                break;
            }
            if (k == 0 && point.Equals(Point2D(float(c.i), float(c.j)))) {
                return;  // already on the grid; its neighbours are not tested
            }
            if (alwaysRefused) {
                return;
            }
            done = k + 1;
            if (!witness.Refuses(c.i, c.j) && TryMove(point, float(c.i), float(c.j), dependent, tested, fixedFailure)) {
                return;
            }
        }
        if (wholeLattice) {
            return;  // no lattice point accepts it; it stays off the grid
        }
        // Float distances are within a few 1e-7 of the true ones.
        if (double(safe) * (1 - 1e-6) - 1e-3 >= witness.reach) {
            // Every lattice point not visited yet is refused, the exceptions aside: try those in order.
            std::vector<Candidate> rest;
            for (const auto& [i, j] : witness.Exceptions()) {
                const float distance = PuzzleCreator::GridDistance(point, Point2D(float(i), float(j)));
                if (distance >= safe) rest.push_back({distance, i, j});
            }
            std::sort(rest.begin(), rest.end());
            for (const Candidate& c : rest) {
                if (TryMove(point, float(c.i), float(c.j), dependent, tested, fixedFailure)) return;
            }
            return;
        }
    }
}

}  // namespace

void PuzzleCreator::SnapPointsToGrid(Puzzle& puzzle) {
    puzzle.gridPoints.clear();
    const std::size_t side = std::size_t(std::max(0, puzzle.gridSize + 1));
    puzzle.gridPoints.reserve(side * side);
    for (std::int32_t i = 0; i <= puzzle.gridSize; ++i) {
        for (std::int32_t j = 0; j <= puzzle.gridSize; ++j) {
            puzzle.gridPoints.emplace_back(float(i), float(j));
        }
    }
    GridSnapper snapper(puzzle);
    // A snap may move other points' neighbours but never adds or removes points, so the list is stable.
    const std::vector<PointRef> points = puzzle.points;
    for (const PointRef& point : points) {
        snapper.Snap(*point);
    }
}

void PuzzleCreator::SnapPointToGrid(Puzzle& puzzle, Point2D& point) { GridSnapper(puzzle).Snap(point); }

float PuzzleCreator::GridDistance(const Point2D& point, const Point2D& gridPoint) {
    const float dx = gridPoint.x - point.x;
    const float dy = gridPoint.y - point.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool PuzzleCreator::IsRefusedCornerByAngle(float d1x, float d1y, float d2x, float d2y) {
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

bool PuzzleCreator::IsRefusedCorner(float d1x, float d1y, float d2x, float d2y) {
    // The angle test above, decided without acos where its float arithmetic cannot land on the other
    // side of 20 degrees. Products of floats are exact in double, so dot and norms here are within
    // 1e-15 of the true values. The float branch computes the cosine within 7 * 2^-24 (about 4.2e-7),
    // acos adds an ulp, and the degree factor 57.29578f is within 1e-8 of 180 / pi: about 1e-4 degrees
    // in all, while a cosine 1e-5 away from cos 20 degrees is 1.7e-3 degrees away from 20. With both
    // sides longer than 1e-3 the first two refusals only fire on corners this branch refuses anyway
    // (coinciding directions) or never (a side shorter than 1e-5). Everything else, the band around
    // 20 degrees included, takes the float branch itself.
    constexpr double kCos20 = 0.93969262078590838;
    constexpr double kBand = 1e-5;
    constexpr double kAbove = (kCos20 + kBand) * (kCos20 + kBand);
    constexpr double kBelow = (kCos20 - kBand) * (kCos20 - kBand);
    const double ax = d1x, ay = d1y, bx = d2x, by = d2y;
    const double n1 = ax * ax + ay * ay;
    const double n2 = bx * bx + by * by;
    if (n1 >= 1e-6 && n2 >= 1e-6 && n1 <= 1e12 && n2 <= 1e12) {
        const double dot = ax * bx + ay * by;
        if (dot <= 0) {
            return false;  // 90 degrees or more
        }
        const double dot2 = dot * dot;
        const double norms = n1 * n2;
        if (dot2 >= kAbove * norms) {
            return true;
        }
        if (dot2 <= kBelow * norms) {
            return false;
        }
    }
    return IsRefusedCornerByAngle(d1x, d1y, d2x, d2y);
}

bool PuzzleCreator::TryMovePointToGridPoint(Puzzle& puzzle, Point2D& point, const Point2D& gridPoint) {
    const float oldX = point.x;
    const float oldY = point.y;
    point.x = gridPoint.x;
    point.y = gridPoint.y;
    for (const PolygonRef& polygon : puzzle.polygons) {
        const PieceTest t = TestPiece(*polygon);
        if (t.verdict == Verdict::Pass) continue;
        const std::string vertex = t.verdict == Verdict::Throw ? t.vertex->ToString() : std::string();
        point.x = oldX;
        point.y = oldY;
        if (t.verdict == Verdict::Throw) ThrowOpenVertex(vertex);
        return false;
    }
    return true;
}

}  // namespace Orvane::Generator
