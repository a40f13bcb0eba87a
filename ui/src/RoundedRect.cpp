/*
 * Builds the mesh of a rounded rectangle with an optional shadow, outline and vertical gradient,
 * smoothing its edges by fading vertex alpha. OnPopulateMesh insets the rect, picks a corner
 * segment count for the size on screen, and feeds rings from the inside outwards to one ShapeMesh
 * per shape. The mesh fills the first ring and joins each later one to the ring before it, so the
 * order of Add calls matters. The shadow enters the buffer before the body, which is drawn over
 * it.
 */
#include "orvane/ui/RoundedRect.h"

#include <algorithm>
#include <cmath>

#include "orvane/ui/Theme.h"

namespace Orvane {
namespace {

constexpr float kHalfPi = 1.57079632679f;

// One ring of the shape: its distance outside the shape's edge (negative inside) and its colours
// at the top and the bottom of the shape.
struct Ring {
    float offset;
    Color top;
    Color bottom;
};

Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// Rounded-rectangle rings of one shape, each joined to the one before; the first is filled by a fan.
class ShapeMesh {
public:
    // segments must lie between 1 and kMaxCornerSegments: it divides the quarter turn and bounds
    // the writes into cos_ and sin_.
    ShapeMesh(VertexHelper& vh, const Rect& shape, float radius, int segments)
        : vh_(vh), shape_(shape), radius_(radius), segments_(segments) {
        for (int s = 0; s <= segments_; ++s) {
            float a = kHalfPi * static_cast<float>(s) / static_cast<float>(segments_);
            cos_[s] = std::cos(a);
            sin_[s] = std::sin(a);
        }
    }

    void Add(const Ring& ring) {
        const int first = vh_.CurrentVertCount();
        // count has to equal the 4 * (segments_ + 1) vertices added below, as the triangle indices
        // wrap on it.
        const int count = RoundedRect::RingVertices(segments_);
        // Growing the shape keeps the corner centres; shrinking it past the radius leaves sharp
        // corners that move inward.
        const float insetX = std::min(std::max(radius_, -ring.offset), shape_.width * 0.5f);
        const float insetY = std::min(std::max(radius_, -ring.offset), shape_.height * 0.5f);
        // With radius 10, offset -2 gives inset 10 and r 8, while offset -15 gives inset 15 and r
        // 0. The half-size caps stop opposite corners from crossing.
        const float r = std::max(radius_ + ring.offset, 0.f);
        const Vector2 centres[4] = {{shape_.xMax() - insetX, shape_.yMax() - insetY},
                                    {shape_.xMin() + insetX, shape_.yMax() - insetY},
                                    {shape_.xMin() + insetX, shape_.yMin() + insetY},
                                    {shape_.xMax() - insetX, shape_.yMin() + insetY}};
        for (int k = 0; k < 4; ++k) {
            for (int s = 0; s <= segments_; ++s) {
                // The quarter circle of corner k is the first one turned by k quarters.
                float c = cos_[s], n = sin_[s];
                Vector2 dir = k == 0   ? Vector2{c, n}
                              : k == 1 ? Vector2{-n, c}
                              : k == 2 ? Vector2{-c, -n}
                                       : Vector2{n, -c};
                Vector2 p = centres[k] + dir * r;
                vh_.AddVert({p, 0}, ColourAt(ring, p.y), {0, 0});
            }
        }
        if (previous_ < 0) {
            const Vector2 mid = shape_.center();
            const int centre = vh_.CurrentVertCount();
            vh_.AddVert({mid, 0}, ColourAt(ring, mid.y), {0, 0});
            for (int j = 0; j < count; ++j) vh_.AddTriangle(centre, first + j, first + (j + 1) % count);
        } else {
            // Rings have equal vertex counts, so vertex j faces vertex j of the previous ring and
            // two triangles close each gap.
            for (int j = 0; j < count; ++j) {
                int j1 = (j + 1) % count;
                vh_.AddTriangle(previous_ + j, previous_ + j1, first + j1);
                vh_.AddTriangle(previous_ + j, first + j1, first + j);
            }
        }
        previous_ = first;
    }

private:
    Color32 ColourAt(const Ring& ring, float y) const {
        // Vertices above or below the shape take the nearest end colour.
        float t = shape_.height > 0 ? std::clamp((y - shape_.yMin()) / shape_.height, 0.f, 1.f) : 1.f;
        return ToColor32(Mix(ring.bottom, ring.top, t));
    }

