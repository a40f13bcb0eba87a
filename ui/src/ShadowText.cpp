/*
 * Draws a text quad twice, first shifted in the shadow colour, then unchanged on top; a mesh
 * without exactly four vertices stays as the base built it.
 */
#include "orvane/ui/ShadowText.h"

#include <array>

namespace Orvane {

void ShadowText::OnPopulateMesh(VertexHelper& vh) {
    Text::OnPopulateMesh(vh);
    if (vh.CurrentVertCount() != 4) return;
    std::array<UIVertex, 4> quad;
    // Copied out first, because the buffer is cleared and refilled.
    for (int i = 0; i < 4; ++i) quad[static_cast<std::size_t>(i)] = vh.Vertices()[static_cast<std::size_t>(i)];
    vh.Clear();
    Color shade = shadowColor;
    // The shadow fades with the text: 0.5 under text at 0.5 gives 0.25.
    shade.a *= GetColor().a;
    const Color32 c = ToColor32(shade);
    for (const UIVertex& v : quad)
        vh.AddVert({v.position.x + shadowOffset.x, v.position.y + shadowOffset.y, 0}, c, v.uv0);
    for (const UIVertex& v : quad) vh.AddVert(v);
    for (int base : {0, 4}) {
        vh.AddTriangle(base, base + 1, base + 2);
        vh.AddTriangle(base + 2, base + 3, base);
    }
}

}  // namespace Orvane
