/*
 * Paints on a raster of float colours with premultiplied alpha and converts the result to bytes.
 * Shapes become coverage masks, Draw turns paint, coverage and opacity into a premultiplied source
 * colour, and Put blends that into the pixel; Composite and Place send whole canvases through the
 * same Put. Blurs and size changes return new canvases and can average the four channels
 * independently, because premultiplied colours already carry their weight. Values above 1 may
 * build up while painting and are clamped only on conversion to bytes.
 */
#include "art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "art/Math.h"

namespace Orvane::Shardfit::Art {
namespace {

// `k` scales the alpha first and the colour follows: straight red (1, 0, 0) with alpha 0.5 and k =
// 0.5 becomes (0.25, 0, 0, 0.25).
Rgba Premultiplied(const Rgba& c, double k) {
    const float a = static_cast<float>(c.a * k);
    return {c.r * a, c.g * a, c.b * a, a};
}

std::uint8_t Quantized(float v) {
    const double c = Clamp01(static_cast<double>(v));
    return static_cast<std::uint8_t>(std::floor(c * 255.0 + 0.5));
}

// Box blur of one row of n pixels, radius r, ends extended.
void BoxRow(Rgba* data, int n, int r, std::vector<Rgba>& scratch) {
    // The row is overwritten in place while the window still needs the old values behind it, so
    // they are read from a copy.
    scratch.assign(data, data + n);
    const auto at = [&](int i) -> const Rgba& { return scratch[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
    double sr = 0, sg = 0, sb = 0, sa = 0;
    // Fills the window for pixel 0. Positions left of the row repeat the first pixel, so the
    // window always holds 2r + 1 samples and the edges do not darken.
    for (int i = -r; i <= r; ++i) {
        const Rgba& p = at(i);
        sr += p.r;
        sg += p.g;
        sb += p.b;
        sa += p.a;
    }
    const double k = 1.0 / (2 * r + 1);
    for (int i = 0; i < n; ++i) {
        data[i] = {static_cast<float>(sr * k), static_cast<float>(sg * k), static_cast<float>(sb * k),
                   static_cast<float>(sa * k)};
        // Slides the window one pixel on: the sample entering at i + r + 1 is added and the one
        // leaving at i - r is taken off, so the cost does not depend on the radius. With r = 1 the
        // row 0, 0, 9, 0 becomes 0, 3, 3, 3.
        const Rgba& in = at(i + r + 1);
        const Rgba& out = at(i - r);
        sr += in.r - out.r;
        sg += in.g - out.g;
        sb += in.b - out.b;
        sa += in.a - out.a;
    }
}

// Box blur down the columns of a w x h image, radius r, ends extended: whole rows at a time, with
// one running sum per column, so memory is read in order.
void BoxColumns(std::vector<Rgba>& pixels, int w, int h, int r) {
    // Rows already blurred still have to leave the sums with their old values, so the input is
    // kept as a full copy.
    const std::vector<Rgba> in = pixels;
    const auto row = [&](int y) { return &in[static_cast<std::size_t>(std::clamp(y, 0, h - 1) * w)]; };
    std::vector<double> sums(static_cast<std::size_t>(w) * 4, 0.0);
    for (int y = -r; y <= r; ++y) {
        const Rgba* p = row(y);
        for (int x = 0; x < w; ++x) {
            double* s = &sums[static_cast<std::size_t>(x) * 4];
            s[0] += p[x].r;
            s[1] += p[x].g;
            s[2] += p[x].b;
            s[3] += p[x].a;
        }
    }
    const double k = 1.0 / (2 * r + 1);
    for (int y = 0; y < h; ++y) {
        Rgba* out = &pixels[static_cast<std::size_t>(y * w)];
        const Rgba* add = row(y + r + 1);
        const Rgba* remove = row(y - r);
        for (int x = 0; x < w; ++x) {
            double* s = &sums[static_cast<std::size_t>(x) * 4];
            out[x] = {static_cast<float>(s[0] * k), static_cast<float>(s[1] * k), static_cast<float>(s[2] * k),
                      static_cast<float>(s[3] * k)};
            s[0] += add[x].r - remove[x].r;
            s[1] += add[x].g - remove[x].g;
            s[2] += add[x].b - remove[x].b;
            s[3] += add[x].a - remove[x].a;
        }
    }
}

}  // namespace

// The position is the projection onto the line: 0 at `from`, 1 at `to`, and outside 0..1 beyond
// them. From (0, 0) to (10, 0), any point with x = 5 gets 0.5. The shader owns its copy of the
// gradient and may outlive the arguments.
Shader LinearGradient(Vec2 from, Vec2 to, Gradient gradient) {
    const Vec2 d = to - from;
    // Avoids a division by zero when both points coincide; the position is then 0 everywhere.
    const double len2 = std::max(Dot(d, d), 1e-12);
    return [from, d, len2, g = std::move(gradient)](double x, double y) {
        return g.At(Dot(Vec2{x, y} - from, d) / len2);
    };
}

// The position is 0 at the centre, 1 at `radius` and larger outside; `radius` must not be 0.
Shader RadialGradient(Vec2 centre, double radius, Gradient gradient) {
    return [centre, radius, g = std::move(gradient)](double x, double y) {
        return g.At(Length(Vec2{x, y} - centre) / radius);
    };
}

// The mask spans the whole canvas from the origin, so it can be combined with masks of shapes
// drawn on a canvas of the same size. Alpha is clamped because coverage has to stay within 0..1.
Mask AlphaMask(const Canvas& canvas) {
    Mask m;
    m.w = canvas.Width();
    m.h = canvas.Height();
    m.a.resize(static_cast<std::size_t>(m.w * m.h));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.a[static_cast<std::size_t>(y * m.w + x)] = std::clamp(canvas.Pixel(x, y).a, 0.f, 1.f);
    return m;
}

// `fill` is given with straight alpha but stored premultiplied, like every pixel.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), Premultiplied(fill, 1)) {}

// Bilinear, with pixel centres at half coordinates: (0.5, 0.5) returns the first pixel unchanged,
// and x = 1.0 mixes columns 0 and 1 equally.
Rgba Canvas::Sample(double x, double y) const {
    const double fx = x - 0.5, fy = y - 0.5;
    const double x0f = std::floor(fx), y0f = std::floor(fy);
    const double tx = fx - x0f, ty = fy - y0f;
    // Both neighbours are clamped from the unclamped floor. At x = 0 the floor is -1, so both
    // become column 0; deriving x1 from the clamped x0 would wrongly mix in column 1.
    const int x0 = std::clamp(static_cast<int>(x0f), 0, width_ - 1),
              x1 = std::clamp(static_cast<int>(x0f) + 1, 0, width_ - 1);
    const int y0 = std::clamp(static_cast<int>(y0f), 0, height_ - 1),
              y1 = std::clamp(static_cast<int>(y0f) + 1, 0, height_ - 1);
    const Rgba top = Lerp(Pixel(x0, y0), Pixel(x1, y0), tx);
    const Rgba bottom = Lerp(Pixel(x0, y1), Pixel(x1, y1), tx);
    return Lerp(top, bottom, ty);
}

// `s` must be premultiplied and already scaled by coverage and opacity. There is no range check
// here; the callers keep x and y inside the canvas.
void Canvas::Put(int x, int y, const Rgba& s, Blend blend) {
    Rgba& d = Pixel(x, y);
    switch (blend) {
        case Blend::Over: {
            const float k = 1 - s.a;
            d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
            break;
        }
        // Colour may pass 1 so that overlapping glows keep their strength; only alpha is capped.
        case Blend::Add: d = {d.r + s.r, d.g + s.g, d.b + s.b, std::min(1.f, d.a + s.a)}; break;
        case Blend::Multiply: {
            // s is premultiplied: colour c with alpha a gives s = c a, and d becomes d (1 - a + c a).
            const float k = 1 - s.a;
            // Colour 0.5 at alpha 0.5 gives s = 0.25 and k = 0.5, so the pixel is scaled by 0.75.
            // The canvas's own alpha does not change.
            d = {d.r * (k + s.r), d.g * (k + s.g), d.b * (k + s.b), d.a};
            break;
        }
        case Blend::Screen:
            // The same as 1 - (1 - d)(1 - s): 0.5 over 0.5 gives 0.75, and values within 0..1
            // never leave that range.
            d = {d.r + s.r - d.r * s.r, d.g + s.g - d.g * s.g, d.b + s.b - d.b * s.b, d.a + s.a - d.a * s.a};
            break;
    }
}

// The mask's box is placed by its own origin and tested against this canvas, so a mask made for
// another size is cut off at the edges. Uncovered pixels are skipped before the paint is
// evaluated, which matters for costly shaders.
void Canvas::Draw(const Mask& mask, const Paint& paint, Blend blend, double opacity) {
    for (int y = 0; y < mask.h; ++y) {
        const int py = mask.y0 + y;
        if (py < 0 || py >= height_) continue;
        for (int x = 0; x < mask.w; ++x) {
            const int px = mask.x0 + x;
            const float c = mask.a[static_cast<std::size_t>(y * mask.w + x)];
            if (c <= 0 || px < 0 || px >= width_) continue;
            // The paint is asked at the pixel's centre, the same convention Sample uses.
            Put(px, py, Premultiplied(paint.At(px + 0.5, py + 0.5), c * opacity), blend);
        }
    }
}

void Canvas::DrawAll(const Paint& paint, Blend blend, double opacity) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Put(x, y, Premultiplied(paint.At(x + 0.5, y + 0.5), opacity), blend);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, Blend blend, double opacity) {
    Draw(FillMask(shape, width_, height_), paint, blend, opacity);
}

void Canvas::Fill(const Contour& contour, const Paint& paint, Blend blend, double opacity) {
    Draw(FillMask(contour, width_, height_), paint, blend, opacity);
}

void Canvas::Disc(Vec2 centre, double radius, const Paint& paint, Blend blend, double opacity) {
    Draw(DiscMask(centre, radius, width_, height_), paint, blend, opacity);
}

void Canvas::Stroke(const std::vector<Vec2>& points, double lineWidth, const Paint& paint, bool closed, Blend blend,
                    double opacity) {
    Draw(StrokeMask(points, lineWidth, closed, width_, height_), paint, blend, opacity);
}

void Canvas::Composite(const Canvas& layer, Blend blend, double opacity) {
    const bool same = layer.width_ == width_ && layer.height_ == height_;
    const double sx = static_cast<double>(layer.width_) / width_, sy = static_cast<double>(layer.height_) / height_;
    const float k = static_cast<float>(opacity);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Rgba s = same ? layer.Pixel(x, y) : layer.Sample((x + 0.5) * sx, (y + 0.5) * sy);
            // Opacity scales all four channels, as premultiplied colour must shrink together with
            // its alpha.
            s = {s.r * k, s.g * k, s.b * k, s.a * k};
            Put(x, y, s, blend);
        }
    }
}

