/*
 * Places active children in a row from left to right, shrinking them all by one factor when they
 * and their gaps exceed the inner width. Requested widths are remembered between passes, so a
 * shrunk row can grow back. FittedGridLayout instead runs the base grid layout and then fits its
 * own height to the rows.
 */
#include "orvane/ui/RowLayout.h"

#include <algorithm>

namespace Orvane {
namespace {
template <class T>
void SetIfChanged(T& field, const T& value) {
    if (!(field == value)) field = value;
}
template <class F>
void ForActiveChildren(Object& o, F&& f) {
    for (Object* c : o.Children())
        if (c->ActiveSelf() && !c->IsDestroyed()) f(*c);
}
}  // namespace

void RowLayout::SetLayout() {
    std::vector<Wanted>& wanted = *wanted_;
    std::erase_if(wanted, [](const Wanted& w) { return !w.child; });
    // The width a child asks for: its own, unless it still has the width this layout gave it.
    auto widthOf = [&wanted](Object& c) -> float {
        const float now = c.Transform().sizeDelta.x;
        for (Wanted& w : wanted)
            if (w.child.Get() == &c) {
                // A width that differs from the one last given was set elsewhere and becomes the
                // new request.
                if (now != w.given) w.width = w.given = now;
                return w.width;
            }
        wanted.push_back({&c, now, now});
        return now;
    };
    const Rect r = Transform().GetRect();
    float total = 0;
    int n = 0;
    ForActiveChildren(GetObject(), [&](Object& c) {
        total += widthOf(c);
        ++n;
    });
    if (n == 0) return;
    const float gaps = spacing * static_cast<float>(n - 1);
    const float inner = r.width - padding.left - padding.right;
    // Two children of 100 with a gap of 10 in an inner width of 160 get fit 0.75, so 75 each; the
    // next pass still reads 100 from wanted.
    const float fit = total > 0 && total + gaps > inner ? std::max(0.f, inner - gaps) / total : 1.f;
    total = total * fit + gaps;
    float x = padding.left;
    if (align == Align::Center) x += (inner - total) * 0.5f;
    if (align == Align::End) x += inner - total;
    ForActiveChildren(GetObject(), [&](Object& c) {
        RectTransform& t = c.Transform();
        const float width = widthOf(c) * fit;
        // Recorded along with the write below, or the next pass would take the shrunk width for a
        // request.
        for (Wanted& w : wanted)
            if (w.child.Get() == &c) w.given = width;
        SetIfChanged(t.sizeDelta.x, width);
        SetIfChanged(t.anchorMin, Vector2{0, 0.5f});
        SetIfChanged(t.anchorMax, Vector2{0, 0.5f});
        SetIfChanged(t.anchoredPosition, Vector2{x + t.pivot.x * width, (t.pivot.y - 0.5f) * t.sizeDelta.y});
        x += width + spacing;
    });
}

}  // namespace Orvane

namespace Orvane {

void FittedGridLayout::SetLayout() {
    GridLayoutGroup::SetLayout();
    int n = 0;
    for (Object* c : GetObject().Children())
        if (c->ActiveSelf() && !c->IsDestroyed()) ++n;
    const int cols = std::max(1, constraintCount);
    // Rounds up: 7 children in 3 columns need 3 rows.
    const int rows = (n + cols - 1) / cols;
    const float height = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                         static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
    RectTransform& self = Transform();
    // sizeDelta adds to the height the anchors span, so that share of the parent is taken off.
    const float want = height - self.ParentRect().height * (self.anchorMax.y - self.anchorMin.y);
    if (self.sizeDelta.y != want) self.sizeDelta.y = want;
}

}  // namespace Orvane
