#include "backend/Raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "orvane/engine/Types.h"

namespace Orvane {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// Each of two 16-bit lanes (bits 0-15, 16-31) divided by 255, rounded; every lane below 65281.
inline std::uint32_t Div255Lanes(std::uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

inline std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline std::uint32_t SwapRedBlue(std::uint32_t p) {
    return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

inline std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

// Each channel of p times the channel of c, over 255.
inline std::uint32_t Modulate(std::uint32_t p, std::uint32_t c) {
    return Pack(Div255((p & 0xffu) * (c & 0xffu)), Div255(((p >> 8) & 0xffu) * ((c >> 8) & 0xffu)),
                Div255(((p >> 16) & 0xffu) * ((c >> 16) & 0xffu)), Div255((p >> 24) * (c >> 24)));
}

// Straight alpha: colour = src * a + dst * (1 - a), alpha = a + dst alpha * (1 - a); without
// branches and exact for alpha 0 and 255 too, for loops the compiler vectorises. The alpha lane
// blends 255 with the destination's alpha, which gives a + dst * (1 - a).
inline std::uint32_t BlendedOver(std::uint32_t d, std::uint32_t src) {
    const std::uint32_t a = src >> 24, ia = 255 - a;
    return Div255Lanes((src & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * ia) |
           Div255Lanes((((src >> 8) & 0xffu) | 0x00ff0000u) * a + ((d >> 8) & 0x00ff00ffu) * ia) << 8;
}

// The same for one pixel at a time, skipping the work where the source is clear or opaque.
inline void BlendOver(std::uint32_t& dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24;
    if (a == 255)
        dst = src;
    else if (a != 0)
        dst = BlendedOver(dst, src);
}

constexpr double kOne = 65536.0;  // 16.16 fixed point
// Within a triangle the texture coordinates stay near the texture; far outside values are clamped
// per pixel anyway, so this limit only keeps the fixed point in range.
constexpr double kUvLimit = 1e12;

// A colour channel in 16.16 with half a level added, so that the integer part is the rounded
// value; clamped to a quarter level inside 0..255, so that a step that drifts by up to half a
// level along a span still gives 0..255.
constexpr std::int32_t kFixedChannelMin = 16384, kFixedChannelMax = 255 * 65536 + 49151;
inline std::int32_t FixedChannel(double value) {
    return static_cast<std::int32_t>(std::clamp(value * kOne + 32768.0, 49152.0, 255 * kOne + 16384.0));
}

// The smallest whole number at least v, for v already clamped to the int range.
inline int CeilToInt(double v) {
    const int i = static_cast<int>(v);
    return i + (i < v);
}

// An attribute's plane over the triangle: value(x, y) = at0 + dx * (x - x0) + dy * (y - y0).
struct Plane {
    double at0 = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return at0 + (dx * x + dy * y); }  // x, y from (x0, y0)
};

struct Setup {
    double x0 = 0, y0 = 0;
    double e1x = 0, e1y = 0, e2x = 0, e2y = 0, inverseDet = 0;
    Plane Of(double f0, double f1, double f2) const {
        const double d1 = f1 - f0, d2 = f2 - f0;
        return {f0, (d1 * e2y - d2 * e1y) * inverseDet, (d2 * e1x - d1 * e2x) * inverseDet};
    }
};

// A triangle edge from its upper end p to its lower end q (p.y < q.y), in the form that gives
// the same x on every row whichever triangle of a shared edge asks.
struct Edge {
    double px = 0, py = 0, slope = 0;
    Edge(const DrawVertex& p, const DrawVertex& q)
        : px(p.x), py(p.y), slope((static_cast<double>(q.x) - p.x) / (static_cast<double>(q.y) - p.y)) {}
    Edge() = default;
    double XAt(double y) const { return px + (y - py) * slope; }
};

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
};

// How a triangle's colour varies: not at all (white, or another colour), from row to row only,
// or across rows too.
enum class Colour { White, Constant, RowConstant, Varying };

struct Span {
    std::uint32_t* dst = nullptr;
    int count = 0;
    // Texture coordinates in texels, 16.16, and their steps per pixel.
    std::int64_t u = 0, v = 0, du = 0, dv = 0;
    // Varying: channels R, G, B, A at the first pixel in 16.16 and their steps, made from the two
    // ends of the span so that every pixel between stays in 0..255 without a clamp.
    std::int32_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
    std::uint32_t constant = 0;  // the colour, packed, when it does not vary along the span
    bool opaque = false;         // Varying: every vertex has alpha 255
};

// A span's varying colour, read into locals: the pixels written cannot alias it, so the
// compiler keeps it in registers and vectorises the loops.
struct Gradient {
    std::int32_t c0, c1, c2, c3, d0, d1, d2, d3;
    explicit Gradient(const Span& s)
        : c0(s.c[0]), c1(s.c[1]), c2(s.c[2]), c3(s.c[3]), d0(s.dc[0]), d1(s.dc[1]), d2(s.dc[2]), d3(s.dc[3]) {}
    template <bool Swapped>
    std::uint32_t At(int i) const {
        const auto channel = [i](std::int32_t c, std::int32_t d) {
            return static_cast<std::uint32_t>(c + i * d) >> 16;
        };
        const std::uint32_t r = channel(c0, d0), b = channel(c2, d2);
        return Pack(Swapped ? b : r, channel(c1, d1), Swapped ? r : b, channel(c3, d3));
    }
};

// No texture, the colour varying along the span.
template <bool Swapped>
void GradientSpan(const Span& s, const RasterImage&) {
    std::uint32_t* dst = s.dst;
    const int count = s.count;
    const Gradient g(s);
    if (s.opaque) {
        for (int i = 0; i < count; ++i) dst[i] = g.At<Swapped>(i);
    } else {
        for (int i = 0; i < count; ++i) dst[i] = BlendedOver(dst[i], g.At<Swapped>(i));
    }
}

// A texture, times a colour that is white (left out), one colour, or varying along the span.
// Transparent texels (most of a glyph's box) are skipped.
template <Colour Mode, bool Swapped>
void TexturedSpan(const Span& s, const RasterImage& image) {
    const std::int64_t maxU = image.width - 1, maxV = image.height - 1;
    const std::uint32_t constant = Swapped ? SwapRedBlue(s.constant) : s.constant;
    std::int64_t u = s.u, v = s.v;
    const std::int64_t du = s.du, dv = s.dv;
    const Gradient g(s);
    std::uint32_t* dst = s.dst;
    const int count = s.count;
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        const std::int64_t tu = std::clamp<std::int64_t>(u >> 16, 0, maxU);
        const std::int64_t tv = std::clamp<std::int64_t>(v >> 16, 0, maxV);
        std::uint32_t src =
            image.pixels[static_cast<std::ptrdiff_t>(tv) * image.pitch + static_cast<std::ptrdiff_t>(tu)];
        if ((src >> 24) == 0) continue;
        if constexpr (Swapped) src = SwapRedBlue(src);
        if constexpr (Mode == Colour::Constant) src = Modulate(src, constant);
        if constexpr (Mode == Colour::Varying) src = Modulate(src, g.At<Swapped>(i));
        BlendOver(dst[i], src);
    }
}

// One colour over the whole span, no texture: filled when opaque, else blended without branches.
template <bool Swapped>
void FillSpan(const Span& s, const RasterImage&) {
    const std::uint32_t src = Swapped ? SwapRedBlue(s.constant) : s.constant;
    const std::uint32_t a = src >> 24;
    std::uint32_t* dst = s.dst;
    const int count = s.count;
    if (a == 0) return;
    if (a == 255) {
        std::fill(dst, dst + count, src);
        return;
    }
    for (int i = 0; i < count; ++i) dst[i] = BlendedOver(dst[i], src);
}

using SpanFn = void (*)(const Span&, const RasterImage&);

template <bool Swapped>
SpanFn PickSpan(bool textured, Colour mode) {
    switch (mode) {
        case Colour::White: return TexturedSpan<Colour::White, Swapped>;
        case Colour::Constant:
        case Colour::RowConstant: return textured ? TexturedSpan<Colour::Constant, Swapped> : FillSpan<Swapped>;
        case Colour::Varying: return textured ? TexturedSpan<Colour::Varying, Swapped> : GradientSpan<Swapped>;
    }
    return FillSpan<Swapped>;
}

inline std::uint32_t PackVertex(const DrawVertex& v) { return Pack(v.r, v.g, v.b, v.a); }

void DrawTriangle(const DrawVertex* const tri[3], const RasterTarget& target, const RasterImage* image, Box box) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(tri[k]->x) || !std::isfinite(tri[k]->y)) return;
    const DrawVertex& a = *tri[0];
    const DrawVertex& b = *tri[1];
    const DrawVertex& c = *tri[2];
    Setup setup;
    setup.x0 = a.x;
    setup.y0 = a.y;
    setup.e1x = static_cast<double>(b.x) - a.x;
    setup.e1y = static_cast<double>(b.y) - a.y;
    setup.e2x = static_cast<double>(c.x) - a.x;
    setup.e2y = static_cast<double>(c.y) - a.y;
    const double det = setup.e1x * setup.e2y - setup.e2x * setup.e1y;
    if (!(std::abs(det) > 0) || !std::isfinite(det)) return;  // no area, no pixels
    setup.inverseDet = 1.0 / det;

    // Rows whose centres lie in [top, bottom).
    const DrawVertex* sorted[3] = {&a, &b, &c};
    std::sort(sorted, sorted + 3, [](const DrawVertex* p, const DrawVertex* q) { return p->y < q->y; });
    const DrawVertex &top = *sorted[0], &mid = *sorted[1], &bottom = *sorted[2];
    const double boxTop = box.y0, boxBottom = box.y1;
    const int rowBegin = CeilToInt(std::clamp(static_cast<double>(top.y) - 0.5, boxTop, boxBottom));
    const int rowEnd = CeilToInt(std::clamp(static_cast<double>(bottom.y) - 0.5, boxTop, boxBottom));
    if (rowBegin >= rowEnd) return;

    const bool textured = image != nullptr;
    Colour mode = Colour::Constant;
    const std::uint32_t ca = PackVertex(a);
    if (ca != PackVertex(b) || ca != PackVertex(c))
        mode = Colour::Varying;
    else if (textured && ca == 0xffffffffu)
        mode = Colour::White;

    Plane u, v, channel[4];
    std::int32_t channelStep[4] = {0, 0, 0, 0};
    if (textured) {
        u = setup.Of(static_cast<double>(a.u) * image->width, static_cast<double>(b.u) * image->width,
                     static_cast<double>(c.u) * image->width);
        v = setup.Of(static_cast<double>(a.v) * image->height, static_cast<double>(b.v) * image->height,
                     static_cast<double>(c.v) * image->height);
        if (!std::isfinite(u.at0 + u.dx + u.dy + v.at0 + v.dx + v.dy)) return;
    }
    if (mode == Colour::Varying) {
        const std::uint8_t DrawVertex::*channels[4] = {&DrawVertex::r, &DrawVertex::g, &DrawVertex::b, &DrawVertex::a};
        bool alongRows = true;
        for (int k = 0; k < 4; ++k) {
            channel[k] = setup.Of(a.*channels[k], b.*channels[k], c.*channels[k]);
            // Less than a 256th of a level across the widest span: one colour per row.
            alongRows = alongRows && std::abs(channel[k].dx) * (box.x1 - box.x0) < 1.0 / 256;
        }
        if (alongRows) mode = Colour::RowConstant;
        for (int k = 0; k < 4; ++k)
            channelStep[k] = static_cast<std::int32_t>(std::clamp(channel[k].dx * kOne, -kOne * 256, kOne * 256));
    }
    const SpanFn draw = target.redBlueSwapped ? PickSpan<true>(textured, mode) : PickSpan<false>(textured, mode);

    const Edge longEdge(top, bottom);
    const bool upperHalf = mid.y > top.y, lowerHalf = bottom.y > mid.y;
    const Edge upper = upperHalf ? Edge(top, mid) : Edge();
    const Edge lower = lowerHalf ? Edge(mid, bottom) : Edge();

    Span span;
    span.constant = ca;
    span.opaque = a.a == 255 && b.a == 255 && c.a == 255;
    const auto fixedUv = [](double value) {
        return static_cast<std::int64_t>(std::clamp(value * kOne, -kUvLimit, kUvLimit));
    };
    if (textured) {
        span.du = fixedUv(u.dx);
        span.dv = fixedUv(v.dx);
    }
    const double boxLeft = box.x0, boxRight = box.x1;
    for (int row = rowBegin; row < rowEnd; ++row) {
        const double yc = row + 0.5;
        const double x1 = longEdge.XAt(yc);
        const double x2 = (yc < mid.y ? upper : lower).XAt(yc);
        const double left = std::min(x1, x2), right = std::max(x1, x2);
        const int first = CeilToInt(std::clamp(left - 0.5, boxLeft, boxRight));
        const int end = CeilToInt(std::clamp(right - 0.5, boxLeft, boxRight));
        if (first >= end) continue;
        span.dst = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + first;
        span.count = end - first;
        const double dx = first + 0.5 - setup.x0, dy = yc - setup.y0;
        if (textured) {
            span.u = fixedUv(u.At(dx, dy));
            span.v = fixedUv(v.At(dx, dy));
        }
        if (mode == Colour::RowConstant) {
            std::uint32_t channels[4];
            for (int k = 0; k < 4; ++k) {
                channels[k] = static_cast<std::uint32_t>(std::clamp(channel[k].At(dx, dy), 0.0, 255.0));
            }
            span.constant = Pack(channels[0], channels[1], channels[2], channels[3]);
        } else if (mode == Colour::Varying) {
            const std::int32_t last = span.count - 1;
            for (int k = 0; k < 4; ++k) {
                std::int32_t& from = span.c[k];
                from = FixedChannel(channel[k].At(dx, dy));
                // The triangle's step keeps the span's far end close to its own value; a span whose
                // far end would leave 0..255 (a wide one) gets a step of its own.
                std::int32_t& step = span.dc[k];
                step = channelStep[k];
                if (const std::int64_t to = std::int64_t{from} + std::int64_t{last} * step;
                    to < kFixedChannelMin || to > kFixedChannelMax)
                    step = last > 0 ? (FixedChannel(channel[k].At(dx + last, dy)) - from) / last : 0;
            }
        }
        draw(span, textured ? *image : RasterImage{});
    }
}

}  // namespace

