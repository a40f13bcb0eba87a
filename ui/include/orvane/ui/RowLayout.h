#pragma once
// Places the active children side by side at their own widths, vertically centred: a row of
// popup buttons, the counters of a top bar.

#include "orvane/engine/Ui.h"

namespace Orvane {

class RowLayout : public LayoutGroup {
    ORVANE_COMPONENT(RowLayout)
public:
    enum class Align { Start, Center, End };
    float spacing = 16;
    Align align = Align::Center;
    void SetLayout() override;
};

}  // namespace Orvane