// Three box passes in each direction come close to a Gaussian. Colour spreads up to three times
// `radius`, so a radius of 2 reaches 6 pixels. A radius of 0 or less returns a plain copy.
Canvas Canvas::Blurred(int radius) const {
    Canvas out = *this;
    if (radius <= 0) return out;
    std::vector<Rgba> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y)
            BoxRow(&out.pixels_[static_cast<std::size_t>(y * width_)], width_, radius, scratch);
        BoxColumns(out.pixels_, width_, height_, radius);
    }
    return out;
}

// Averages blocks of factor x factor pixels; `factor` must be at least 1. Leftover columns and
// rows are dropped: a width of 10 with factor 3 gives 3, and the last column is not used.
Canvas Canvas::Downsampled(int factor) const {
    const int w = std::max(1, width_ / factor), h = std::max(1, height_ / factor);
    Canvas out(w, h);
    const double k = 1.0 / (factor * factor);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    // The limits matter only when the canvas is smaller than one block; the last
                    // column or row is then repeated to fill it.
                    const Rgba& p = Pixel(std::min(x * factor + i, width_ - 1), std::min(y * factor + j, height_ - 1));
                    r += p.r;
                    g += p.g;
                    b += p.b;
                    a += p.a;
                }
            }
            out.Pixel(x, y) = {static_cast<float>(r * k), static_cast<float>(g * k), static_cast<float>(b * k),
                               static_cast<float>(a * k)};
        }
    }
    return out;
}

