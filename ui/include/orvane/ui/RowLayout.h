#pragma once
// Places the active children side by side at their own widths, vertically centred: a row of
// popup buttons, the counters of a top bar. A row wider than the room it has is narrowed, every
// child by the same factor, so nothing sticks out past the panel it sits on; each child keeps its
// own width as the one it asks for, so it widens again when room comes back.

#include <vector>

#include "orvane/engine/Graphic.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

class RowLayout : public LayoutGroup {
    ORVANE_COMPONENT(RowLayout)
public:
    enum class Align { Start, Center, End };
    float spacing = 16;
    Align align = Align::Center;
    // The width a builder gives a child made here without a size of its own (0: the builder's own).
    float defaultChildWidth = 0;
    void SetLayout() override;

private:
    struct Wanted {
        Ref<Object> child;
        float width = 0;  // the width the child asks for
        float given = 0;  // the width this layout set last
    };
    NotCopied<std::vector<Wanted>> wanted_;
};

}  // namespace Orvane

namespace Orvane {

// A grid whose own height follows its rows (the content of a scrolling grid of tiles).
class FittedGridLayout : public GridLayoutGroup {
    ORVANE_COMPONENT(FittedGridLayout)
public:
    void SetLayout() override;
};

}  // namespace Orvane

namespace Orvane {

// Takes the taps over its rectangle and draws nothing: a see-through backdrop costs no blending.
class TouchBlocker : public Graphic {
    ORVANE_COMPONENT(TouchBlocker)
public:
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace Orvane
