/*
 * Draws a piece as a textured triangle mesh cut from the board's picture, with an optional lift
 * and shadow, and a light band along its border. Setup has to come first: it stores the polygon
 * and the picture's scale, and without a polygon both meshes stay empty. Changes to the lift or
 * shadow only mark the vertices dirty, and OnPopulateMesh then rebuilds them. PolygonOutline reads
 * the PolygonImage on its own object and repeats its point mapping, so a change to Drawn has to be
 * made there too.
 */
#include "orvane/game/PolygonImage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace Orvane::Shardfit {

void PolygonImage::Setup(const PolygonData& data, float newScale, float newBoardSize) {
    polygonData = data;
    scale = newScale;
    boardSize = newBoardSize;
    Transform().sizeDelta = {data.gridBounds.width * scale, data.gridBounds.height * scale};
    // The texture's shorter side spans the board, so the picture covers it whatever its shape.
    float tw = 1, th = 1;
    // Without a texture the size counts as 1 by 1, which makes the scaled size a square of
    // boardSize. The size is read only here, so a texture of another shape needs a new Setup.
    if (Texture* t = MainTexture()) {
        tw = static_cast<float>(t->Width());
        th = static_cast<float>(t->Height());
    }
    float m = std::min(tw, th);
    // An 1600 by 900 texture on a board of 450 gives k = 0.5 and a scaled size of 800 by 450, so
    // the picture overhangs the board by 175 on the left and right.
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
    // q is relative to the piece; adding the scaled bounds origin places it on the board, and half
    // the overhang centres the picture. For a board of 450 and a picture of 800 by 450, the
    // board's corner (0, 0) maps to u = 175 / 800 = 0.219 and v = 0.
    return {((sx - b) / 2 + q.x + bx * scale) / sx, (q.y + by * scale + (sy - b) / 2) / sy};
}

void PolygonImage::SetDrawTransform(Vector2 drawScale, Vector2 drawOffset) {
    // Repeating the same values costs no mesh rebuild, so callers may set them every frame.
    if (drawScale == drawScale_ && drawOffset == drawOffset_) return;
    drawScale_ = drawScale;
    drawOffset_ = drawOffset;
    SetVerticesDirty();
}

void PolygonImage::SetShadowAlpha(float alpha) {
    // Clamped before the comparison, so 1.5 on a full shadow counts as no change.
    alpha = std::clamp(alpha, 0.f, 1.f);
    if (alpha == shadowAlpha_) return;
    shadowAlpha_ = alpha;
    SetVerticesDirty();
}

Vector2 PolygonImage::DrawnCentre() const { return Transform().GetRect().center() + drawOffset_; }

// Scales about the centre and then shifts: x = 60 with centre 50, scale 1.2 and offset 5 gives 50
// + 12 + 5 = 67.
Vector2 PolygonImage::Drawn(Vector2 local, Vector2 centre) const {
    return {centre.x + (local.x - centre.x) * drawScale_.x + drawOffset_.x,
            centre.y + (local.y - centre.y) * drawScale_.y + drawOffset_.y};
}

void PolygonImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!polygonData) return;
    const RectTransform& t = Transform();
    Vector2 size = t.GetRect().size();
    // Triangle points count from the rect's corner while vertices count from the pivot. With width
    // 300 and pivot 0.5, o.x is 150 and a point at 0 lands at -150.
    Vector2 o{t.pivot.x * size.x, t.pivot.y * size.y};
    const Vector2 centre = t.GetRect().center();
    // The shadow first, so the piece covers it: two dark copies a little below, the wider one
    // fainter, which reads as a soft edge. Black times any texel stays black.
    if (shadowAlpha_ > 0) {
        const Color base = GetColor();
        struct Layer {
            float grow, drop, alpha;
        };
        for (const Layer& l : {Layer{1.045f, 22.f, 0.10f}, Layer{1.015f, 14.f, 0.16f}}) {
            Color32 shade = ToColor32(Color(0, 0, 0, base.a * l.alpha * shadowAlpha_));
            // The layers and the piece share one vertex list, so each pass starts its indices at
            // the current count.
            const int first = vh.CurrentVertCount();
            int k = 0;
            for (const TriangleData& tri : polygonData->triangles) {
                for (Vector2 p : {tri.p1, tri.p2, tri.p3}) {
                    Vector2 q = p * scale - o;
                    q = centre + (q - centre) * l.grow;
                    Vector2 d = Drawn(q, centre);
                    // The drop grows with shadowAlpha_, so the shadow slides out as it fades in:
                    // at 0.5 the drop of 22 is 11.
                    vh.AddVert({d.x, d.y - l.drop * shadowAlpha_, 0}, shade, UV(p * scale));
                }
                vh.AddTriangle(first + 3 * k, first + 3 * k + 1, first + 3 * k + 2);
                ++k;
            }
        }
    }
    Color32 c = ToColor32(GetColor());
    const int first = vh.CurrentVertCount();
    int k = 0;
    for (const TriangleData& tri : polygonData->triangles) {
        for (Vector2 p : {tri.p1, tri.p2, tri.p3}) {
            Vector2 q = p * scale;
            Vector2 d = Drawn({q.x - o.x, q.y - o.y}, centre);
            vh.AddVert({d.x, d.y, 0}, c, UV(q));
        }
        // Triangles share no vertices; triangle k owns first + 3k to first + 3k + 2.
        vh.AddTriangle(first + 3 * k, first + 3 * k + 1, first + 3 * k + 2);
        ++k;
    }
}

// ---- PolygonOutline ----

