#pragma once
// A rectangle with rounded corners drawn as its own mesh: a fan inside rings of vertices that follow
// the corners, the outermost ring at alpha 0 so the edge is smoothed over about one screen pixel
// (no texture, no multisampling). Optional outline, vertical gradient and soft drop shadow, all in
// the same mesh, rebuilt only when a setting or the rectangle's size changes.

#include <optional>

#include "orvane/engine/Graphic.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

// A soft shadow: the same shape grown by `spread`, moved by `offset` (y up, so negative is down)
// and faded out across `blur`, all in layout units.
struct ShadowStyle {
    Color color{0, 0, 0, 0.4f};
    Vector2 offset{0, -12};
    float blur = 40;
    float spread = 0;
    bool operator==(const ShadowStyle&) const = default;
};

class RoundedRect : public Graphic {
    ORVANE_COMPONENT(RoundedRect)
public:
    // Segments per quarter circle are chosen from the radius on screen, never more than this.
    static constexpr int kMaxCornerSegments = 16;

    float Radius() const { return radius_; }
    // Corner radius in layout units; clamped to half the shorter side when drawn.
    void SetRadius(float r) { Set(radius_, r); }

    // Vertical gradient: the graphic's colour at the top, this one at the bottom.
    void SetGradient(std::optional<Color> bottom) { Set(bottom_, bottom); }
    const std::optional<Color>& Gradient() const { return bottom_; }

    // An outline of that width inside the edge; 0 draws none.
    void SetOutline(float width, Color colour) {
        Set(outlineWidth_, width);
        Set(outlineColor_, colour);
    }
    float OutlineWidth() const { return outlineWidth_; }

    void SetShadow(std::optional<ShadowStyle> shadow) { Set(shadow_, shadow); }
    const std::optional<ShadowStyle>& Shadow() const { return shadow_; }

    // Draws the shape inside the rectangle less these margins (a button's lip under its face). The
    // rectangle itself still takes the hits.
    void SetInsets(Padding insets) {
        if (insets.left == insets_.left && insets.right == insets_.right && insets.top == insets_.top &&
            insets.bottom == insets_.bottom)
            return;
        insets_ = insets;
        SetVerticesDirty();
    }
    const Padding& Insets() const { return insets_; }

    void OnPopulateMesh(VertexHelper& vh) override;

    // Segments per quarter circle for a radius of that many screen pixels: a chord strays from the
    // arc by at most about a quarter of a pixel.
    static int CornerSegments(float radiusPixels);
    // Vertices of one ring of the shape (four arcs of segments + 1 points).
    static int RingVertices(int segments) { return 4 * (segments + 1); }

private:
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetVerticesDirty();
    }
    float radius_ = 24;
    std::optional<Color> bottom_;
    float outlineWidth_ = 0;
    Color outlineColor_ = Color::White();
    std::optional<ShadowStyle> shadow_;
    Padding insets_;
};

}  // namespace Orvane
