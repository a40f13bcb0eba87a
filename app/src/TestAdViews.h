#pragma once
// How the test SDK's ads look: full-screen interstitial, rewarded and app-open ads marked
// "Test ad" with a close button, a banner strip along the top, the ad inspector and the consent
// form, drawn above everything else in the game's window. It sits on the SDK host's root object.

#include <functional>
#include <string>
#include <vector>

#include "orvane/ads/TestAdSdk.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Ui.h"

namespace Orvane::Shardfit {

class TestAdViews : public Component, public IAdPresenter {
    ORVANE_COMPONENT(TestAdViews)
public:
    TestAdViews() = default;
    TestAdViews(const TestAdViews& o) : Component(o) {}
    ~TestAdViews() override;

    // IAdPresenter
    void ShowFullScreen(const FullScreenView& view) override;
    void RewardGranted() override;
    void HideFullScreen() override;
    void ShowBanner(const BannerSpec& banner) override;
    void HideBanner() override;
    void ShowInspector(std::function<std::vector<AdInspectorRow>()> rows) override;
    void ShowConsentForm(std::function<void(bool personalized)> onAnswer) override;

    // What is on screen, for autoplay and tests.
    static TestAdViews* Current() { return current_; }
    bool FullScreenShown() const { return fullScreen_ && fullScreen_->ActiveSelf(); }
    AdFormat ShownFormat() const { return shownFormat_; }
    bool RewardWasGranted() const { return rewardGranted_; }
    Button* CloseButton() const { return close_; }
    bool BannerShown() const { return banner_ && banner_->ActiveSelf(); }
    Object* Banner() const { return banner_; }
    bool InspectorShown() const { return inspector_ && inspector_->ActiveSelf(); }
    Button* InspectorCloseButton() const { return inspectorClose_; }
    const std::vector<Text*>& InspectorLines() const { return inspectorLines_; }
    bool ConsentFormShown() const { return consent_ && consent_->ActiveSelf(); }
    Button* ConsentButton(bool personalized) const { return personalized ? consentYes_ : consentNo_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildFullScreen();
    void BuildBanner();
    void BuildInspector();
    void BuildConsent();
    void BringToFront();
    void RefreshCountdown();
    void RefreshInspector();

    Object* fullScreen_ = nullptr;
    Text* kindText_ = nullptr;
    Text* headline_ = nullptr;
    Text* unitText_ = nullptr;
    Text* countdown_ = nullptr;
    Button* close_ = nullptr;
    Button* learnMore_ = nullptr;
    Text* closeLabel_ = nullptr;
    AdFormat shownFormat_ = AdFormat::Interstitial;
    double rewardAt_ = 0;
    double rewardAmount_ = 0;
    std::string rewardType_;
    bool rewardGranted_ = false;
    std::function<void()> onClose_, onClick_;
    int shownSecond_ = -1;

    Object* banner_ = nullptr;
    Text* bannerText_ = nullptr;
    std::function<void()> onBannerClick_;

    Object* inspector_ = nullptr;
    Button* inspectorClose_ = nullptr;
    std::vector<Text*> inspectorLines_;
    std::function<std::vector<AdInspectorRow>()> inspectorRows_;

    Object* consent_ = nullptr;
    Button* consentYes_ = nullptr;
    Button* consentNo_ = nullptr;
    std::function<void(bool)> onConsent_;

    static inline TestAdViews* current_ = nullptr;
};

}  // namespace Orvane::Shardfit
