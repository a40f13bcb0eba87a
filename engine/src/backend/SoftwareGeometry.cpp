#include "backend/SoftwareGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "orvane/engine/Log.h"

namespace Orvane {
namespace {

constexpr std::int64_t kProductLimit = (std::int64_t{1} << 31) - 1;
// SDL converts positions to int; beyond this a triangle that does not fit is clipped first, and
// products of coordinates stay far inside 64 bits.
constexpr double kMaxCoordinate = 1 << 24;
// Each cut leaves pieces of at most about half the area, so real triangles need far fewer levels.
constexpr int kMaxDepth = 48;
// Per command; a safety net against pathological input, orders of magnitude above any real frame.
constexpr std::size_t kMaxPieceVertices = std::size_t{3} << 20;

struct Point {
    std::int64_t x, y;
};

// SDL truncates positions toward zero.
Point Snap(const DrawVertex& v) { return {static_cast<std::int64_t>(v.x), static_cast<std::int64_t>(v.y)}; }

// Twice the signed area of o, a, b in whole pixels.
std::int64_t Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The area term of SDL's products: twice the area counted in half pixels.
std::int64_t DoubledArea(Point a, Point b, Point c) { return 4 * std::llabs(Cross(a, b, c)); }

bool Finite(const DrawVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

bool Drawable(const DrawVertex& v) {
    return Finite(v) && std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate;
}

// The texel coordinate that SDL multiplies by the area when v is the triangle's last vertex.
std::int64_t Texel(const DrawVertex& v, TextureSize t) {
    const double s = std::max(std::fabs(double{v.u}) * t.width, std::fabs(double{v.v}) * t.height);
    return static_cast<std::int64_t>(std::ceil(s));
}

// The renderer went wrong from area * (texel - 1) >= 2^31 on; this keeps two areas' worth below that.
bool ProductFits(std::int64_t area, std::int64_t texel) { return area <= kProductLimit / (texel + 1); }

float Clamp01(double x) { return static_cast<float>(std::clamp(x, 0.0, 1.0)); }
std::uint8_t Channel(double x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 255.0))); }

bool SameColor(const DrawVertex& a, const DrawVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether SDL draws the two triangles (vertex indices into v) as one rectangle, which cannot
// overflow: an axis-aligned rectangle split along its top-left to bottom-right diagonal, whose two
// corners the triangles share by index, in one colour, with each texture coordinate constant along
// the sides it belongs to. (SDL recognises some other pairs too; those are cut like lone
// triangles, which is safe.)
bool DrawnAsRectangle(const int* t0, const int* t1, const std::vector<DrawVertex>& v) {
    // The shared pair, and the one vertex of each triangle that is not in the other.
    int shared[2], own[2] = {-1, -1}, sharedCount = 0;
    for (int i = 0; i < 3; ++i) {
        const bool inOther = t0[i] == t1[0] || t0[i] == t1[1] || t0[i] == t1[2];
        if (inOther && sharedCount < 2)
            shared[sharedCount++] = t0[i];
        else if (!inOther)
            own[0] = t0[i];
        if (t1[i] != t0[0] && t1[i] != t0[1] && t1[i] != t0[2]) own[1] = t1[i];
    }
    if (sharedCount != 2 || own[0] < 0 || own[1] < 0 || shared[0] == shared[1]) return false;
    const DrawVertex* tl = &v[static_cast<std::size_t>(shared[0])];
    const DrawVertex* br = &v[static_cast<std::size_t>(shared[1])];
    if (tl->x > br->x) std::swap(tl, br);
    const DrawVertex* a = &v[static_cast<std::size_t>(own[0])];
    const DrawVertex* b = &v[static_cast<std::size_t>(own[1])];
    if (!(tl->x < br->x && tl->y < br->y)) return false;  // y grows downward
    if (a->x != br->x) std::swap(a, b);
    const DrawVertex& tr = *a;
    const DrawVertex& bl = *b;
    if (!(tr.x == br->x && tr.y == tl->y && bl.x == tl->x && bl.y == br->y)) return false;
    if (!SameColor(*tl, *br) || !SameColor(*tl, tr) || !SameColor(*tl, bl)) return false;
    return tl->u == bl.u && tr.u == br->u && tl->v == tr.v && bl.v == br->v;
}

// Position, texture coordinates and colour as doubles, for clipping.
struct Attributes {
    double x, y, u, v, r, g, b, a;
    static Attributes Of(const DrawVertex& d) {
        return {d.x, d.y, d.u, d.v, 1.0 * d.r, 1.0 * d.g, 1.0 * d.b, 1.0 * d.a};
    }
    DrawVertex ToVertex() const {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        return {fx, fy, Channel(r), Channel(g), Channel(b), Channel(a), Clamp01(u), Clamp01(v)};
    }
    static Attributes Mix(const Attributes& p, const Attributes& q, double t) {
        auto m = [t](double from, double to) { return from + (to - from) * t; };
        return {m(p.x, q.x), m(p.y, q.y), m(p.u, q.u), m(p.v, q.v), m(p.r, q.r), m(p.g, q.g), m(p.b, q.b), m(p.a, q.a)};
    }
};

}  // namespace