Canvas Canvas::Resized(int width, int height) const {
    // Separable area filter: each output pixel averages the input span it covers, partial pixels weighted.
    const auto weights = [](int from, int to) {
        std::vector<std::vector<std::pair<int, double>>> w(static_cast<std::size_t>(to));
        const double scale = static_cast<double>(from) / to;
        for (int o = 0; o < to; ++o) {
            // The input span of output pixel o. Going from 5 pixels to 2, the scale is 2.5 and
            // pixel 0 covers 0..2.5, so inputs 0, 1 and 2 weigh 0.4, 0.4 and 0.2.
            const double a = o * scale, b = (o + 1) * scale;
            for (int i = static_cast<int>(std::floor(a)); i < static_cast<int>(std::ceil(b)) && i < from; ++i) {
                const double overlap = std::min(b, i + 1.0) - std::max(a, static_cast<double>(i));
                if (overlap > 0) w[static_cast<std::size_t>(o)].push_back({i, overlap / scale});
            }
            if (scale < 1) {
                // Enlarging: bilinear instead, from the centre of the output pixel.
                w[static_cast<std::size_t>(o)].clear();
                // Going from 2 pixels to 4, output 1 has its centre at 0.25 and takes 0.75 of
                // input 0 and 0.25 of input 1. Output 0 lies at -0.25, where both indices clamp to
                // 0 and the weights still add up to 1.
                const double c = (o + 0.5) * scale - 0.5;
                const double f = std::floor(c);
                const double t = c - f;
                const int i0 = std::clamp(static_cast<int>(f), 0, from - 1),
                          i1 = std::clamp(static_cast<int>(f) + 1, 0, from - 1);
                w[static_cast<std::size_t>(o)].push_back({i0, 1 - t});
                w[static_cast<std::size_t>(o)].push_back({i1, t});
            }
        }
        return w;
    };
    const auto wx = weights(width_, width), wy = weights(height_, height);
    // Widths are changed first, so this canvas has the new width but the old height; the second
    // pass reads it instead of the source.
    Canvas mid(width, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (auto [i, k] : wx[static_cast<std::size_t>(x)]) {
                const Rgba& p = Pixel(i, y);
                r += p.r * k;
                g += p.g * k;
                b += p.b * k;
                a += p.a * k;
            }
            mid.Pixel(x, y) = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                               static_cast<float>(a)};
        }
    }
    Canvas out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (auto [j, k] : wy[static_cast<std::size_t>(y)]) {
                const Rgba& p = mid.Pixel(x, j);
                r += p.r * k;
                g += p.g * k;
                b += p.b * k;
                a += p.a * k;
            }
            out.Pixel(x, y) = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                               static_cast<float>(a)};
        }
    }
    return out;
}

