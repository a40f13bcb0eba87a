/*
 * Draws the inner lines of a square board grid as a mesh, one quad of four vertices per line, all
 * shifted by the pivot so that they sit in the rect's local space.
 */
#include "orvane/game/GridImage.h"

namespace Orvane::Shardfit {

void GridImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (gridSize_ < 2 || gridSize_ > kMaxGridSize) return;
    const RectTransform& t = Transform();
    Orvane::Rect r = t.GetRect();
    float w = r.width, h = r.height;
    Vector2 o{t.pivot.x * w, t.pivot.y * h};
    float cw = w / static_cast<float>(gridSize_), ch = h / static_cast<float>(gridSize_);
    float half = thickness_ / 2;
    Color32 c = ToColor32(GetColor());
    auto quad = [&](float x0, float y0, float x1, float y1) {
        int v = vh.CurrentVertCount();
        vh.AddVert({x0 - o.x, y0 - o.y, 0}, c, {0, 0});
        vh.AddVert({x1 - o.x, y0 - o.y, 0}, c, {0, 0});
        vh.AddVert({x0 - o.x, y1 - o.y, 0}, c, {0, 0});
        vh.AddVert({x1 - o.x, y1 - o.y, 0}, c, {0, 0});
        vh.AddTriangle(v, v + 1, v + 2);
        vh.AddTriangle(v + 1, v + 3, v + 2);
    };
    // Running from 1 to gridSize_ - 1 leaves the outer border undrawn: size 4 on a 400 wide rect
    // gives vertical lines centred on x = 100, 200 and 300.
    for (int i = 1; i < gridSize_; ++i) {
        float x = cw * static_cast<float>(i);
        quad(x - half, 0, x + half, h);
        float y = ch * static_cast<float>(i);
        quad(0, y - half, w, y + half);
    }
}

}  // namespace Orvane::Shardfit
