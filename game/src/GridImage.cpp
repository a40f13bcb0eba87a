#include "orvane/game/GridImage.h"

#include <algorithm>
#include <cmath>

#include "orvane/engine/Time.h"

namespace Orvane::Shardfit {

std::pair<float, float> GridImage::SnappedLine(float centre, float thickness, float pixelsPerUnit, float originPixels) {
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return {centre - thickness / 2, centre + thickness / 2};
    // Whole pixels wide (at least one), starting on a whole pixel: each line covers the same pixels
    // fully, so none is drawn half-bright across two pixel columns.
    const float widthPx = std::max(1.f, std::round(thickness * pixelsPerUnit));
    const float startPx = std::round(originPixels + centre * pixelsPerUnit - widthPx / 2);
    const float x0 = (startPx - originPixels) / pixelsPerUnit;
    return {x0, x0 + widthPx / pixelsPerUnit};
}

void GridImage::LateUpdate() {
    const Affine2D m = Transform().WorldMatrix();
    if (m.a != lastA_ || m.d != lastD_ || m.tx != lastTx_ || m.ty != lastTy_) {
        lastA_ = m.a;
        lastD_ = m.d;
        lastTx_ = m.tx;
        lastTy_ = m.ty;
        SetVerticesDirty();
    }
}

void GridImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (gridSize_ < 2 || gridSize_ > kMaxGridSize) return;
    const RectTransform& t = Transform();
    Orvane::Rect r = t.GetRect();
    float w = r.width, h = r.height;
    Vector2 o{t.pivot.x * w, t.pivot.y * h};
    float cw = w / static_cast<float>(gridSize_), ch = h / static_cast<float>(gridSize_);
    // Screen pixels per local unit and the screen position of the rectangle's lower-left corner; an
    // unrotated board is the only one drawn, so the axes stay separate.
    const Affine2D m = t.WorldMatrix();
    const bool axisAligned = m.b == 0 && m.c == 0;
    const Vector2 corner = m.Apply({-o.x, -o.y});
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
    const float half = thickness_ / 2;
    for (int i = 1; i < gridSize_; ++i) {
        const float x = cw * static_cast<float>(i), y = ch * static_cast<float>(i);
        auto [x0, x1] = axisAligned ? SnappedLine(x, thickness_, m.a, corner.x) : std::pair{x - half, x + half};
        quad(x0, 0, x1, h);
        auto [y0, y1] = axisAligned ? SnappedLine(y, thickness_, m.d, corner.y) : std::pair{y - half, y + half};
        quad(0, y0, w, y1);
    }
}

// ---- LightSweep ----

void LightSweep::Play(float duration, float delay) {
    duration_ = std::max(duration, 0.01f);
    delay_ = std::max(delay, 0.f);
    elapsed_ = 0;
    progress_ = 0;
    playing_ = true;
    SetVerticesDirty();
}

void LightSweep::Update() {
    if (!playing_) return;
    elapsed_ += Time::DeltaTime();
    const float t = (elapsed_ - delay_) / duration_;
    if (t >= 1) {
        playing_ = false;
        progress_ = 1;
    } else {
        // Eased in and out: the light lingers a moment at the middle of the picture.
        const float x = std::clamp(t, 0.f, 1.f);
        progress_ = x * x * (3 - 2 * x);
    }
    SetVerticesDirty();
}

void LightSweep::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!playing_ || elapsed_ < delay_) return;
    const Rect r = Transform().GetRect();
    const float band = bandWidth * r.width;
    // The band leans by its own width over the height, and travels from wholly left of the
    // rectangle to wholly right of it.
    const float lean = r.height * 0.45f;
    const float travel = r.width + 2 * band + lean;
    const float left = r.xMin() - band - lean + travel * progress_;
    Color peak = GetColor();
    peak.a *= peakAlpha;
    Color edge = peak;
    edge.a = 0;
    const Color32 cp = ToColor32(peak), ce = ToColor32(edge);
    const float xs[3] = {left, left + band / 2, left + band};
    const Color32 cs[3] = {ce, cp, ce};
    for (int k = 0; k < 2; ++k) {
        const int v = vh.CurrentVertCount();
        vh.AddVert({xs[k], r.yMin(), 0}, cs[k], {0, 0});
        vh.AddVert({xs[k + 1], r.yMin(), 0}, cs[k + 1], {0, 0});
        vh.AddVert({xs[k] + lean, r.yMax(), 0}, cs[k], {0, 0});
        vh.AddVert({xs[k + 1] + lean, r.yMax(), 0}, cs[k + 1], {0, 0});
        vh.AddTriangle(v, v + 1, v + 2);
        vh.AddTriangle(v + 1, v + 3, v + 2);
    }
}

}  // namespace Orvane::Shardfit