bool FitsSoftwareRaster(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, TextureSize texture) {
    if (!Drawable(a) || !Drawable(b) || !Drawable(c)) return false;
    return ProductFits(DoubledArea(Snap(a), Snap(b), Snap(c)), Texel(c, texture));
}

// Collects the triangles of one command: the command's own vertices keep their numbers (less
// `base`), pieces get vertices of their own after them.
struct SoftwareGeometry::Sink {
    std::vector<DrawVertex>& vertices;
    std::vector<int>& indices;
    int base;
    TextureSize texture;
    PixelBox visible;
    PixelBox guard;  // vertices outside it are clipped to it
    std::size_t pieceLimit;
    bool full = false;

    void Keep(int a, int b, int c) {
        indices.push_back(a - base);
        indices.push_back(b - base);
        indices.push_back(c - base);
    }

    // The command's own triangle with the vertex of smallest texel coordinate last, if that fits.
    bool KeepRotated(const int t[3], const std::vector<DrawVertex>& v) {
        const DrawVertex& a = v[static_cast<std::size_t>(t[0])];
        const DrawVertex& b = v[static_cast<std::size_t>(t[1])];
        const DrawVertex& c = v[static_cast<std::size_t>(t[2])];
        if (!Drawable(a) || !Drawable(b) || !Drawable(c)) return false;
        const int last = LeastTexel(a, b, c);
        if (!ProductFits(DoubledArea(Snap(a), Snap(b), Snap(c)), Texel(last == 0 ? a : last == 1 ? b : c, texture)))
            return false;
        Keep(t[(last + 1) % 3], t[(last + 2) % 3], t[last]);
        return true;
    }

    // A triangle that does not fit as it is.
    void Add(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
        if (!Finite(a) || !Finite(b) || !Finite(c)) return;  // no picture to draw
        if (Inside(a) && Inside(b) && Inside(c))
            Split(a, b, c, 0);
        else
            ClipAndSplit(a, b, c);
    }

private:
    bool Inside(const DrawVertex& v) const {
        return v.x >= static_cast<float>(guard.x0) && v.x <= static_cast<float>(guard.x1) &&
               v.y >= static_cast<float>(guard.y0) && v.y <= static_cast<float>(guard.y1);
    }

    // True when no pixel of the visible part can lie in the snapped triangle.
    bool Unseen(Point a, Point b, Point c) const {
        const std::int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
        const std::int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
        return maxX < visible.x0 - 1 || minX > visible.x1 + 1 || maxY < visible.y0 - 1 || minY > visible.y1 + 1;
    }

    // 0, 1 or 2: which vertex has the smallest texel coordinate.
    int LeastTexel(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) const {
        const std::int64_t ta = Texel(a, texture), tb = Texel(b, texture), tc = Texel(c, texture);
        return tc <= ta && tc <= tb ? 2 : tb <= ta ? 1 : 0;
    }

    // Emits a piece, its vertex of smallest texel coordinate last, if that fits.
    bool EmitRotated(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, std::int64_t area) {
        const DrawVertex* v[3] = {&a, &b, &c};
        const int last = LeastTexel(a, b, c);
        if (!ProductFits(area, Texel(*v[last], texture))) return false;
        if (vertices.size() + 3 > pieceLimit) {
            full = true;
            return true;
        }
        for (int k = 1; k <= 3; ++k) {
            indices.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(*v[(last + k) % 3]);
        }
        return true;
    }

