#include "orvane/core/SafeAreaPanel.h"

#include <algorithm>

namespace Orvane {
namespace {
std::vector<SafeAreaPanel*>& BannerPanels() {
    static std::vector<SafeAreaPanel*> panels;
    return panels;
}
float g_bannerHeight = 0;
}  // namespace

SafeAreaPanel::~SafeAreaPanel() { Forget(); }

void SafeAreaPanel::Forget() {
    if (!listed_) return;
    std::erase(BannerPanels(), this);
    listed_ = false;
}

void SafeAreaPanel::SetBannerHeight(float pixels) { g_bannerHeight = std::max(0.f, pixels); }
float SafeAreaPanel::BannerHeight() { return g_bannerHeight; }

void SafeAreaPanel::NotifyAdsInitialized() {
    auto panels = BannerPanels();
    for (SafeAreaPanel* p : panels) p->AdjustForSafeArea();
}

void SafeAreaPanel::Start() {
    if (adjustForSafeArea) AdjustForSafeArea();
    if (adjustForBannerAd && !listed_) {
        BannerPanels().push_back(this);
        listed_ = true;
    }
}

void SafeAreaPanel::OnDestroy() { Forget(); }

void SafeAreaPanel::AdjustForSafeArea() {
    const CanvasInfo& canvas = GetObject().GetScene().Canvas();
    float scale = canvas.scaleFactor > 0 ? canvas.scaleFactor : 1.f;
    // Insets in layout units; the safe area is in screen pixels with y up.
    float bottom = std::max(0.f, canvas.safeArea.y) / scale;
    float top = std::max(0.f, canvas.screenSize.y - canvas.safeArea.yMax()) / scale;
    if (adjustForBannerAd) bottom += g_bannerHeight / scale;
    RectTransform& t = *RectT();
    // Offsets from the anchors: bottom edge raised by `bottom`, top edge lowered by `top`.
    t.sizeDelta.y = -(top + bottom);
    t.anchoredPosition.y = bottom + t.sizeDelta.y * t.pivot.y;
}

}  // namespace Orvane