namespace {

// Rows [firstRow, endRow) of the list, each command's pixels already at hand (images: one per
// command, read on the caller's thread).
void DrawRows(const DrawList& list, const RasterTarget& target, const RasterImage* images, int firstRow, int endRow) {
    if (!target.pixels || target.width <= 0 || target.height <= 0) return;
    const Box whole{0, std::max(firstRow, 0), target.width, std::min(endRow, target.height)};
    if (whole.y0 >= whole.y1) return;
    const Color32 clear = ToColor32(list.clearColor);
    std::uint32_t clearPixel = Pack(clear.r, clear.g, clear.b, clear.a);
    if (target.redBlueSwapped) clearPixel = SwapRedBlue(clearPixel);
    for (int row = whole.y0; row < whole.y1; ++row) {
        std::uint32_t* p = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch;
        std::fill(p, p + target.width, clearPixel);
    }

    const std::size_t vertexCount = list.vertices.size();
    const std::size_t indexTotal = list.indices.size();
    for (std::size_t c = 0; c < list.commands.size(); ++c) {
        const DrawCommand& cmd = list.commands[c];
        if (cmd.indexCount == 0 || std::size_t{cmd.firstIndex} + cmd.indexCount > indexTotal) continue;
        Box box = whole;
        if (cmd.clip.enabled) {
            if (cmd.clip.w <= 0 || cmd.clip.h <= 0) continue;
            box.x0 = std::max(box.x0, cmd.clip.x);
            box.y0 = std::max(box.y0, cmd.clip.y);
            // In 64 bits: a clip far to the right must not wrap round to the left.
            box.x1 = static_cast<int>(std::min<std::int64_t>(box.x1, std::int64_t{cmd.clip.x} + cmd.clip.w));
            box.y1 = static_cast<int>(std::min<std::int64_t>(box.y1, std::int64_t{cmd.clip.y} + cmd.clip.h));
            if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
        }
        const RasterImage* textured = nullptr;
        if (cmd.texture) {
            const RasterImage& image = images[c];
            if (!image.pixels || image.width <= 0 || image.height <= 0) continue;
            // One white texel (what untextured graphics draw with) changes nothing.
            if (!(image.width == 1 && image.height == 1 && image.pixels[0] == 0xffffffffu)) textured = &image;
        }
        const int* indices = list.indices.data() + cmd.firstIndex;
        for (std::uint32_t i = 0; i + 3 <= cmd.indexCount; i += 3) {
            const DrawVertex* tri[3];
            bool inRange = true;
            for (int k = 0; k < 3; ++k) {
                const int index = indices[i + static_cast<std::uint32_t>(k)];
                inRange = inRange && index >= 0 && static_cast<std::size_t>(index) < vertexCount;
                tri[k] = inRange ? &list.vertices[static_cast<std::size_t>(index)] : nullptr;
            }
            if (inRange) DrawTriangle(tri, target, textured, box);
        }
    }
}

void ReadImages(const DrawList& list, RasterTexels texels, std::vector<RasterImage>& images) {
    images.assign(list.commands.size(), RasterImage{});
    for (std::size_t c = 0; c < list.commands.size(); ++c)
        if (Texture* texture = list.commands[c].texture) images[c] = texels(*texture);
}

}  // namespace