    // The vertex at p, a whole-pixel point in or on the snapped triangle, with the attributes SDL
    // interpolates there.
    static DrawVertex At(const DrawVertex* const v[3], const Point s[3], Point p) {
        const double d = static_cast<double>(Cross(s[0], s[1], s[2]));
        const double w0 = static_cast<double>(Cross(p, s[1], s[2])) / d;
        const double w1 = static_cast<double>(Cross(p, s[2], s[0])) / d;
        const double w2 = 1 - w0 - w1;
        auto mix = [&](auto field) { return w0 * (v[0]->*field) + w1 * (v[1]->*field) + w2 * (v[2]->*field); };
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        return {x,
                y,
                Channel(mix(&DrawVertex::r)),
                Channel(mix(&DrawVertex::g)),
                Channel(mix(&DrawVertex::b)),
                Channel(mix(&DrawVertex::a)),
                Clamp01(mix(&DrawVertex::u)),
                Clamp01(mix(&DrawVertex::v))};
    }

    // A whole-pixel point strictly inside the snapped triangle, near its centroid.
    static bool InteriorPoint(const Point s[3], Point& found) {
        const std::int64_t orientation = Cross(s[0], s[1], s[2]) > 0 ? 1 : -1;
        const std::int64_t cx =
            static_cast<std::int64_t>(std::llround(static_cast<double>(s[0].x + s[1].x + s[2].x) / 3));
        const std::int64_t cy =
            static_cast<std::int64_t>(std::llround(static_cast<double>(s[0].y + s[1].y + s[2].y) / 3));
        for (int ring = 0; ring <= 2; ++ring) {
            for (std::int64_t dy = -ring; dy <= ring; ++dy) {
                for (std::int64_t dx = -ring; dx <= ring; ++dx) {
                    if (std::max(std::llabs(dx), std::llabs(dy)) != ring) continue;
                    const Point p{cx + dx, cy + dy};
                    if (orientation * Cross(s[0], s[1], p) > 0 && orientation * Cross(s[1], s[2], p) > 0 &&
                        orientation * Cross(s[2], s[0], p) > 0) {
                        found = p;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Cuts the triangle into pieces that fit. Pieces join at whole-pixel points in or on the
    // snapped triangle, so together they cover exactly its pixels.
    void Split(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, int depth) {
        const DrawVertex* v[3] = {&a, &b, &c};
        const Point s[3] = {Snap(a), Snap(b), Snap(c)};
        if (Unseen(s[0], s[1], s[2])) return;
        if (EmitRotated(a, b, c, DoubledArea(s[0], s[1], s[2]))) return;
        if (full || depth >= kMaxDepth) {
            full = true;
            return;
        }
        Point p;
        if (InteriorPoint(s, p)) {
            const DrawVertex m = At(v, s, p);
            Split(m, a, b, depth + 1);
            Split(m, b, c, depth + 1);
            Split(m, c, a, depth + 1);
            return;
        }
        // A sliver with no pixel point inside: halve it across its longest edge, at a pixel point of
        // that edge when there is one (then the halves still cover the same pixels).
        int e = 0;
        std::int64_t longest = -1;
        for (int i = 0; i < 3; ++i) {
            const std::int64_t dx = s[(i + 1) % 3].x - s[i].x, dy = s[(i + 1) % 3].y - s[i].y;
            if (dx * dx + dy * dy > longest) longest = dx * dx + dy * dy, e = i;
        }
        const DrawVertex& p0 = *v[e];
        const DrawVertex& p1 = *v[(e + 1) % 3];
        const DrawVertex& q = *v[(e + 2) % 3];
        const Point d{s[(e + 1) % 3].x - s[e].x, s[(e + 1) % 3].y - s[e].y};
        const std::int64_t g = std::gcd(std::llabs(d.x), std::llabs(d.y));
        DrawVertex m;
        if (g >= 2) {
            const std::int64_t k = g / 2;
            m = At(v, s, {s[e].x + d.x / g * k, s[e].y + d.y / g * k});
        } else {
            m = Attributes::Mix(Attributes::Of(p0), Attributes::Of(p1), 0.5).ToVertex();
        }
        Split(p0, m, q, depth + 1);
        Split(m, p1, q, depth + 1);
    }

    // Clips the triangle to the guard box and splits the pieces of the polygon left.
    void ClipAndSplit(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
        Attributes poly[8], next[8];
        int n = 3;
        poly[0] = Attributes::Of(a);
        poly[1] = Attributes::Of(b);
        poly[2] = Attributes::Of(c);
        // Each edge of the box: which coordinate, the bound, and whether points keep below it.
        const struct {
            bool isX;
            double bound;
            bool keepBelow;
        } planes[4] = {{true, double(guard.x0), false},
                       {true, double(guard.x1), true},
                       {false, double(guard.y0), false},
                       {false, double(guard.y1), true}};
        for (const auto& plane : planes) {
            auto distance = [&](const Attributes& p) {
                const double coordinate = plane.isX ? p.x : p.y;
                return plane.keepBelow ? plane.bound - coordinate : coordinate - plane.bound;
            };
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const Attributes& p = poly[i];
                const Attributes& q = poly[(i + 1) % n];
                const double dp = distance(p), dq = distance(q);
                if (dp >= 0) next[m++] = p;
                if ((dp >= 0) != (dq >= 0)) {
                    Attributes x = Attributes::Mix(p, q, dp / (dp - dq));
                    (plane.isX ? x.x : x.y) = plane.bound;  // exactly on the box
                    next[m++] = x;
                }
            }
            n = m;
            std::copy(next, next + n, poly);
            if (n < 3) return;
        }
        const DrawVertex first = poly[0].ToVertex();
        for (int i = 1; i + 1 < n; ++i) Split(first, poly[i].ToVertex(), poly[i + 1].ToVertex(), 0);
    }
};

void SoftwareGeometry::Begin() { uvsInRange_ = -1; }

bool SoftwareGeometry::ListUvsInRange(const DrawList& list) {
    if (uvsInRange_ < 0) {
        // SDL checks every vertex handed to it, and lets NaN through.
        uvsInRange_ = std::none_of(list.vertices.begin(), list.vertices.end(),
                                   [](const DrawVertex& v) { return v.u < 0 || v.u > 1 || v.v < 0 || v.v > 1; });
    }
    return uvsInRange_ == 1;
}

bool SoftwareGeometry::Fit(const DrawList& list, const DrawCommand& cmd, TextureSize texture, PixelBox visible,
                           PixelBox target) {
    const std::size_t count = cmd.indexCount;
    if (count % 3 != 0) return false;  // SDL refuses the call
    const int* idx = list.indices.data() + cmd.firstIndex;
    const std::vector<DrawVertex>& v = list.vertices;
    const int vertexCount = static_cast<int>(v.size());
    bool allFit = true;
    int lo = vertexCount, hi = -1;
    for (std::size_t i = 0; i < count; i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const int n = idx[i + k];
            if (n < 0 || n >= vertexCount) return false;  // refused too
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        if (allFit)
            allFit = FitsSoftwareRaster(v[static_cast<std::size_t>(idx[i])], v[static_cast<std::size_t>(idx[i + 1])],
                                        v[static_cast<std::size_t>(idx[i + 2])], texture);
    }
    if (allFit) return false;
    if (texture.width > 0 && !ListUvsInRange(list)) return false;

    // Vertices farther out than the target's own size are clipped; nearer ones are kept exactly.
    const int margin = std::max({target.x1 - target.x0, target.y1 - target.y0, 1});
    const int bound = static_cast<int>(kMaxCoordinate);
    const PixelBox guard{std::max(target.x0 - margin, -bound), std::max(target.y0 - margin, -bound),
                         std::min(target.x1 + margin, bound), std::min(target.y1 + margin, bound)};
    vertices_.assign(v.begin() + lo, v.begin() + hi + 1);
    indices_.clear();
    Sink sink{vertices_, indices_, lo, texture, visible, guard, vertices_.size() + kMaxPieceVertices};
    // SDL looks for rectangles in each pair of consecutive triangles, from the first on.
    const std::size_t triangles = count / 3;
    for (std::size_t t = 0; t < triangles;) {
        const int* t0 = idx + 3 * t;
        // A pair is left to SDL only when the triangle before cannot have been paired with the first.
        const bool afterLone =
            t > 0 && std::count_if(t0, t0 + 3, [&](int n) { return n == t0[-1] || n == t0[-2] || n == t0[-3]; }) >= 2;
        if (t + 1 < triangles && !afterLone && DrawnAsRectangle(t0, t0 + 3, v)) {
            sink.Keep(t0[0], t0[1], t0[2]);
            sink.Keep(t0[3], t0[4], t0[5]);
            t += 2;
            continue;
        }
        const DrawVertex& a = v[static_cast<std::size_t>(t0[0])];
        const DrawVertex& b = v[static_cast<std::size_t>(t0[1])];
        const DrawVertex& c = v[static_cast<std::size_t>(t0[2])];
        if (FitsSoftwareRaster(a, b, c, texture))
            sink.Keep(t0[0], t0[1], t0[2]);
        else if (!sink.KeepRotated(t0, v))
            sink.Add(a, b, c);
        ++t;
    }
    if (sink.full) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            Log::Error("Render", "A triangle needs too many pieces for the software renderer; the rest is left out");
        }
    }
    return true;
}

}  // namespace Orvane
