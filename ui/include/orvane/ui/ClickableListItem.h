#pragma once
// A list row that reports taps with its row index and data object.

#include <any>
#include <functional>

#include "orvane/core/UIBaseBehaviour.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

class ClickableListItem : public UIBaseBehaviour {
public:
    int Index = 0;
    std::any Data;
    std::function<void(int index, const std::any& data)> OnListItemClicked;

    ClickableListItem() = default;
    // A copy is a fresh row: it finds its own button and has no click callback.
    ClickableListItem(const ClickableListItem& o) : UIBaseBehaviour(o), Index(o.Index) {}

    // The button on the item's own object, looked up on first use.
    Button* UiButton();
    void OnButtonClicked();

protected:
    void Start() override;

private:
    Button* uiButton_ = nullptr;
};

}  // namespace Orvane
