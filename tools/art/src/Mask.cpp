/*
 * Turns shapes, discs and stroked lines into masks, which hold a coverage from 0 to 1 for each
 * pixel of a box clipped to the canvas. Filled shapes go through an accumulator that collects
 * signed edge areas and sums them along each row, whereas discs and strokes derive coverage from
 * the distance between pixel centre and edge. Masks carry their own position, so the combining
 * functions can work on masks with different boxes by reading them in canvas coordinates.
 */
#include "art/Mask.h"

#include <algorithm>
#include <cmath>

#include "art/Math.h"

namespace Orvane::Shardfit::Art {
namespace {

struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

// Rounds outward so that partly covered pixels are included: 2.3 to 5.1 becomes columns 2 to 5,
// with x1 = 6. The far sides are clamped from the near ones, so a box off the canvas gets zero
// size, never a negative one.
Box Clip(double minX, double minY, double maxX, double maxY, int width, int height) {
    Box b{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), static_cast<int>(std::ceil(maxX)),
          static_cast<int>(std::ceil(maxY))};
    b.x0 = std::clamp(b.x0, 0, width);
    b.y0 = std::clamp(b.y0, 0, height);
    b.x1 = std::clamp(b.x1, b.x0, width);
    b.y1 = std::clamp(b.y1, b.y0, height);
    return b;
}

Mask EmptyOver(const Box& b) {
    Mask m;
    m.x0 = b.x0;
    m.y0 = b.y0;
    m.w = b.x1 - b.x0;
    m.h = b.y1 - b.y0;
    m.a.assign(static_cast<std::size_t>(std::max(0, m.w) * std::max(0, m.h)), 0.f);
    return m;
}

// Signed-area accumulation: every edge adds, to each cell it crosses, the area between itself and
// the cell's right side, weighted by its direction; a running sum along a row then gives the
// winding-weighted coverage of each pixel. `acc` has stride w + 2 so edges on the right border fit.
class Accumulator {
public:
    // An edge at x = w has ia = w in Line, which then also writes slot w + 1; with a shorter
    // stride that would land in the next row.
    Accumulator(int w, int h) : w_(w), h_(h), stride_(w + 2), acc_(static_cast<std::size_t>((w + 2) * h), 0.0) {}

    // An edge in box coordinates; parts left of the box count at x = 0, parts right of it at x = w.
    void Edge(Vec2 p0, Vec2 p1) {
        // A level edge spans no height and so adds no area; it would also divide by zero in Line.
        if (p0.y == p1.y) return;
        const double bounds[2] = {0.0, static_cast<double>(w_)};
        // Split where the edge crosses x = 0 and x = w, so that each piece lies on one side.
        double cuts[4] = {0, 1, 1, 1};
        int n = 1;
        for (double xb : bounds) {
            // Only a strict change of side gives a cut, so an edge that merely touches a border
            // stays whole and a vertical one never divides by zero.
            if ((p0.x - xb) * (p1.x - xb) < 0) cuts[n++] = (xb - p0.x) / (p1.x - p0.x);
        }
        // An edge running leftwards meets x = w first. With w = 10, going from x = 15 to -5 finds
        // 0.75 and then 0.25, which must be swapped to keep the pieces in order.
        if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
        cuts[n] = 1;
        for (int i = 0; i < n; ++i) {
            Vec2 a = LerpPoint(p0, p1, cuts[i]);
            Vec2 b = LerpPoint(p0, p1, cuts[i + 1]);
            // The outer ends are taken exactly, not interpolated, so edges that share a point also
            // share its y and their heights cancel without a gap.
            if (i == 0) a = p0;
            if (i + 1 == n) b = p1;
            // After the split, clamping turns an outside piece into a vertical one on the border.
            // On the left it still counts for the whole row; on the right it only reaches slots w
            // and w + 1, which Resolve does not read.
            a.x = Clamp(a.x, 0, w_);
            b.x = Clamp(b.x, 0, w_);
            Line(a, b);
        }
    }