    VertexHelper& vh_;
    Rect shape_;
    float radius_;
    int segments_;
    int previous_ = -1;
    float cos_[RoundedRect::kMaxCornerSegments + 1];
    float sin_[RoundedRect::kMaxCornerSegments + 1];
};

}  // namespace

int RoundedRect::CornerSegments(float radiusPixels) {
    if (!(radiusPixels > 0.25f)) return 1;
    // A chord spanning step strays a quarter pixel from the arc at its middle. Radius 8 gives a
    // step of about 0.50, so 3.13 rounds up to 4 segments.
    float step = 2 * std::acos(1 - 0.25f / radiusPixels);
    int n = static_cast<int>(std::ceil(kHalfPi / step));
    return std::clamp(n, 2, kMaxCornerSegments);
}

void RoundedRect::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect own = Transform().GetRect();
    const Rect shape{own.x + insets_.left, own.y + insets_.bottom, own.width - insets_.left - insets_.right,
                     own.height - insets_.top - insets_.bottom};
    if (!(shape.width > 0) || !(shape.height > 0)) return;
    float scale = GetObject().GetScene().Canvas().scaleFactor;
    if (!(scale > 0)) scale = 1;
    const float pixel = 1 / scale;  // the smoothed edge is one screen pixel wide
    const float radius = std::clamp(radius_, pixel * 0.5f, std::min(shape.width, shape.height) * 0.5f);

    if (shadow_ && shadow_->color.a > 0) {
        const ShadowStyle& s = *shadow_;
        const float blur = std::max(s.blur, pixel);
        const Rect area{shape.x + s.offset.x - s.spread, shape.y + s.offset.y - s.spread, shape.width + 2 * s.spread,
                        shape.height + 2 * s.spread};
        const float r = std::max(radius + s.spread, 0.f);
        // The outermost ring has the largest radius, so it sets the segment count for the whole
        // shadow.
        ShapeMesh mesh(vh, area, r, CornerSegments((r + blur * 0.5f) * scale));
        // Alpha falls along a smoothstep across the blur, a cheap likeness of a gaussian edge.
        for (int i = 0; i <= 3; ++i) {
            float t = static_cast<float>(i) / 3;
            // keep runs 1, 0.74, 0.26, 0; with blur 12 the rings lie at -6, -2, 2 and 6.
            float keep = 1 - t * t * (3 - 2 * t);
            Color c = Faded(s.color, keep);
            mesh.Add({-blur * 0.5f + t * blur, c, c});
        }
    }

    const Color top = GetColor();
    const Color bottom = bottom_ ? *bottom_ : top;
    ShapeMesh mesh(vh, shape, radius, CornerSegments((radius + pixel * 0.5f) * scale));
    const float h = pixel * 0.5f;
    if (outlineWidth_ > 0) {
        // At least one pixel, so the ring at -w + h cannot pass the one at -h.
        const float w = std::max(outlineWidth_, pixel);
        const Color o = outlineColor_;
        // Width 3 with pixel 1 puts the rings at -3.5, -2.5, -0.5 and 0.5: fill blends into
        // outline, outline stays solid, then fades out.
        mesh.Add({-w - h, top, bottom});
        mesh.Add({-w + h, o, o});
        mesh.Add({-h, o, o});
        mesh.Add({h, Faded(o, 0), Faded(o, 0)});
    } else {
        mesh.Add({-h, top, bottom});
        // Only alpha drops to 0; the colour is kept so the edge does not shift in hue.
        mesh.Add({h, Faded(top, 0), Faded(bottom, 0)});
    }
}

}  // namespace Orvane
