#pragma once
// How the test SDK's ads look: full-screen interstitial, rewarded and app-open ads marked
// "Test ad" with a close button, a banner strip along the top, the ad inspector and the consent
// form, drawn above everything else in the game's window. It sits on the SDK host's root object.

#include <functional>
#include <string>
#include <vector>

#include "orvane/ads/TestAdSdk.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Ui.h"

namespace Orvane::Shardfit {

class TestAdViews : public Component, public IAdPresenter {
    ORVANE_COMPONENT(TestAdViews)
public:
    // IAdPresenter
    void ShowFullScreen(const FullScreenView& view) override;
    void RewardGranted() override;
    void HideFullScreen() override;
    void ShowBanner(const BannerSpec& banner) override;
    void HideBanner() override;
    void ShowInspector(std::function<std::vector<AdInspectorRow>()> rows) override;
    void ShowConsentForm(std::function<void(bool personalized)> onAnswer) override;

    // The back key while a view shows: a full-screen ad closes as by its close button, the
    // inspector closes, the consent form waits for its answer. True when a view took the press.
    bool TakeBackKey();

    // What is on screen, for autoplay and tests.
    static TestAdViews* Current() { return current_.Get(); }
    bool FullScreenShown() const { return state_->fullScreen && state_->fullScreen->ActiveSelf(); }
    AdFormat ShownFormat() const { return state_->shownFormat; }
    bool RewardWasGranted() const { return state_->rewardGranted; }
    Button* CloseButton() const { return state_->close.Get(); }
    bool BannerShown() const { return state_->banner && state_->banner->ActiveSelf(); }
    Object* Banner() const { return state_->banner.Get(); }
    bool InspectorShown() const { return state_->inspector && state_->inspector->ActiveSelf(); }
    Button* InspectorCloseButton() const { return state_->inspectorClose.Get(); }
    const std::vector<Ref<Text>>& InspectorLines() const { return state_->inspectorLines; }
    bool ConsentFormShown() const { return state_->consent && state_->consent->ActiveSelf(); }
    Button* ConsentButton(bool personalized) const {
        return (personalized ? state_->consentYes : state_->consentNo).Get();
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void BuildFullScreen();
    void BuildBanner();
    void BuildInspector();
    void BuildConsent();
    void BringToFront();
    void RefreshCountdown();
    void RefreshInspector();
    void CloseFullScreen();
    void CloseInspector();

    // Everything is run-time state: the views are built on first use, and a copy builds its own
    // (it shares no callbacks of the SDK with the original).
    struct State {
        Ref<Object> fullScreen;
        Ref<Text> kindText, headline, unitText, countdown;
        Ref<Button> close;
        AdFormat shownFormat = AdFormat::Interstitial;
        double rewardAt = 0;
        double rewardAmount = 0;
        std::string rewardType;
        bool rewardGranted = false;
        std::function<void()> onClose, onClick;
        int shownSecond = -1;

        Ref<Object> banner;
        Ref<Text> bannerText;
        std::function<void()> onBannerClick;

        Ref<Object> inspector;
        Ref<Button> inspectorClose;
        std::vector<Ref<Text>> inspectorLines;
        std::function<std::vector<AdInspectorRow>()> inspectorRows;

        Ref<Object> consent;
        Ref<Button> consentYes, consentNo;
        std::function<void(bool)> onConsent;
    };
    NotCopied<State> state_;

    // The first views that woke, until they are destroyed.
    static Ref<TestAdViews> current_;
};

}  // namespace Orvane::Shardfit