    Mask Resolve(const Box& box) const {
        Mask m = EmptyOver(box);
        for (int y = 0; y < h_; ++y) {
            double sum = 0;
            const double* row = &acc_[static_cast<std::size_t>(y * stride_)];
            float* out = &m.a[static_cast<std::size_t>(y * w_)];
            for (int x = 0; x < w_; ++x) {
                sum += row[x];
                // The absolute value makes the overall orientation irrelevant; only opposite
                // directions within a shape cancel. Overlaps that wind twice are capped at 1, and
                // tiny rounding remainders become 0.
                const double c = sum < 0 ? -sum : sum;
                out[x] = static_cast<float>(c > 1 ? 1 : (c < 1e-6 ? 0 : c));
            }
        }
        return m;
    }

private:
    void Line(Vec2 p0, Vec2 p1) {
        if (p0.y == p1.y) return;
        double dir = 1;
        // The walk goes towards larger y, so an upward edge is swapped and its direction kept in
        // dir.
        if (p0.y > p1.y) {
            std::swap(p0, p1);
            dir = -1;
        }
        const double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
        double x = p0.x;
        const int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
        const int yEnd = std::min(h_, static_cast<int>(std::ceil(p1.y)));
        // The part above the box is skipped, so x must first move along the slope to where the
        // edge meets y = 0.
        if (p0.y < 0) x = Clamp(x - p0.y * dxdy, 0, w_);
        for (int y = yStart; y < yEnd; ++y) {
            double* row = &acc_[static_cast<std::size_t>(y * stride_)];
            // The height the edge covers within this row, at most 1; the first and last rows may
            // be covered in part.
            const double dy = std::min(y + 1.0, p1.y) - std::max(static_cast<double>(y), p0.y);
            // Rounding as x steps along may stray a hair outside the box; keep it inside.
            const double xNext = Clamp(x + dxdy * dy, 0, w_);
            const double d = dy * dir;
            const double xa = std::min(x, xNext), xb = std::max(x, xNext);
            const double xaFloor = std::floor(xa);
            const int ia = static_cast<int>(xaFloor);
            const double xbCeil = std::ceil(xb);
            const int ib = static_cast<int>(xbCeil);
            if (ib <= ia + 1) {
                // Within one cell: the part right of the edge's mean x goes to the next cell.
                const double xm = 0.5 * (x + xNext) - xaFloor;
                // A full-height edge from x = 2.25 to 2.75 has xm = 0.5, so cells 2 and 3 each get
                // 0.5. The running sum is then 0.5 at pixel 2 and 1 from pixel 3 on.
                row[ia] += d - d * xm;
                row[ia + 1] += d * xm;
            } else {
                // The edge crosses several cells, and the shares written below add up to d. For a
                // full-height edge from x = 0.5 to 2.5, s = 0.5 and a0 = am = 0.0625, so the cells
                // get 0.0625, 0.4375, 0.4375 and 0.0625, and the running sum reads 0.0625, 0.5,
                // 0.9375, 1.
                const double s = 1 / (xb - xa);
                const double fa = xa - xaFloor;
                const double a0 = 0.5 * s * (1 - fa) * (1 - fa);
                const double fb = xb - xbCeil + 1;
                const double am = 0.5 * s * fb * fb;
                row[ia] += d * a0;
                if (ib == ia + 2) {
                    row[ia + 1] += d * (1 - a0 - am);
                } else {
                    const double a1 = s * (1.5 - fa);
                    row[ia + 1] += d * (a1 - a0);
                    // Cells the edge crosses from side to side each gain the same share, s.
                    for (int xi = ia + 2; xi < ib - 1; ++xi) row[xi] += d * s;
                    const double a2 = a1 + (ib - ia - 3) * s;
                    row[ib - 1] += d * (1 - a2 - am);
                }
                row[ib] += d * am;
            }
            x = xNext;
        }
    }

    int w_, h_, stride_;
    std::vector<double> acc_;
};

// Coverage of a pixel whose centre lies at signed distance d outside an edge.
float EdgeCoverage(double d) { return static_cast<float>(Clamp01(0.5 - d)); }

}  // namespace

float Mask::At(int x, int y) const {
    // Takes canvas coordinates; anything outside the box counts as uncovered, which the combining
    // functions rely on.
    x -= x0;
    y -= y0;
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return a[static_cast<std::size_t>(y * w + x)];
}

Mask FillMask(const Shape& shape, int width, int height) {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const Contour& c : shape) {
        for (Vec2 p : c) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    // The bounds are still crossed only if the shape holds no points at all.
    if (minX > maxX) return {};
    const Box box = Clip(minX, minY, maxX, maxY, width, height);
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return EmptyOver(box);
    Accumulator acc(box.x1 - box.x0, box.y1 - box.y0);
    const Vec2 origin{static_cast<double>(box.x0), static_cast<double>(box.y0)};
    for (const Contour& c : shape) {
        // All contours go into one accumulator, which is how a hole wound the other way is taken
        // out of its solid. The modulo closes each contour.
        for (std::size_t i = 0, n = c.size(); i < n; ++i) acc.Edge(c[i] - origin, c[(i + 1) % n] - origin);
    }
    return acc.Resolve(box);
}