// The rectangle may reach past the canvas, also with negative x or y; pixels without a source keep
// the new canvas's initial fill.
Canvas Canvas::Cropped(int x, int y, int width, int height) const {
    Canvas out(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (x + i >= 0 && x + i < width_ && y + j >= 0 && y + j < height_) out.Pixel(i, j) = Pixel(x + i, y + j);
    return out;
}

// Blends at original size, unlike Composite, and ignores whatever falls outside.
void Canvas::Place(const Canvas& other, int x, int y, Blend blend) {
    for (int j = 0; j < other.height_; ++j)
        for (int i = 0; i < other.width_; ++i)
            if (x + i >= 0 && x + i < width_ && y + j >= 0 && y + j < height_)
                Put(x + i, y + j, other.Pixel(i, j), blend);
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    const std::size_t n = pixels_.size();
    std::vector<std::uint8_t> out(n * 4, 0);
    // Marks the pixels whose colour is settled and may be passed on to neighbours.
    std::vector<bool> known(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Rgba& p = pixels_[i];
        const float a = std::clamp(p.a, 0.f, 1.f);
        const std::uint8_t qa = Quantized(a);
        // Alpha that rounds to 0 is left for the rings below, which also keeps the divisions by
        // `a` away from zero.
        if (qa == 0) continue;
        out[i * 4 + 0] = Quantized(p.r / a);
        out[i * 4 + 1] = Quantized(p.g / a);
        out[i * 4 + 2] = Quantized(p.b / a);
        out[i * 4 + 3] = qa;
        known[i] = true;
    }
    // Fully transparent pixels take the colour of their visible neighbours (a few rings out, white
    // beyond), so that filtering when the picture is scaled does not draw a dark fringe.
    for (int ring = 0; ring < 4; ++ring) {
        // Newly coloured pixels are marked only after the whole pass. Marking them at once would
        // let colour run along the scan direction, instead of growing one pixel on every side per
        // ring.
        std::vector<std::size_t> filled;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * width_ + x);
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        const std::size_t j = static_cast<std::size_t>(ny * width_ + nx);
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += out[j * 4 + static_cast<std::size_t>(c)];
                        ++count;
                    }
                }
                if (count == 0) continue;
                // Adding half the count rounds the integer mean to nearest: a sum of 5 over 2
                // neighbours gives 3. Alpha stays 0.
                for (int c = 0; c < 3; ++c)
                    out[i * 4 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
                filled.push_back(i);
            }
        }
        for (std::size_t i : filled) known[i] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (known[i]) continue;
        out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = 255;
    }
    return out;
}

// Alpha is ignored and not divided out, so a translucent pixel comes out as if laid over black:
// white at alpha 0.5 gives 128.
std::vector<std::uint8_t> Canvas::ToRgb8() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 3);
    for (const Rgba& p : pixels_) {
        out.push_back(Quantized(p.r));
        out.push_back(Quantized(p.g));
        out.push_back(Quantized(p.b));
    }
    return out;
}

}  // namespace Orvane::Shardfit::Art
