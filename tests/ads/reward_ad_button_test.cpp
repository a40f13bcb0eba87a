// The reward button and the reward notice: when the offer shows, one reward per watched ad, the
// notice with its coin flight, and the counter set at once without the notice.

#include "AdsTestSupport.h"
#include "orvane/ads/RewardAdButton.h"
#include "orvane/core/CoinAnimationController.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"

namespace Orvane {
namespace {

using namespace AdsTest;

class RewardButtonTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        MobileAdsSettings s;
        s.adsEnabled = true;
        s.androidSettings = s.iosSettings = {"None", "AdMob", "AdMob"};
        MobileAdsSettings::SetShared(s);

        Object& managers = S().CreateObject("managers");
        managers.SetActive(false);
        currencies_ = &managers.AddComponent<CurrencyManager>();
        Object& counter = S().CreateObject("counter", &managers);
        counterText_ = &counter.AddComponent<Text>();
        currencies_->currencyInfos = {{"coins", 40, {false, counterText_}}};
        popups_ = &managers.AddComponent<PopupManager>();
        // The notice, its coin and the flight to the counter.
        Object& notice = S().CreateObject("notice", &managers);
        popup_ = &notice.AddComponent<RewardAdGrantedPopup>();
        popup_->animDuration = 0.1f;
        Object& coin = S().CreateObject("coin", &notice);
        coin.Transform().sizeDelta = {50, 50};
        coin.AddComponent<Panel>();
        popup_->coinObject = &coin;
        popup_->amountText = &S().CreateObject("amount", &notice).AddComponent<Text>();
        Object& layer = S().CreateObject("coin_layer");
        layer.Transform().sizeDelta = {1000, 1000};
        // The flight outlives the notice's fade: it sits on the layer, not on the popup.
        auto& flight = layer.AddComponent<CoinAnimationController>();
        flight.animateToMarker = &counter.Transform();
        flight.coinAnimationContainer = &layer.Transform();
        flight.amountPerCoin = 5;
        flight.animationDuration = 0.3f;
        flight.explodeAnimationDuration = 0.2f;
        popup_->coinAnimationController = &flight;
        popups_->popupInfos = {{"reward_granted", popup_}};
        managers.SetActive(true);

        TestAdSdkSettings sdk;
        sdk.loadDelaySeconds = 0.5f;
        sdk.rewardCountdownSeconds = 1;
        controller_ = &MakeController(MakeSdk(sdk));
        Object& ads = S().CreateObject("MobileAdsManager");
        ads.AddComponent<MobileAdsManager>();
        Frames(FramesFor(0.5) + 3);
        ASSERT_TRUE(controller_->IsRewardedAdReady());
    }
    RewardAdButton& MakeButton(const std::string& name, bool lowOnly, bool popup) {
        Object& holder = S().CreateObject(name);
        holder.SetActive(false);
        Object& face = S().CreateObject("offer", &holder);
        face.AddComponent<Panel>();
        auto& button = face.AddComponent<Button>();
        auto& reward = holder.AddComponent<RewardAdButton>();
        reward.currencyId = "coins";
        reward.amountToReward = 25;
        reward.uiContainer = &face;
        reward.button = &button;
        reward.showOnlyWhenCurrencyIsLow = lowOnly;
        reward.currencyShowTheshold = 50;
        reward.showRewardGrantedPopup = popup;
        reward.rewardGrantedPopupId = "reward_granted";
        holder.SetActive(true);
        Frames(1);
        return reward;
    }
    void Watch(RewardAdButton& b) {
        b.button->onClick.Invoke();
        Frames(FramesFor(1.0) + 3);
    }
    CurrencyManager* currencies_ = nullptr;
    Text* counterText_ = nullptr;
    PopupManager* popups_ = nullptr;
    RewardAdGrantedPopup* popup_ = nullptr;
    DirectAdController* controller_ = nullptr;
};

TEST_F(RewardButtonTest, TheLowCoinsOfferHidesAboveTheThresholdAndReturnsAtIt) {
    RewardAdButton& b = MakeButton("reward", true, false);
    EXPECT_TRUE(b.IsOfferShown());  // 40 coins
    currencies_->Give("coins", 11);
    EXPECT_FALSE(b.IsOfferShown());  // 51
    currencies_->Give("coins", -1);
    EXPECT_TRUE(b.IsOfferShown());   // 50
    RewardAdButton& always = MakeButton("always", false, false);
    currencies_->Give("coins", 500);
    EXPECT_TRUE(always.IsOfferShown());
    EXPECT_FALSE(b.IsOfferShown());
}

TEST_F(RewardButtonTest, OnlyTheButtonThatWasTappedPaysAndItPaysOnce) {
    RewardAdButton& home = MakeButton("home", false, false);
    RewardAdButton& hint = MakeButton("hint", false, false);
    Watch(hint);
    EXPECT_EQ(currencies_->GetAmount("coins"), 65);
    // Without the notice the counter shows the new balance at once, without a flight.
    EXPECT_EQ(counterText_->GetText(), "65");
    EXPECT_EQ(popup_->coinAnimationController->AnimatingCoinCount(), 0u);
    EXPECT_TRUE(popups_->ActivePopups().empty());
    presenter_.Close();
    Frames(FramesFor(0.5) + 3);
    // The next ad has loaded: both offers are back.
    EXPECT_TRUE(home.IsOfferShown());
    EXPECT_TRUE(hint.IsOfferShown());
    EXPECT_EQ(currencies_->GetAmount("coins"), 65);
}

TEST_F(RewardButtonTest, TheNoticeShowsTheAmountAndItsCoinsCountTheCounterUpAsItCloses) {
    RewardAdButton& b = MakeButton("reward", false, true);
    counterText_->SetText("40");
    Watch(b);
    EXPECT_EQ(currencies_->GetAmount("coins"), 65);
    ASSERT_EQ(popups_->ActivePopups().size(), 1u);
    EXPECT_EQ(popup_->Amount(), 25);
    EXPECT_EQ(popup_->amountText->GetText(), "x 25");
    EXPECT_EQ(counterText_->GetText(), "40");  // the flight will count it up
    popup_->Hide(false);
    // Closed: no longer an open popup, so the back key acts on the screens again.
    EXPECT_TRUE(popups_->ActivePopups().empty());
    EXPECT_FALSE(popups_->CloseActivePopup());
    EXPECT_EQ(popup_->coinAnimationController->AnimatingCoinCount(), 5u);
    std::vector<std::string> shown;
    for (int i = 0; i < 40 && shown.size() < 6; ++i) {
        Frames(1);
        if (shown.empty() || shown.back() != counterText_->GetText()) shown.push_back(counterText_->GetText());
    }
    EXPECT_EQ(shown.back(), "65");
    EXPECT_GT(shown.size(), 2u) << "the counter jumped instead of counting up";
}

}  // namespace
}  // namespace Orvane
