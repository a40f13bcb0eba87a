/*
 * Small aggregates of floats and bytes for positions, colours and rectangles, passed by value and
 * owning nothing. Arithmetic on them is plain per-component float work with no clamping or checks,
 * so out-of-range values, infinities and NaN travel on through it. Colours are brought into range
 * only when ToColor32 sends each channel through ToByte. The rounding helpers rely on the
 * floating-point environment being in its default round-to-nearest mode.
 */
#pragma once
// Plain value types shared by every layer.

#include <cmath>
#include <cstdint>

namespace Orvane {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison of each component, without tolerance: 0 equals -0, and a vector holding NaN
    // does not equal itself.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 converts silently wherever a Vector3 is expected, with z = 0.
    constexpr Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vector2 xy() const { return {x, y}; }
    constexpr bool operator==(const Vector3&) const = default;
};

// Four float channels, nominally 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// 8-bit RGBA, as stored in mesh vertices.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

// (x, y) is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Half-open: the left and bottom edges belong to the rectangle, the right and top ones do not,
    // so a point on an edge shared by two neighbours is in one of them only. A rectangle of zero
    // size contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
    // Overlap of two rectangles; empty (zero size) when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
        float x1 = std::fmin(a.xMax(), b.xMax()), y1 = std::fmin(a.yMax(), b.yMax());
        // Rectangles that merely touch count as not meeting: (0, 0, 4, 4) and (4, 0, 2, 2) give x0
        // = x1 = 4, hence (4, 0, 0, 0).
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// Nearest whole number, exact halves to the even neighbour (the rounding used everywhere in the game).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
// 2.5 gives 2 and 3.5 gives 4.
inline float RoundHalfEven(float v) { return std::nearbyintf(v); }

// Colour channel 0..1 to 0..255: clamped, scaled, rounded half to even.
inline std::uint8_t ToByte(float channel) {
    // NaN fails both comparisons and passes through unchanged, which is why it is tested next.
    float c = channel < 0 ? 0.f : (channel > 1 ? 1.f : channel);
    if (!(c == c)) c = 0;  // NaN
    // Converting NaN or a value outside 0..255 to a byte would be undefined, so the steps above
    // must come first. 0.5 scales to 127.5 and rounds to the even 128.
    return static_cast<std::uint8_t>(std::nearbyintf(c * 255.f));
}
inline Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace Orvane
