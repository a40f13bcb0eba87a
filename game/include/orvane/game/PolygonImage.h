#pragma once
// A piece drawn exactly as its triangles, tinted with the image's colour and textured with the
// board picture sampled where the piece lies in the solution.

#include <optional>

#include "orvane/engine/Graphic.h"
#include "orvane/game/LevelData.h"

namespace Orvane::Shardfit {

class PolygonImage : public Image {
    ORVANE_COMPONENT(PolygonImage)
public:
    float scale = 1;                      // layout units per grid unit
    std::optional<PolygonData> polygonData;  // none draws nothing
    float boardSize = 0;                  // the board's side in layout units
    Vector2 scaledTextureSize;            // the texture's size once scaled to cover the board

    // Sizes the image to the piece's box at board scale and fits the texture to the board.
    // Set the texture first.
    void Setup(const PolygonData& polygonData, float scale, float boardSize);
    void OnPopulateMesh(VertexHelper& vh) override;

    // The texture coordinate of a point q in layout units from the piece's lower-left corner.
    Vector2 UV(Vector2 q) const;
};

}  // namespace Orvane::Shardfit
