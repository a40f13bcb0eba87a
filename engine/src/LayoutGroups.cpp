// Grid and vertical layout groups.

#include <algorithm>
#include <cmath>

#include "orvane/engine/Ui.h"

namespace Orvane {

// ---------------------------------------------------------------- layout groups

namespace {
// The index passed on counts only the children that are visited, so an inactive or destroyed child
// leaves no gap in the layout.
template <class F>
void ForActiveChildren(Object& o, F&& f) {
    int index = 0;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* c = o.Child(i);
        if (!c->ActiveSelf() || c->IsDestroyed()) continue;
        f(*c, index++);
    }
}
template <class T>
void SetIfChanged(T& field, const T& value) {
    // An equal field is left unwritten, so a repeated pass with the same inputs changes nothing.
    if (!(field == value)) field = value;
}
}  // namespace

void GridLayoutGroup::SetLayout() {
    Orvane::Rect r = Transform().GetRect();
    int n = 0;
    ForActiveChildren(GetObject(), [&](Object&, int) { ++n; });
    if (n == 0) return;
    int cols = constraintCount;
    if (cols <= 0) {
        // A row of n cells has n - 1 gaps, so one spacing is added to the inner width before
        // dividing. Width 320, padding 10 on each side, cells of 90 and spacing 10 give 310 / 100,
        // so 3 columns. The 0.001 keeps an exact fit from losing a column to float rounding.
        float inner = r.width - padding.left - padding.right + spacing.x;
        cols = std::max(1, static_cast<int>(std::floor(inner / (cellSize.x + spacing.x) + 0.001f)));
    }
    // With fewer children than columns, only the columns in use are centred.
    int usedCols = std::min(cols, n);
    // Division rounded up: 7 children in 3 columns need 3 rows.
    int rows = (n + cols - 1) / cols;
    float reqW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    float reqH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    float startX = padding.left, startY = padding.top;
    // Both other alignments centre horizontally; only MiddleCenter centres vertically as well.
    if (childAlignment != ChildAlignment::UpperLeft) startX += (r.width - padding.left - padding.right - reqW) * 0.5f;
    if (childAlignment == ChildAlignment::MiddleCenter)
        startY += (r.height - padding.top - padding.bottom - reqH) * 0.5f;
    ForActiveChildren(GetObject(), [&](Object& c, int i) {
        RectTransform& t = c.Transform();
        float x = startX + static_cast<float>(i % cols) * (cellSize.x + spacing.x);
        float y = startY + static_cast<float>(i / cols) * (cellSize.y + spacing.y);
        SetIfChanged(t.anchorMin, Vector2{0, 1});
        SetIfChanged(t.anchorMax, Vector2{0, 1});
        SetIfChanged(t.sizeDelta, cellSize);
        // Here y is measured downward from the top edge, while anchored positions grow upward,
        // hence the minus sign. A 100 by 50 cell at the top left with a centred pivot gets (50,
        // -25).
        SetIfChanged(t.anchoredPosition, Vector2{x + t.pivot.x * cellSize.x, -(y + (1 - t.pivot.y) * cellSize.y)});
    });
}

void VerticalLayoutGroup::SetLayout() {
    Orvane::Rect r = Transform().GetRect();
    float y = padding.top;
    bool any = false;
    ForActiveChildren(GetObject(), [&](Object& c, int) {
        RectTransform& t = c.Transform();
        // Spacing goes between children, not before the first one.
        if (any) y += spacing;
        any = true;
        // A child stack that fits its own height is measured first, so one pass places it right.
        for (auto& comp : c.Components()) {
            if (!comp->HasTrait(kTraitLayout) || !comp->IsActiveAndEnabled()) continue;
            if (auto* v = dynamic_cast<VerticalLayoutGroup*>(comp.get()); v && v->fitHeight) v->SetLayout();
        }
        float h = t.sizeDelta.y;
        if (controlChildWidth) {
            SetIfChanged(t.anchorMin, Vector2{0, 1});
            SetIfChanged(t.anchorMax, Vector2{1, 1});
            SetIfChanged(t.sizeDelta, Vector2{-(padding.left + padding.right), h});
            // Makes up for the pivot of a stretched child. With padding 20 left and 10 right and
            // pivot.x 0.5, x is 5, which leaves the child's left edge 20 in.
            float x = padding.left - t.pivot.x * (padding.left + padding.right);
            SetIfChanged(t.anchoredPosition, Vector2{x, -(y + (1 - t.pivot.y) * h)});
        } else {
            float w = t.sizeDelta.x;
            float x = padding.left;
            if (childAlignment != ChildAlignment::UpperLeft) x += (r.width - padding.left - padding.right - w) * 0.5f;
            SetIfChanged(t.anchorMin, Vector2{0, 1});
            SetIfChanged(t.anchorMax, Vector2{0, 1});
            SetIfChanged(t.anchoredPosition, Vector2{x + t.pivot.x * w, -(y + (1 - t.pivot.y) * h)});
        }
        y += h;
    });
    if (fitHeight) {
        float total = y + padding.bottom;
        RectTransform& self = Transform();
        // Anchors that span part of the parent already supply some height, so sizeDelta.y holds
        // only the rest. A total of 300 in a parent 400 high with an anchor span of 0.5 needs 100.
        // Without children the total is just the two paddings.
        float want = total - self.ParentRect().height * (self.anchorMax.y - self.anchorMin.y);
        SetIfChanged(self.sizeDelta.y, want);
    }
}

}  // namespace Orvane
