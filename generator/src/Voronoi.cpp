/*
 * Builds the Voronoi diagram of whole-number sites and returns its edges cut to a rectangle, each
 * with the sites on its left and right. Boost supplies the topology, that is, which cells and
 * vertices meet; the positions are computed here from the integer sites. BuildClippedVoronoi
 * checks the input, places the vertices with Circumcentre, then treats each edge as a parameter
 * interval on a Bisector. Clipping narrows that interval and records what cut each end, and
 * EndPoint turns the record into coordinates.
 */
#include "orvane/generator/Voronoi.h"

#include <boost/polygon/voronoi.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

// Integer site handed to Boost, which reads it through the two specialisations below.
struct SitePoint {
    std::int32_t x;
    std::int32_t y;
};

}  // namespace

namespace boost::polygon {
template <>
struct geometry_concept<SitePoint> {
    using type = point_concept;
};
template <>
struct point_traits<SitePoint> {
    using coordinate_type = std::int32_t;
    static coordinate_type get(const SitePoint& p, orientation_2d o) { return o == HORIZONTAL ? p.x : p.y; }
};
}  // namespace boost::polygon

namespace Orvane::Generator {

namespace {

// Keeps every product below 2^53, so that the exact integer numerators convert to doubles unchanged.
constexpr std::int64_t kMaxCoordinate = 32768;

using Diagram = boost::polygon::voronoi_diagram<double>;

// Circumcentre of three integer sites as exact fractions, rounded once.
VoronoiPoint Circumcentre(const SitePoint& a, const SitePoint& b, const SitePoint& c) {
    const std::int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    // Four times the signed area of the triangle, so 0 means collinear. The order of the sites
    // does not matter, since a swap flips the sign of d, ux and uy alike. For (0,0), (4,0), (0,2):
    // d = 16, ux = 32, uy = 16, centre (2,1).
    const std::int64_t d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (d == 0) {
        throw std::runtime_error("Voronoi vertex of collinear sites");
    }
    const std::int64_t a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const std::int64_t ux = a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by);
    const std::int64_t uy = a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax);
    return {static_cast<double>(ux) / static_cast<double>(d), static_cast<double>(uy) / static_cast<double>(d)};
}

// One straight piece of the bisector of sites p (on the left) and q (on the right), parametrised as
// m + t * dir with m the midpoint and dir pointing so that p lies on the left.
struct Bisector {
    SitePoint p;
    SitePoint q;
    std::int64_t dirX;
    std::int64_t dirY;
    double midX;
    double midY;

    // dir is q - p turned a quarter anticlockwise: p (0,0) and q (4,0) give dir (0,4) and midpoint
    // (2,0). The sites must differ, or dir is zero and Param divides by zero.
    Bisector(SitePoint p_, SitePoint q_)
        : p(p_),
          q(q_),
          dirX(std::int64_t{p_.y} - q_.y),
          dirY(std::int64_t{q_.x} - p_.x),
          midX((double(p_.x) + q_.x) / 2),
          midY((double(p_.y) + q_.y) / 2) {}

    // Projects the point onto dir: 0 is the midpoint and 1 lies one length of dir further on.
    double Param(double x, double y) const {
        return ((x - midX) * double(dirX) + (y - midY) * double(dirY)) / double(dirX * dirX + dirY * dirY);
    }

    // |q|^2 - |p|^2 = 2 (q - p) . point on the bisector; solved for one coordinate given the other.
    double YAtX(std::int64_t x) const {
        // Needs q.y different from p.y, that is, dirX not 0; XAtY likewise needs dirY not 0. For p
        // (0,0), q (2,4) and x = 1: (20 - 4) / 8 = 2.
        const std::int64_t rhs = Norm2(q) - Norm2(p) - 2 * (std::int64_t{q.x} - p.x) * x;
        return double(rhs) / double(2 * (std::int64_t{q.y} - p.y));
    }
    double XAtY(std::int64_t y) const {
        const std::int64_t rhs = Norm2(q) - Norm2(p) - 2 * (std::int64_t{q.y} - p.y) * y;
        return double(rhs) / double(2 * (std::int64_t{q.x} - p.x));
    }

