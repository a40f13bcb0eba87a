#pragma once
// Rectangle layout of a scene object: anchors, pivot, size delta, anchored position, scale and z
// rotation, relative to the parent's rectangle (the canvas for root objects).
//
// With P the parent's rectangle (in the parent's local frame, origin at the parent's pivot):
//   size        = P.size * (anchorMax - anchorMin) + sizeDelta
//   pivot point = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot) + anchoredPosition
//   own rect    = (-pivot * size, size), in the object's local frame (origin at its pivot)

#include <cmath>

#include "orvane/engine/Types.h"

namespace Orvane {

class Object;
class Scene;

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // Axis-aligned bounds of a transformed rectangle.
    Rect Bounds(const Rect& r) const {
        Vector2 q[4] = {Apply(r.min()), Apply({r.xMin(), r.yMax()}), Apply(r.max()), Apply({r.xMax(), r.yMin()})};
        float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::fmin(x0, q[i].x);
            x1 = std::fmax(x1, q[i].x);
            y0 = std::fmin(y0, q[i].y);
            y1 = std::fmax(y1, q[i].y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Identity when singular (a zero scale), so callers never divide by zero.
    Affine2D Inverse() const {
        float det = Determinant();
        if (det == 0 || !std::isfinite(det)) return {};
        float id = 1 / det;
        Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Translation * rotation (degrees, counter-clockwise) * scale.
    static Affine2D TRS(Vector2 t, float degrees, Vector2 s) {
        float r = degrees * 3.14159265358979323846f / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        if (degrees == 0) cs = 1, sn = 0;
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

class RectTransform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};
    Vector3 localScale{1, 1, 1};
    float localRotationZ = 0;  // degrees; x and y rotations are always 0 on this canvas

    Object& GetObject() const { return *object_; }

    // Own rectangle in the local frame (origin at the pivot).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().size(); }
    // Rectangle of the parent (the canvas for a root), in the parent's local frame.
    Rect ParentRect() const;
    // Local position of the pivot in the parent's frame.
    Vector2 LocalPosition() const;
    Affine2D LocalMatrix() const;
    // Local frame to canvas layout units.
    Affine2D CanvasMatrix() const;
    // Local frame to screen pixels (y up). World space is screen space on this canvas.
    Affine2D WorldMatrix() const;

    // World (screen pixel) position of the pivot.
    Vector2 Position() const;
    void SetPosition(Vector2 world);
    Vector2 TransformPoint(Vector2 local) const { return WorldMatrix().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }
    // World scale along x and y (products of local scales).
    Vector2 LossyScale() const;
    float WorldRotationZ() const;
    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector2 out[4]) const;
    // Axis-aligned bounds of the world corners.
    Rect WorldRect() const;

    // Anchors spanning the whole parent with zero offsets: the object fills its parent.
    void Stretch();
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

private:
    friend class Object;
    friend class Scene;
    Object* object_ = nullptr;
};

// Screen point (pixels, y up) to a point in the rectangle's local frame. False when the
// rectangle's transform cannot be inverted.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
// Whether the screen point lies inside the rectangle.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
// World to screen is the identity on this canvas; kept so callers state what they mean.
inline Vector2 WorldToScreenPoint(Vector2 world) { return world; }

}  // namespace Orvane
