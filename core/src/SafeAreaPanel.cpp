#include "orvane/core/SafeAreaPanel.h"

#include <algorithm>
#include <vector>

namespace Orvane {
namespace {
// The panels that follow the banner; a panel that is gone reads empty and is dropped.
std::vector<Ref<SafeAreaPanel>>& BannerPanels() {
    static std::vector<Ref<SafeAreaPanel>> panels;
    return panels;
}
float g_bannerHeight = 0;
bool g_bannerAtTop = false;
}  // namespace

void SafeAreaPanel::SetBanner(float pixels, bool atTop) {
    g_bannerHeight = std::max(0.f, pixels);
    g_bannerAtTop = atTop;
    NotifyAdsInitialized();
}
bool SafeAreaPanel::BannerAtTop() { return g_bannerAtTop; }

void SafeAreaPanel::SetBannerHeight(float pixels) { g_bannerHeight = std::max(0.f, pixels); }
float SafeAreaPanel::BannerHeight() { return g_bannerHeight; }

void SafeAreaPanel::NotifyAdsInitialized() {
    for (const Ref<SafeAreaPanel>& p : BannerPanels())
        if (p) p->AdjustForSafeArea();
}

void SafeAreaPanel::Start() {
    if (adjustForSafeArea) AdjustForSafeArea();
    if (!adjustForBannerAd) return;
    auto& panels = BannerPanels();
    std::erase_if(panels, [](const Ref<SafeAreaPanel>& p) { return !p; });
    panels.push_back(this);
}

void SafeAreaPanel::AdjustForSafeArea() {
    const CanvasInfo& canvas = GetObject().GetScene().Canvas();
    float scale = canvas.scaleFactor > 0 ? canvas.scaleFactor : 1.f;
    // Insets in layout units; the safe area is in screen pixels with y up.
    float bottom = std::max(0.f, canvas.safeArea.y) / scale;
    float top = std::max(0.f, canvas.screenSize.y - canvas.safeArea.yMax()) / scale;
    if (adjustForBannerAd) (g_bannerAtTop ? top : bottom) += g_bannerHeight / scale;
    RectTransform& t = *RectT();
    // Offsets from the anchors: bottom edge raised by `bottom`, top edge lowered by `top`.
    t.sizeDelta.y = -(top + bottom);
    t.anchoredPosition.y = bottom + t.sizeDelta.y * t.pivot.y;
}

}  // namespace Orvane
