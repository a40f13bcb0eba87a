/*
 * Turns anchors, pivot, size, rotation and scale into rectangles, matrices and screen positions.
 * Sizes come from the parent's rect, recursively up to the canvas, and matrices are multiplied
 * along the same chain. Nothing is cached here, so each query walks the ancestors again. World
 * space means screen space: WorldMatrix puts the scene's canvas-to-screen transform in front of
 * the chain.
 */
#include "orvane/engine/RectTransform.h"

#include "orvane/engine/Scene.h"

namespace Orvane {

Rect RectTransform::ParentRect() const {
    if (object_ && object_->Parent()) return object_->Parent()->Transform().GetRect();
    // A root object is laid out in the canvas, centred on the origin; without an object a fixed
    // size stands in.
    Vector2 size = object_ ? object_->GetScene().Canvas().Size() : Vector2{1080, 1920};
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Rect RectTransform::GetRect() const {
    Rect p = ParentRect();
    // The anchors take a share of the parent and sizeDelta adds to it. With a parent 400 wide,
    // anchors 0 to 1 and sizeDelta -20, the width is 380, and pivot 0.5 puts xMin at -190.
    Vector2 size = p.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPosition() const {
    Rect p = ParentRect();
    // The reference point lies between the anchors at the pivot's fraction; anchoredPosition is
    // the offset from it.
    Vector2 ref = p.min() + p.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
    return ref + anchoredPosition;
}

Affine2D RectTransform::LocalMatrix() const {
    return Affine2D::TRS(LocalPosition(), localRotationZ, {localScale.x, localScale.y});
}

Affine2D RectTransform::CanvasMatrix() const {
    Affine2D m = LocalMatrix();
    // Parents multiply from the left, so a point passes through the child's transform first.
    for (Object* p = object_ ? object_->Parent() : nullptr; p; p = p->Parent()) m = p->Transform().LocalMatrix() * m;
    return m;
}

Affine2D RectTransform::WorldMatrix() const {
    if (!object_) return LocalMatrix();
    return object_->GetScene().CanvasToScreen() * CanvasMatrix();
}

Vector2 RectTransform::Position() const { return WorldMatrix().Apply({0, 0}); }

// Runs LocalPosition backwards: the target is brought into the parent's space and the anchor
// reference point is subtracted. Only anchoredPosition changes.
void RectTransform::SetPosition(Vector2 world) {
    Affine2D parentWorld = object_ && object_->Parent() ? object_->Parent()->Transform().WorldMatrix()
                                                        : (object_ ? object_->GetScene().CanvasToScreen() : Affine2D{});
    Vector2 local = parentWorld.Inverse().Apply(world);
    Rect p = ParentRect();
    Vector2 ref = p.min() + p.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
    anchoredPosition = local - ref;
}

Vector2 RectTransform::LossyScale() const {
    Affine2D m = WorldMatrix();
    // The lengths of the matrix columns, so rotation drops out and a mirrored axis still gives a
    // positive scale.
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

float RectTransform::WorldRotationZ() const {
    float r = localRotationZ;
    for (Object* p = object_ ? object_->Parent() : nullptr; p; p = p->Parent()) r += p->Transform().localRotationZ;
    return r;
}

// Corner order is bottom left, top left, top right, bottom right, the same as the vertices of a
// quad.
void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    Rect r = GetRect();
    Affine2D m = WorldMatrix();
    out[0] = m.Apply({r.xMin(), r.yMin()});
    out[1] = m.Apply({r.xMin(), r.yMax()});
    out[2] = m.Apply({r.xMax(), r.yMax()});
    out[3] = m.Apply({r.xMax(), r.yMin()});
}

Rect RectTransform::WorldRect() const { return WorldMatrix().Bounds(GetRect()); }

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

// Solves the GetRect formula for sizeDelta: a size of 300 in a parent of 400 with anchors 0 to 1
// needs -100.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Rect p = ParentRect();
    if (horizontal)
        sizeDelta.x = size - p.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - p.height * (anchorMax.y - anchorMin.y);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint) {
    Affine2D m = rect.WorldMatrix();
    float det = m.Determinant();
    // A scale of zero has no inverse; localPoint is then left as it was.
    if (det == 0 || !std::isfinite(det)) return false;
    localPoint = m.Inverse().Apply(screenPoint);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    Rect r = rect.GetRect();
    // Compared in local space, so rotated rects work too; points on the edge count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace Orvane