std::vector<PolygonOutline::BorderEdge> PolygonOutline::BorderEdges(const PolygonData& data) {
    // An inner edge is shared by two triangles (in opposite directions); the border is the rest.
    auto key = [](Vector2 a, Vector2 b) {
        // Ordering the ends gives both directions of an edge the same key: (1, 0) to (0, 0) and
        // (0, 0) to (1, 0) count together.
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
        return std::make_tuple(a.x, a.y, b.x, b.y);
    };
    // Keys compare floats exactly, so a shared edge is recognised only if both triangles hold
    // identical end points. An edge that meets two shorter ones counts as border.
    std::map<std::tuple<float, float, float, float>, int> count;
    for (const TriangleData& t : data.triangles)
        for (auto [a, b] : {std::pair{t.p1, t.p2}, std::pair{t.p2, t.p3}, std::pair{t.p3, t.p1}}) ++count[key(a, b)];
    // Each edge carries its triangle's third corner, which later tells the inside from the
    // outside.
    std::vector<BorderEdge> edges;
    for (const TriangleData& t : data.triangles)
        for (const BorderEdge& e :
             {BorderEdge{t.p1, t.p2, t.p3}, BorderEdge{t.p2, t.p3, t.p1}, BorderEdge{t.p3, t.p1, t.p2}})
            if (count[key(e.a, e.b)] == 1 && !(e.a == e.b)) edges.push_back(e);
    return edges;
}

const PolygonImage* PolygonOutline::Piece() const { return GetObject().GetComponent<PolygonImage>(); }

void PolygonOutline::Update() {
    // Follows the piece's own drawing (its data and its lift or glide).
    const PolygonImage* piece = Piece();
    if (!piece) return;
    const void* data = piece->polygonData ? static_cast<const void*>(&*piece->polygonData) : nullptr;
    // LocalWidth divides by this scale, so a rescaled parent has to trigger a rebuild or the band
    // would change its thickness on screen.
    const float lossy = Transform().LossyScale().x;
    if (data != lastData_ || !(piece->DrawScale() == lastScale_) || !(piece->DrawOffset() == lastOffset_) ||
        lossy != lastLossy_) {
        lastData_ = data;
        lastLossy_ = lossy;
        lastScale_ = piece->DrawScale();
        lastOffset_ = piece->DrawOffset();
        SetVerticesDirty();
    }
}

float PolygonOutline::LocalWidth() const {
    const float lossy = Transform().LossyScale().x;
    const float canvas = GetObject().GetScene().CanvasToScreen().a;
    // Turns canvas units into local ones, so the band looks equally thick at every piece scale:
    // width 4 at canvas scale 2 and lossy scale 0.5 gives 16.
    return lossy > 0 ? width * canvas / lossy : width;
}

void PolygonOutline::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const PolygonImage* piece = Piece();
    if (!piece || !piece->polygonData || width <= 0) return;
    const float band = LocalWidth();
    const RectTransform& t = Transform();
    const Rect r = t.GetRect();
    const Vector2 o{t.pivot.x * r.width, t.pivot.y * r.height};
    const Vector2 centre = r.center(), ds = piece->DrawScale(), off = piece->DrawOffset();
    auto drawn = [&](Vector2 p) {
        Vector2 q = p * piece->scale - o;
        return Vector2(centre.x + (q.x - centre.x) * ds.x + off.x, centre.y + (q.y - centre.y) * ds.y + off.y);
    };
    // A band inside the border, with its outer half opaque and its inner half fading: a light edge
    // that stays visible over dark and light pictures alike.
    const Color32 solid = ToColor32(GetColor());
    Color faded = GetColor();
    // Only alpha drops to 0; the same red, green and blue keep the fade in the outline's colour.
    faded.a = 0;
    const Color32 clear = ToColor32(faded);
    const float half = band * 0.5f;
    for (const BorderEdge& e : BorderEdges(*piece->polygonData)) {
        const Vector2 p0 = drawn(e.a), p1 = drawn(e.b);
        const Vector2 d = p1 - p0;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // A piece drawn at scale 0 collapses its edges, and the division by len below needs a
        // length.
        if (len <= 0) continue;
        // Triangles are wound either way: the inside is the side of the edge's own triangle.
        Vector2 n(-d.y / len, d.x / len);
        const Vector2 toInside = drawn(e.inside) - p0;
        // For an edge from (0, 0) to (10, 0) n starts as (0, 1). With the third corner at (5, -5)
        // the dot product is -5, so n flips to (0, -1).
        if (n.x * toInside.x + n.y * toInside.y < 0) n = n * -1.f;
        // For a band of 4 the opaque strip reaches 2 outside the edge and the fade runs 4 inside
        // it.
        const Vector2 out = n * -half, in = n * band;
        const int v = vh.CurrentVertCount();
        vh.AddVert({p0.x + out.x, p0.y + out.y, 0}, solid, {0, 0});
        vh.AddVert({p1.x + out.x, p1.y + out.y, 0}, solid, {0, 0});
        vh.AddVert({p0.x, p0.y, 0}, solid, {0, 0});
        vh.AddVert({p1.x, p1.y, 0}, solid, {0, 0});
        vh.AddVert({p0.x + in.x, p0.y + in.y, 0}, clear, {0, 0});
        vh.AddVert({p1.x + in.x, p1.y + in.y, 0}, clear, {0, 0});
        // The vertices lie in pairs: outer, edge, inner. The first two triangles fill the opaque
        // strip, the last two the fade.
        vh.AddTriangle(v, v + 1, v + 2);
        vh.AddTriangle(v + 1, v + 3, v + 2);
        vh.AddTriangle(v + 2, v + 3, v + 4);
        vh.AddTriangle(v + 3, v + 5, v + 4);
    }
}

}  // namespace Orvane::Shardfit
