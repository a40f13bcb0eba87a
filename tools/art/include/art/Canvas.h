#pragma once
// A float RGBA canvas with premultiplied alpha, and the paints that fill masks on it.

#include <cstdint>
#include <functional>
#include <vector>

#include "art/Color.h"
#include "art/Geometry.h"
#include "art/Mask.h"

namespace Orvane::Shardfit::Art {

// How a source pixel s (premultiplied, already scaled by coverage and opacity) meets the canvas d.
enum class Blend {
    Over,      // s + d (1 - s.a)
    Add,       // d + s: light, glows
    Multiply,  // d times the source colour, by the source's alpha: shadows, tints
    Screen,    // d + s - d s: soft light that never exceeds white
};

// A colour at each point (pixel centres at +0.5), straight alpha.
using Shader = std::function<Rgba(double x, double y)>;

class Paint {
public:
    Paint(Rgba color) : color_(color) {}                  // NOLINT: a colour is a paint
    Paint(Shader shader) : shader_(std::move(shader)) {}  // NOLINT: so is a shader
    Rgba At(double x, double y) const { return shader_ ? shader_(x, y) : color_; }

private:
    Rgba color_;
    Shader shader_;
};

class Canvas;
// The alpha of a whole canvas as a mask, to paint through a layer's shape.
Mask AlphaMask(const Canvas& canvas);

// Along the line from `from` to `to` (0 at from, 1 at to).
Shader LinearGradient(Vec2 from, Vec2 to, Gradient gradient);
// By distance from the centre (0 there, 1 at the radius).
Shader RadialGradient(Vec2 centre, double radius, Gradient gradient);

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Premultiplied.
    Rgba& Pixel(int x, int y) { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    const Rgba& Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    // Bilinear, premultiplied, edges extended; (x, y) in pixel coordinates (centres at +0.5).
    Rgba Sample(double x, double y) const;

    void Draw(const Mask& mask, const Paint& paint, Blend blend = Blend::Over, double opacity = 1);
    void DrawAll(const Paint& paint, Blend blend = Blend::Over, double opacity = 1);
    void Fill(const Shape& shape, const Paint& paint, Blend blend = Blend::Over, double opacity = 1);
    void Fill(const Contour& contour, const Paint& paint, Blend blend = Blend::Over, double opacity = 1);
    void Disc(Vec2 centre, double radius, const Paint& paint, Blend blend = Blend::Over, double opacity = 1);
    void Stroke(const std::vector<Vec2>& points, double lineWidth, const Paint& paint, bool closed = false,
                Blend blend = Blend::Over, double opacity = 1);
    // Another canvas of any size over this one, stretched to cover it (bilinear).
    void Composite(const Canvas& layer, Blend blend = Blend::Over, double opacity = 1);

    // Three box passes of the given radius: close to a Gaussian of deviation ~radius.
    Canvas Blurred(int radius) const;
    // The mean of each factor x factor block (the size shrinks by the factor, rounded down).
    Canvas Downsampled(int factor) const;
    // Area-weighted resampling to any size.
    Canvas Resized(int width, int height) const;
    // A copy of a rectangle; parts outside the canvas are transparent.
    Canvas Cropped(int x, int y, int width, int height) const;
    // Another canvas placed with its top-left corner at (x, y), no scaling.
    void Place(const Canvas& other, int x, int y, Blend blend = Blend::Over);

    // 8-bit output: straight-alpha RGBA, or RGB of a canvas taken as opaque. Channels are clamped to
    // 0..1 and rounded, halves up.
    std::vector<std::uint8_t> ToRgba8() const;
    std::vector<std::uint8_t> ToRgb8() const;

private:
    void Put(int x, int y, const Rgba& premultipliedSource, Blend blend);

    int width_, height_;
    std::vector<Rgba> pixels_;
};

}  // namespace Orvane::Shardfit::Art
