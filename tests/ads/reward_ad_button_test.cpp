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
    EXPECT_TRUE(b.IsOfferShown());  // 50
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

// A tap whose ad gave no reward (closed before its countdown, or refused because another ad was on
// screen) leaves that button waiting no longer: the next ad pays only the button it was asked from.
TEST_F(RewardButtonTest, ATapWhoseAdGaveNoRewardDoesNotPayWithTheNextAd) {
    struct Row {
        const char* why;
        bool closedEarly;  // else refused: an interstitial is on screen when the offer is tapped
    };
    for (const Row row : {Row{"closed early", true}, Row{"refused", false}}) {
        SCOPED_TRACE(row.why);
        RewardAdButton& home = MakeButton(std::string("home ") + row.why, false, false);
        RewardAdButton& hint = MakeButton(std::string("hint ") + row.why, false, false);
        const std::int32_t before = currencies_->GetAmount("coins");
        if (row.closedEarly) {
            home.button->onClick.Invoke();
            Frames(FramesFor(0.5));
            presenter_.Close();
            Frames(FramesFor(0.5) + 3);  // the next rewarded ad loads
        } else {
            ASSERT_TRUE(controller_->interstitialAd && controller_->interstitialAd->CanShowAd());
            controller_->ShowInterstitialAd();
            home.button->onClick.Invoke();
            Frames(2);
            EXPECT_EQ(CountContaining(log_, "Rewarded ad failed to show with error: Another ad is showing."), 2u);
            presenter_.Close();
            Frames(FramesFor(0.5) + 3);
        }
        EXPECT_EQ(currencies_->GetAmount("coins"), before);
        ASSERT_TRUE(controller_->IsRewardedAdReady());
        Watch(hint);
        EXPECT_EQ(currencies_->GetAmount("coins"), before + 25);
        presenter_.Close();
        Frames(FramesFor(0.5) + 3);
        home.GetObject().Destroy();
        hint.GetObject().Destroy();
        Frames(1);
        log_.Clear();
    }
}

// The reward arrives on the SDK's time, after the button or the notice may be gone.
TEST_F(RewardButtonTest, ARewardArrivingAfterItsButtonOrTheNoticeIsGoneReachesNeither) {
    RewardAdButton& gone = MakeButton("gone", false, true);
    gone.button->onClick.Invoke();
    gone.GetObject().Destroy();
    Frames(FramesFor(1.0) + 3);
    EXPECT_EQ(controller_->OnRewardedEarned.Count(), 0u);
    EXPECT_EQ(currencies_->GetAmount("coins"), 40);
    EXPECT_TRUE(popups_->ActivePopups().empty());
    presenter_.Close();
    Frames(FramesFor(0.5) + 3);

    // The notice destroyed while the ad plays: the coins are still given, and nothing shows.
    RewardAdButton& b = MakeButton("reward", false, true);
    b.button->onClick.Invoke();
    popup_->GetObject().Destroy();
    popup_ = nullptr;
    Frames(FramesFor(1.0) + 3);
    EXPECT_EQ(currencies_->GetAmount("coins"), 65);
    EXPECT_TRUE(popups_->ActivePopups().empty());
}

// The notice keeps its coin and the coin flight as references: one that is gone by the time the
// notice closes is skipped, the notice still closes.
TEST_F(RewardButtonTest, TheNoticeClosesWhenItsCoinFlightOrItsCoinIsGone) {
    for (const char* gone : {"coin", "flight"}) {
        SCOPED_TRACE(gone);
        RewardAdButton& b = MakeButton(std::string("reward ") + gone, false, true);
        Watch(b);
        ASSERT_EQ(popups_->ActivePopups().size(), 1u);
        CoinAnimationController* flight = popup_->coinAnimationController.Get();
        ASSERT_NE(flight, nullptr);
        if (std::string(gone) == "flight") {
            S().DestroyComponent(*flight);
        } else {
            popup_->coinObject->Destroy();
        }
        Frames(1);
        popup_->Hide(false);
        EXPECT_TRUE(popups_->ActivePopups().empty());
        if (CoinAnimationController* still = popup_->coinAnimationController.Get()) {
            EXPECT_EQ(still->AnimatingCoinCount(), 0u);
        }
        EXPECT_EQ(popup_->coinAnimationController.Get() == nullptr, std::string(gone) == "flight");
        Frames(FramesFor(1.0));
        presenter_.Close();
        Frames(FramesFor(0.5) + 3);
    }
}

// A copied notice takes its parts (those inside it pointing at the copy's own) but not its amount.
TEST_F(RewardButtonTest, ACopiedNoticeTakesItsPartsButNotItsAmount) {
    RewardAdButton& b = MakeButton("reward", false, true);
    Watch(b);
    ASSERT_EQ(popup_->Amount(), 25);
    Object& holder = S().CreateObject("holder");
    holder.SetActive(false);
    RewardAdGrantedPopup& copy = S().Instantiate(*popup_, &holder);
    EXPECT_EQ(copy.Amount(), 0);
    ASSERT_TRUE(copy.coinObject && copy.amountText);
    EXPECT_NE(copy.coinObject.Get(), popup_->coinObject.Get());
    EXPECT_EQ(copy.coinObject->Parent(), &copy.GetObject());
    EXPECT_EQ(copy.amountText->GetObject().Parent(), &copy.GetObject());
    EXPECT_EQ(copy.coinAnimationController, popup_->coinAnimationController);  // outside the notice: shared
}

}  // namespace
}  // namespace Orvane
