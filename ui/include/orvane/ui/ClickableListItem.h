#pragma once
// A list row that reports taps with its row index and data object.

#include <any>
#include <functional>

#include "orvane/core/FreshCopy.h"
#include "orvane/core/UIBaseBehaviour.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

class ClickableListItem : public UIBaseBehaviour {
public:
    int Index = 0;
    // A copy is a fresh row: no data object and no click callback; it finds its own button.
    FreshCopy<std::any> Data;
    FreshCopy<std::function<void(int index, const std::any& data)>> OnListItemClicked;

    // The button on the item's own object, looked up on first use.
    Button* UiButton();
    void OnButtonClicked();

protected:
    void Start() override;

private:
    NotCopied<Ref<Button>> uiButton_;
};

}  // namespace Orvane
