/*
 * Draws one piece as a triangle mesh that shows its own part of a picture spanning the whole
 * board. Setup stores the piece and derives the scaled texture size, which UV then uses for the
 * vertices OnPopulateMesh emits.
 */
#include "orvane/game/PolygonImage.h"

#include <algorithm>

namespace Orvane::Shardfit {

void PolygonImage::Setup(const PolygonData& data, float newScale, float newBoardSize) {
    polygonData = data;
    scale = newScale;
    boardSize = newBoardSize;
    Transform().sizeDelta = {data.gridBounds.width * scale, data.gridBounds.height * scale};
    // The texture's shorter side spans the board, so the picture covers it whatever its shape.
    float tw = 1, th = 1;
    if (Texture* t = MainTexture()) {
        tw = static_cast<float>(t->Width());
        th = static_cast<float>(t->Height());
    }
    float m = std::min(tw, th);
    // A 200 by 100 texture on a board of 50 gives k = 0.5 and a scaled size of 100 by 50.
    float k = m > 0 ? boardSize / m : 0.f;
    scaledTextureSize = {k * tw, k * th};
    SetAllDirty();
}

Vector2 PolygonImage::UV(Vector2 q) const {
    if (!polygonData) return {0, 0};
    float bx = polygonData->gridBounds.x, by = polygonData->gridBounds.y;
    float sx = scaledTextureSize.x, sy = scaledTextureSize.y;
    float b = boardSize;
    if (sx == 0 || sy == 0) return {0, 0};
    // Adding the scaled bounds turns q into a board position, and half the excess centres the
    // picture. With sx = 100, b = 50 and both bx and q.x at 0, u is 25 / 100 = 0.25.
    return {((sx - b) / 2 + q.x + bx * scale) / sx, (q.y + by * scale + (sy - b) / 2) / sy};
}

void PolygonImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!polygonData) return;
    const RectTransform& t = Transform();
    Vector2 size = t.GetRect().size();
    Vector2 o{t.pivot.x * size.x, t.pivot.y * size.y};
    Color32 c = ToColor32(GetColor());
    int k = 0;
    for (const TriangleData& tri : polygonData->triangles) {
        for (Vector2 p : {tri.p1, tri.p2, tri.p3}) {
            Vector2 q = p * scale;
            vh.AddVert({q.x - o.x, q.y - o.y, 0}, c, UV(q));
        }
        // Vertices are not shared between triangles, so triangle k owns indices 3k to 3k + 2.
        vh.AddTriangle(3 * k, 3 * k + 1, 3 * k + 2);
        ++k;
    }
}

}  // namespace Orvane::Shardfit
