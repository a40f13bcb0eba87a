/*
 * Passes clicks on an object's Button to a list's callback along with the item's Index and Data.
 * Start subscribes once; a missing button or callback is logged as an error.
 */
#include "orvane/ui/ClickableListItem.h"

#include "orvane/engine/Log.h"

namespace Orvane {

Button* ClickableListItem::UiButton() {
    // A failed lookup is tried again on the next call.
    if (!*uiButton_) *uiButton_ = GetObject().GetComponent<Button>();
    return uiButton_->Get();
}

void ClickableListItem::Start() {
    Button* button = UiButton();
    if (!button) {
        Log::Error("ClickableListItem", "The object " + GetObject().Name() + " has no Button component");
        return;
    }
    button->onClick.AddListener(*this, [this] { OnButtonClicked(); });
}

void ClickableListItem::OnButtonClicked() {
    if (OnListItemClicked) {
        OnListItemClicked(Index, Data);
        return;
    }
    Log::Error("ClickableListItem", "OnListItemClicked has not been set on object " + GetObject().Name());
}

}  // namespace Orvane
