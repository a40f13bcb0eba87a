/*
 * Lines up an object's active children in one row, in child order. The first pass sums their
 * widths and the second writes anchors and positions; both use the same filter, so the total
 * matches what is placed.
 */
#include "orvane/ui/RowLayout.h"

namespace Orvane {
namespace {
template <class T>
void SetIfChanged(T& field, const T& value) {
    if (!(field == value)) field = value;
}
template <class F>
void ForActiveChildren(Object& o, F&& f) {
    for (Object* c : o.Children())
        if (c->ActiveSelf() && !c->IsDestroyed()) f(c->Transform());
}
}  // namespace

void RowLayout::SetLayout() {
    const Rect r = Transform().GetRect();
    float total = 0;
    int n = 0;
    ForActiveChildren(GetObject(), [&](RectTransform& t) {
        total += t.sizeDelta.x;
        ++n;
    });
    if (n == 0) return;
    total += spacing * static_cast<float>(n - 1);
    const float inner = r.width - padding.left - padding.right;
    float x = padding.left;
    if (align == Align::Center) x += (inner - total) * 0.5f;
    if (align == Align::End) x += inner - total;
    ForActiveChildren(GetObject(), [&](RectTransform& t) {
        const Vector2 size = t.sizeDelta;
        SetIfChanged(t.anchorMin, Vector2{0, 0.5f});
        SetIfChanged(t.anchorMax, Vector2{0, 0.5f});
        // A child 40 wide with pivot.x 0.5 at x = 10 gets 30, putting its left edge at 10.
        SetIfChanged(t.anchoredPosition, Vector2{x + t.pivot.x * size.x, (t.pivot.y - 0.5f) * size.y});
        x += size.x + spacing;
    });
}

}  // namespace Orvane