    static std::int64_t Norm2(const SitePoint& s) { return std::int64_t{s.x} * s.x + std::int64_t{s.y} * s.y; }
};

// Where one end of a clipped edge comes from: the diagram's vertex or one side of the rectangle.
enum class EndTag { Vertex, MinX, MaxX, MinY, MaxY };

struct Bounds {
    std::int64_t minX, minY, maxX, maxY;
};

std::int64_t WholeBound(double value) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(std::fabs(value) <= double(kMaxCoordinate)) || std::floor(value) != value) {
        throw std::invalid_argument("Voronoi clip rectangle must have whole-number bounds");
    }
    return static_cast<std::int64_t>(value);
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// An end cut by a side takes that side's coordinate exactly, instead of a rounded midpoint + t *
// dir, so it lies on the border. The clamp keeps the other coordinate in the rectangle when
// rounding would push it past a corner.
VoronoiPoint EndPoint(EndTag tag, const VoronoiPoint& vertex, const Bisector& b, const Bounds& r) {
    const double minX = double(r.minX), maxX = double(r.maxX), minY = double(r.minY), maxY = double(r.maxY);
    switch (tag) {
        case EndTag::Vertex: return vertex;
        case EndTag::MinX: return {minX, Clamp(b.YAtX(r.minX), minY, maxY)};
        case EndTag::MaxX: return {maxX, Clamp(b.YAtX(r.maxX), minY, maxY)};
        case EndTag::MinY: return {Clamp(b.XAtY(r.minY), minX, maxX), minY};
        case EndTag::MaxY: return {Clamp(b.XAtY(r.maxY), minX, maxX), maxY};
    }
    return vertex;
}

}  // namespace