void Rasterize(const DrawList& list, const RasterTarget& target, RasterTexels texels, int firstRow, int endRow) {
    thread_local std::vector<RasterImage> images;
    ReadImages(list, texels, images);
    DrawRows(list, target, images.data(), firstRow, endRow);
}

// The helpers wait for a frame's number to change, draw their band of it and count themselves
// done; the caller draws the first band meanwhile.
struct BandedRaster::Shared {
    std::mutex mutex;
    std::condition_variable start, done;
    std::uint64_t frame = 0;
    int helpersLeft = 0;
    bool stop = false;
    const DrawList* list = nullptr;
    RasterTarget target;
    const RasterImage* images = nullptr;
    int bands = 1;
};

BandedRaster::BandedRaster(int threads) : shared_(std::make_unique<Shared>()) {
    shared_->bands = std::max(threads, 1);
    for (int band = 1; band < shared_->bands; ++band)
        helpers_.emplace_back([shared = shared_.get(), band] {
            std::uint64_t seen = 0;
            for (;;) {
                std::unique_lock lock(shared->mutex);
                shared->start.wait(lock, [&] { return shared->stop || shared->frame != seen; });
                if (shared->stop) return;
                seen = shared->frame;
                const DrawList& list = *shared->list;
                const RasterTarget target = shared->target;
                const RasterImage* images = shared->images;
                const int bands = shared->bands;
                lock.unlock();
                DrawRows(list, target, images, BandStart(target.height, band, bands),
                         BandStart(target.height, band + 1, bands));
                lock.lock();
                if (--shared->helpersLeft == 0) shared->done.notify_one();
            }
        });
}

BandedRaster::~BandedRaster() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->start.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

int BandedRaster::BandStart(int height, int band, int bands) {
    return static_cast<int>(std::int64_t{height} * band / bands);
}

void BandedRaster::Draw(const DrawList& list, const RasterTarget& target, RasterTexels texels) {
    // Read on this thread: a texture's pixels may still be arriving from a decoder, and only the
    // thread that draws may wait for them.
    ReadImages(list, texels, images_);
    Shared& shared = *shared_;
    if (shared.bands == 1 || target.height < 2 * shared.bands) {
        DrawRows(list, target, images_.data(), 0, target.height);
        return;
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.list = &list;
        shared.target = target;
        shared.images = images_.data();
        shared.helpersLeft = shared.bands - 1;
        ++shared.frame;
    }
    shared.start.notify_all();
    DrawRows(list, target, images_.data(), 0, BandStart(target.height, 1, shared.bands));
    std::unique_lock lock(shared.mutex);
    shared.done.wait(lock, [&] { return shared.helpersLeft == 0; });
}

}  // namespace Orvane