Mask FillMask(const Contour& contour, int width, int height) { return FillMask(Shape{contour}, width, height); }

Mask DiscMask(Vec2 centre, double radius, int width, int height) {
    // The margin of 1 leaves room for the soft rim, which reaches half a pixel beyond the radius.
    const Box box =
        Clip(centre.x - radius - 1, centre.y - radius - 1, centre.x + radius + 1, centre.y + radius + 1, width, height);
    Mask m = EmptyOver(box);
    // Below a pixel's size, a disc of radius 0.5 dimmed by area keeps tiny stars from flickering out.
    const double r = std::max(radius, 0.5);
    // The drawn area stays at radius 0.5 while the brightness falls with the true area: radius
    // 0.25 gives 0.0625 / 0.25 = 0.25.
    const double dim = radius < 0.5 ? (radius * radius) / 0.25 : 1.0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const double d = Length(Vec2{x + 0.5, y + 0.5} - centre) - r;
            m.a[static_cast<std::size_t>((y - box.y0) * m.w + (x - box.x0))] =
                static_cast<float>(EdgeCoverage(d) * dim);
        }
    }
    return m;
}

Mask StrokeMask(const std::vector<Vec2>& points, double lineWidth, bool closed, int width, int height) {
    if (points.empty()) return {};
    const double half = lineWidth / 2;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (Vec2 p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const Box box = Clip(minX - half - 1, minY - half - 1, maxX + half + 1, maxY + half + 1, width, height);
    Mask m = EmptyOver(box);
    if (m.Empty()) return m;  // wholly off the canvas (or thinner than a pixel column there): no rows
    const std::size_t n = points.size();
    // A closed line has one more segment, back to the start. A single point gives one segment from
    // the point to itself, drawn as a round dot.
    const std::size_t segments = closed ? n : (n > 1 ? n - 1 : 1);
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % n];
        // Only pixels near this segment are visited. Its box uses the same margins as the whole
        // line's, so it lies inside that box and the row index below stays in range.
        const Box sb = Clip(std::min(a.x, b.x) - half - 1, std::min(a.y, b.y) - half - 1, std::max(a.x, b.x) + half + 1,
                            std::max(a.y, b.y) + half + 1, width, height);
        for (int y = sb.y0; y < sb.y1; ++y) {
            float* row = &m.a[static_cast<std::size_t>((y - box.y0) * m.w)];
            for (int x = sb.x0; x < sb.x1; ++x) {
                const float c = EdgeCoverage(DistanceToSegment({x + 0.5, y + 0.5}, a, b) - half);
                float& out = row[x - box.x0];
                // Taking the maximum keeps joints even: where two segments both cover a pixel by
                // 0.5, it stays 0.5 instead of adding up.
                out = std::max(out, c);
            }
        }
    }
    return m;
}

namespace {

// Without unionBox the result keeps the box of a, which is enough for an op that gives 0 wherever
// a is 0. With it, an empty operand returns the other mask, so the empty one's position cannot
// stretch the box.
template <typename Op>
Mask Combine(const Mask& a, const Mask& b, bool unionBox, Op op) {
    Box box;
    if (unionBox) {
        if (a.Empty()) return b;
        if (b.Empty()) return a;
        box = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x0 + a.w, b.x0 + b.w),
               std::max(a.y0 + a.h, b.y0 + b.h)};
    } else {
        box = {a.x0, a.y0, a.x0 + a.w, a.y0 + a.h};
    }
    Mask m = EmptyOver(box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            m.a[static_cast<std::size_t>((y - box.y0) * m.w + (x - box.x0))] = op(a.At(x, y), b.At(x, y));
    return m;
}

}  // namespace

Mask Intersect(const Mask& a, const Mask& b) {
    return Combine(a, b, false, [](float u, float v) { return u * v; });
}

Mask Subtract(const Mask& a, const Mask& b) {
    // Outside its box b reads as 0, so a passes through unchanged there. The order of the operands
    // matters.
    return Combine(a, b, false, [](float u, float v) { return u * (1 - v); });
}

Mask Union(const Mask& a, const Mask& b) {
    return Combine(a, b, true, [](float u, float v) { return std::max(u, v); });
}

}  // namespace Orvane::Shardfit::Art
