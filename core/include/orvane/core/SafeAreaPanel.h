#pragma once
// Keeps a stretched panel clear of the device's unsafe edges (notches, rounded corners, the home
// indicator) and, when asked, of the banner ad along the bottom.

#include "orvane/core/UIBaseBehaviour.h"

namespace Orvane {

class SafeAreaPanel : public UIBaseBehaviour {
    ORVANE_COMPONENT(SafeAreaPanel)
public:
    bool adjustForSafeArea = false;
    bool adjustForBannerAd = false;

    // Sets the panel's vertical offsets from the canvas's safe area (and the banner, when flagged).
    void AdjustForSafeArea();

    // Screen pixels the banner ad covers at the bottom; set by the ads side.
    static void SetBannerHeight(float pixels);
    static float BannerHeight();
    // The banner shown (pixels tall, along the top or the bottom) or gone (0): every panel that
    // follows the banner makes room for it at once, so nothing lies under it.
    static void SetBanner(float pixels, bool atTop);
    static bool BannerAtTop();
    // The ads manager finished initialising: panels that follow the banner adjust again.
    static void NotifyAdsInitialized();

protected:
    void Start() override;
};

}  // namespace Orvane
