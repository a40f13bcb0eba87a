#include "orvane/ui/ClickableListItem.h"

#include "orvane/engine/Log.h"

namespace Orvane {

Button* ClickableListItem::UiButton() {
    if (!uiButton_ || uiButton_->IsDestroyed()) uiButton_ = GetObject().GetComponent<Button>();
    return uiButton_;
}

void ClickableListItem::Start() {
    Button* button = UiButton();
    if (!button) {
        Log::Error("ClickableListItem", "The object " + GetObject().Name() + " has no Button component");
        return;
    }
    button->onClick.Add([this] { OnButtonClicked(); });
}

void ClickableListItem::OnButtonClicked() {
    if (OnListItemClicked) {
        OnListItemClicked(Index, Data);
        return;
    }
    Log::Error("ClickableListItem", "OnListItemClicked has not been set on object " + GetObject().Name());
}

}  // namespace Orvane
