#pragma once
// A piece drawn exactly as its triangles, tinted with the image's colour and textured with the
// board picture sampled where the piece lies in the solution.
//
// The drawn mesh may be scaled about the image's centre and shifted (the lift of a dragged piece, a
// glide back to the tray) and may carry a soft shadow below it; that is drawing only: the layout
// rectangle, and so every placement calculation, never sees it.

#include <optional>
#include <vector>

#include "orvane/engine/Graphic.h"
#include "orvane/game/LevelData.h"

namespace Orvane::Shardfit {

class PolygonImage : public Image {
    ORVANE_COMPONENT(PolygonImage)
public:
    float scale = 1;                         // layout units per grid unit
    std::optional<PolygonData> polygonData;  // none draws nothing
    float boardSize = 0;                     // the board's side in layout units
    Vector2 scaledTextureSize;               // the texture's size once scaled to cover the board

    // Sizes the image to the piece's box at board scale and fits the texture to the board.
    // Set the texture first.
    void Setup(const PolygonData& polygonData, float scale, float boardSize);
    void OnPopulateMesh(VertexHelper& vh) override;

    // The texture coordinate of a point q in layout units from the piece's lower-left corner.
    Vector2 UV(Vector2 q) const;

    // Drawing only: scale about the centre (per axis), then a shift, both in the image's local frame.
    Vector2 DrawScale() const { return drawScale_; }
    Vector2 DrawOffset() const { return drawOffset_; }
    void SetDrawTransform(Vector2 drawScale, Vector2 drawOffset);
    // Opacity of the soft shadow under the piece, 0 (none) to 1 (lifted).
    float ShadowAlpha() const { return shadowAlpha_; }
    void SetShadowAlpha(float alpha);
    void ResetDrawing() {
        SetDrawTransform({1, 1}, {0, 0});
        SetShadowAlpha(0);
    }
    // The drawn centre in the local frame.
    Vector2 DrawnCentre() const;

private:
    Vector2 Drawn(Vector2 local, Vector2 centre) const;
    Vector2 drawScale_{1, 1};
    Vector2 drawOffset_{0, 0};
    float shadowAlpha_ = 0;
};

// The outline of a piece as a band along its border edges, drawn over the piece image on the same
// object: the ghost's light edge that reads on any picture, and the mark of a hinted tray piece.
class PolygonOutline : public Graphic {
    ORVANE_COMPONENT(PolygonOutline)
public:
    float width = 6;  // canvas layout units, whatever the piece's own scale (tray or board)

    void OnPopulateMesh(VertexHelper& vh) override;
    // An edge of a triangle that no other triangle shares, in the piece's grid units, with the
    // triangle's third corner (the inside lies on its side).
    struct BorderEdge {
        Vector2 a, b, inside;
    };
    static std::vector<BorderEdge> BorderEdges(const PolygonData& data);

protected:
    void Update() override;

private:
    const PolygonImage* Piece() const;
    const void* lastData_ = nullptr;
    Vector2 lastScale_{1, 1}, lastOffset_{0, 0};
    float lastLossy_ = 0;
    float LocalWidth() const;
};

}  // namespace Orvane::Shardfit
