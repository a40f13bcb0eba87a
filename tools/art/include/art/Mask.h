#pragma once
// Coverage masks: how much of each pixel a shape covers, 0..1, over the shape's bounding box
// clipped to a canvas. Outlines get their exact area coverage; discs and strokes get coverage from
// their distance field, which is exact for straight edges and close for curves.

#include <vector>

#include "art/Geometry.h"

namespace Orvane::Shardfit::Art {

struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> a;  // row-major, w * h

    bool Empty() const { return w <= 0 || h <= 0; }
    // Canvas coordinates; 0 outside the box.
    float At(int x, int y) const;
};

// All masks are clipped to the canvas rectangle [0, width) x [0, height).
Mask FillMask(const Shape& shape, int width, int height);
Mask FillMask(const Contour& contour, int width, int height);
Mask DiscMask(Vec2 centre, double radius, int width, int height);
// A line of the given width through the points, with round caps and joins.
Mask StrokeMask(const std::vector<Vec2>& points, double lineWidth, bool closed, int width, int height);

Mask Intersect(const Mask& a, const Mask& b);
Mask Subtract(const Mask& a, const Mask& b);
Mask Union(const Mask& a, const Mask& b);

}  // namespace Orvane::Shardfit::Art
