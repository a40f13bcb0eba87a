#pragma once
// The UI kit screen of the showcase: every builder of ui/Build.h in each of its looks, for the
// engineers who build the game's screens on them.

#include "orvane/core/Popup.h"
#include "orvane/core/Screen.h"
#include "orvane/ui/Theme.h"

namespace Orvane::Shardfit {

inline constexpr const char* kKitPopupId = "kit";

// The screen "kit" under the screens' parent.
Screen& BuildKitScreen(Object& screens, const Theme& theme);
// The popup the kit screen opens, registered by the caller as kKitPopupId.
Popup& BuildKitPopup(Object& popups, const Theme& theme);

}  // namespace Orvane::Shardfit