std::vector<VoronoiEdge> BuildClippedVoronoi(const std::vector<VoronoiSite>& sites, double minX, double minY,
                                             double maxX, double maxY) {
    const Bounds rect{WholeBound(minX), WholeBound(minY), WholeBound(maxX), WholeBound(maxY)};

    std::vector<SitePoint> input;
    input.reserve(sites.size());
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    for (const VoronoiSite& s : sites) {
        if (std::floor(s.x) != s.x || std::floor(s.y) != s.y || !(std::fabs(s.x) <= double(kMaxCoordinate)) ||
            !(std::fabs(s.y) <= double(kMaxCoordinate))) {
            throw std::invalid_argument("Voronoi site must have whole-number coordinates");
        }
        SitePoint p{static_cast<std::int32_t>(s.x), static_cast<std::int32_t>(s.y)};
        if (!seen.insert({p.x, p.y}).second) {
            throw std::invalid_argument("Voronoi sites must be distinct");
        }
        // Each site is added or the call throws, so input and sites share their indices; the
        // cells' source indices are used for both.
        input.push_back(p);
    }

    // Fewer than two sites have no edges to clip, whatever the rectangle.
    std::vector<VoronoiEdge> result;
    if (input.size() < 2) {
        return result;
    }
    if (rect.minX >= rect.maxX || rect.minY >= rect.maxY) {
        throw std::invalid_argument("Voronoi clip rectangle is empty");
    }

    Diagram diagram;
    boost::polygon::construct_voronoi(input.begin(), input.end(), &diagram);

    // Exact position of every vertex, from three of the cells around it.
    std::vector<VoronoiPoint> vertexPositions;
    vertexPositions.reserve(diagram.vertices().size());
    for (const auto& vertex : diagram.vertices()) {
        // rot_next turns around the vertex, so these three edges belong to neighbouring cells.
        // Where more than three cells meet, their sites lie on one circle and any three give the
        // same centre.
        const auto* e0 = vertex.incident_edge();
        const auto* e1 = e0->rot_next();
        const auto* e2 = e1->rot_next();
        vertexPositions.push_back(Circumcentre(input[e0->cell()->source_index()], input[e1->cell()->source_index()],
                                               input[e2->cell()->source_index()]));
    }
    const auto* firstVertex = diagram.vertices().empty() ? nullptr : &diagram.vertices().front();
    // Pointer difference serves as the index, which works because the diagram keeps its vertices
    // in one contiguous vector.
    auto positionOf = [&](const Diagram::vertex_type* v) { return vertexPositions[std::size_t(v - firstVertex)]; };

    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const auto& edge : diagram.edges()) {
        if (edge.twin() < &edge) {
            continue;  // each pair once
        }
        // A half-edge has its own cell on the left, which matches Bisector's p; so t grows from
        // vertex0 to vertex1.
        const std::size_t leftIndex = edge.cell()->source_index();
        const std::size_t rightIndex = edge.twin()->cell()->source_index();
        const Bisector bisector(input[leftIndex], input[rightIndex]);

        VoronoiPoint v0{}, v1{};
        // A missing vertex means the edge runs to infinity. dir is not zero, so at least one pair
        // of sides replaces both infinite ends, and the Vertex tag never stands for a missing
        // vertex.
        double t0 = -kInf, t1 = kInf;
        if (edge.vertex0() != nullptr) {
            v0 = positionOf(edge.vertex0());
            t0 = bisector.Param(v0.x, v0.y);
        }
        if (edge.vertex1() != nullptr) {
            v1 = positionOf(edge.vertex1());
            t1 = bisector.Param(v1.x, v1.y);
        }
        EndTag tag0 = EndTag::Vertex, tag1 = EndTag::Vertex;
        bool outside = false;

        // Liang-Barsky against the four sides; the tag remembers which bound cut each end.
        auto clip = [&](double dir, double mid, std::int64_t bound, bool isMin, EndTag tag) {
            // Parallel to this side: no crossing to compute, only whether the line lies beyond it.
            // A line on the border stays in.
            if (dir == 0) {
                if (isMin ? mid < double(bound) : mid > double(bound)) {
                    outside = true;
                }
                return;
            }
            const double t = (double(bound) - mid) / dir;
            const bool entering = isMin ? dir > 0 : dir < 0;
            if (entering) {
                // Strict comparison: a vertex exactly on a side keeps its own position.
                if (t > t0) {
                    t0 = t;
                    tag0 = tag;
                }
            } else if (t < t1) {
                t1 = t;
                tag1 = tag;
            }
        };
        // For sites (1,2) on the left and (3,2) on the right in a rectangle from 0 to 4, dir is
        // (0,2) and the midpoint (2,2). The x sides pass, the y sides give t = -1 and 1, and the
        // edge runs from (2,0) to (2,4).
        clip(double(bisector.dirX), bisector.midX, rect.minX, true, EndTag::MinX);
        clip(double(bisector.dirX), bisector.midX, rect.maxX, false, EndTag::MaxX);
        clip(double(bisector.dirY), bisector.midY, rect.minY, true, EndTag::MinY);
        clip(double(bisector.dirY), bisector.midY, rect.maxY, false, EndTag::MaxY);
        // Also drops an edge that merely touches the rectangle at one point, where t0 equals t1.
        if (outside || !(t0 < t1)) {
            continue;
        }
        const VoronoiPoint start = EndPoint(tag0, v0, bisector, rect);
        const VoronoiPoint end = EndPoint(tag1, v1, bisector, rect);
        // Distinct parameters can still round or clamp to one position, and such an edge would
        // have no length.
        if (start.x == end.x && start.y == end.y) {
            continue;
        }
        VoronoiEdge out;
        out.start = start;
        out.end = end;
        out.left = sites[leftIndex];
        out.right = sites[rightIndex];
        result.push_back(out);
    }
    return result;
}

}  // namespace Orvane::Generator
