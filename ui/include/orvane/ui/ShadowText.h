#pragma once
// Text with a soft drop shadow under it, drawn from the same rendered glyphs in the same mesh
// (labels on coloured button faces, titles over pictures).

#include "orvane/engine/Graphic.h"

namespace Orvane {

class ShadowText : public Text {
    ORVANE_COMPONENT(ShadowText)
public:
    Vector2 shadowOffset{0, -4};  // layout units, y up
    Color shadowColor{0, 0, 0, 0.35f};
    void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace Orvane
