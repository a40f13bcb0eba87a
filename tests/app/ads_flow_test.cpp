// The game's ads, headless, as a player meets them: the test interstitial after a completed level,
// a rewarded ad watched for coins, the app-open decision on returning, the consent popup, the
// banner and the inspector, and the "ads" section of the settings file. With SHARDFIT_AD_SHOTS set
// to a folder, the tests also write what they show there as PNG files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AdsScene.h"
#include "Autoplay.h"
#include "GameScene.h"
#include "TempPath.h"
#include "TestAdViews.h"
#include "orvane/ads/DirectAdController.h"
#include "orvane/ads/MobileAdsManager.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Prefs.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit {
namespace {

// Searches depth first and tests the object itself before its children, so of several objects
// sharing a name the first in child order wins. Active state is not looked at, which lets tests
// find things that are hidden. Null means no match.
Object* FindNamed(Object& o, const std::string& name) {
    if (o.Name() == name) return &o;
    for (Object* c : o.Children())
        if (Object* f = FindNamed(*c, name)) return f;
    return nullptr;
}

// Quick test ads: short loads and countdown.
constexpr const char* kQuickAds = R"({"testSdk": {"loadDelaySeconds": 0.3, "rewardCountdownSeconds": 2}})";

// Each test calls Start itself, because the ads settings and autoplay must be fixed before the
// scene is built. From then on time moves only when a test steps frames, so waits are counted in
// frames, not seconds.
class AdsRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here keeps the test body from running, but TearDown still runs, with an engine
        // that was never made.
        if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
            GTEST_SKIP() << "no shipped catalogue";
    }
    // Returns void because the ASSERT macros inside leave the function with a bare return. The
    // same holds for Frames and CompleteLevel.
    void Start(const std::string& adsJson = kQuickAds, bool autoplay = false) {
        App::ResetQuit();
        EngineOptions o;
        o.headless = true;
        o.dataDir = data_.Path();
        o.assetsDir = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
        engine_ = std::make_unique<Engine>(o);
        GameConfig config;
        std::string error;
        // Wraps the argument as the value of the "ads" key: {"adsEnabled": false} is parsed as
        // {"ads": {"adsEnabled": false}}. The tests thus go through the same parser as AdsConfig
        // below.
        ASSERT_TRUE(ParseGameConfig(std::string(R"({"ads": )") + adsJson + "}", "test", config, error)) << error;
        BuildGameScene(engine_->GetScene(), config, autoplay);
        Frames(2);
    }
    void TearDown() override {
        // The engine goes first, while the data folder it was given and the log sink still exist;
        // those are members and are destroyed only after TearDown.
        engine_.reset();
        App::ResetQuit();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(engine_->Step());
    }
    // Checks before each step, so a condition that already holds costs no frame. With frames = 60
    // it steps at most 60 times and looks once more after the last step. If the engine stops
    // early, that last look still decides the result.
    template <class F>
    bool Until(F condition, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            if (!engine_->Step()) return condition();
        }
        return condition();
    }
    void Tap(const Object& o) {
        // Taps the middle of the object's rectangle through pointer input instead of invoking a
        // button's handler. Press and release fall in separate frames.
        const Vector2 p = o.Transform().TransformPoint(o.Transform().GetRect().center());
        engine_->PointerDown(p);
        Frames(1);
        engine_->PointerUp(p);
        Frames(2);
    }
    // Returns a reference, so a miss cannot be reported as null: it records a failure and hands
    // back the first root to let the caller carry on. The scene needs at least one root.
    Object& Named(const std::string& name) {
        for (Object* r : engine_->GetScene().Roots())
            if (Object* f = FindNamed(*r, name)) return *f;
        ADD_FAILURE() << "no object " << name;
        return *engine_->GetScene().Roots().front();
    }
    void Shot(const std::string& name) {
        const char* dir = std::getenv("SHARDFIT_AD_SHOTS");
        if (!dir || !*dir) return;
        // Steps a frame only when pictures are wanted, so a run with SHARDFIT_AD_SHOTS set is one
        // frame longer for each shot. Checks around a shot must not depend on an exact frame
        // count.
        Frames(1);
        EXPECT_TRUE(engine_->WriteScreenshot(std::string(dir) + "/" + name + ".png"));
    }
    // Solves the level by dragging every piece from its marker to its solution point, as a player
    // would. The index goes straight into the pack's level list, so it must be below that list's
    // size.
    void CompleteLevel(int index) {
        GameManager& gm = *GameManager::Instance();
        PackInfo* pack = gm.FindPack("first_steps");
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(gm.StartLevel(*pack, pack->LevelDatas()[static_cast<std::size_t>(index)]));
        Frames(30);
        GameArea* area = engine_->GetScene().FindComponent<GameArea>(true);
        ASSERT_NE(area, nullptr);
        for (std::size_t i = 0; i < area->PolygonObjects().size(); ++i) {
            const auto n = static_cast<std::int32_t>(i);
            // Both points are read just before the piece's own drag, not collected up front, so
            // they reflect the board as the earlier drags left it.
            const Vector2 from = area->MarkerScreenPoint(n), to = area->SolutionScreenPoint(n);
            engine_->PointerDown(from);
            Frames(1);
            for (int s = 1; s <= 8; ++s) {
                // Eight even moves, one per frame: s = 2 is a quarter of the way, s = 4 half, and
                // s = 8 arrives at the target before the release.
                engine_->PointerMove(from + (to - from) * (static_cast<float>(s) / 8.f));
                Frames(1);
            }
            engine_->PointerUp(to);
            Frames(2);
        }
    }
    // Dereferences the current views without a check, so it may be called only while they exist.
    // Where they may be missing, test TestAdViews::Current() first.
    TestAdViews& Views() { return *TestAdViews::Current(); }
    // The count covers the whole test so far. To detect a new event, take the count beforehand and
    // compare, as the tests do for loaded ads.
    std::size_t Lines(const std::string& text) const { return log_.Count(LogLevel::Info, text); }

    TestSupport::TempFolder data_;
    std::unique_ptr<Engine> engine_;
    CaptureSink log_;
};

TEST_F(AdsRun, ACompletedLevelShowsTheTestInterstitialAndClosingItLoadsTheNext) {
    Start();
    ASSERT_TRUE(Until([] { return DirectAdController::Instance && DirectAdController::Instance->interstitialAd; }));
    CompleteLevel(0);
    // The null check must come first: Views() would otherwise dereference a null pointer.
    ASSERT_TRUE(Until([&] { return TestAdViews::Current() && Views().FullScreenShown(); }, 60));
    EXPECT_EQ(Views().ShownFormat(), AdFormat::Interstitial);
    // This value is 1 after an interstitial too, not only after a rewarded ad. The resume test
    // below relies on it and sees it return to 0.
    EXPECT_EQ(Prefs::GetInt("RewardedWatched"), 1);
    Frames(20);
    Shot("interstitial");
    // Taken before the close, since closing is what sets off the next load. A later count would
    // miss a quick one.
    const std::size_t loadedBefore = Lines("Interstitial ad loaded.");
    Tap(Views().CloseButton()->GetObject());
    EXPECT_FALSE(Views().FullScreenShown());
    ASSERT_TRUE(Until([&] { return Lines("Interstitial ad loaded.") > loadedBefore; }, 120));
    // One close gives two lines with this text, so 2 stands for a single closed ad.
    EXPECT_EQ(Lines("Interstitial ad closed."), 2u);
    EXPECT_TRUE(DirectAdController::Instance->interstitialAd->CanShowAd());
    // The level-complete popup was underneath all along and takes the player on.
    EXPECT_FALSE(PopupManager::Instance()->ActivePopups().empty());
}

// On a device an ad's own window hears the back key; here the ads lie in the game's window, so the
// screen manager hands them the key first.
TEST_F(AdsRun, TheBackKeyGoesToAShownAdAndNothingUnderneathMoves) {
    Start();
    ASSERT_TRUE(Until(
        [] {
            return DirectAdController::Instance && DirectAdController::Instance->interstitialAd &&
                   DirectAdController::Instance->interstitialAd->CanShowAd();
        },
        300));
    GameManager& gm = *GameManager::Instance();
    PackInfo* pack = gm.FindPack("first_steps");
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(gm.StartLevel(*pack, pack->LevelDatas()[0]));
    Frames(30);
    // On the level's screen the back key leads back to the pack's levels, unless an ad takes it.
    const std::string screen = ScreenManager::Instance()->CurrentScreenId();
    ASSERT_FALSE(ScreenManager::Instance()->BackStack().empty());
    // An open popup could take the back key in place of the screen, and the checks below would
    // then prove nothing.
    ASSERT_TRUE(PopupManager::Instance()->ActivePopups().empty());

    DirectAdController::Instance->ShowInterstitialAd();
    ASSERT_TRUE(Until([&] { return Views().FullScreenShown(); }, 60));
    engine_->PressBackKey();
    Frames(2);
    EXPECT_FALSE(Views().FullScreenShown()) << "the back key closes the ad as its close button does";
    EXPECT_EQ(Lines("Interstitial ad closed."), 2u);  // as many lines as a close by the button gives
    EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), screen);

    DirectAdController::Instance->OpenAdInspector();
    Frames(2);
    ASSERT_TRUE(Views().InspectorShown());
    engine_->PressBackKey();
    Frames(2);
    EXPECT_FALSE(Views().InspectorShown());
    EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), screen);

    // The consent form needs an answer: the key does nothing while it shows.
    int answers = 0;
    // The callback holds a reference to the local counter, so the form has to be answered before
    // the test ends; the tap on a consent button below does that.
    Views().ShowConsentForm([&](bool) { ++answers; });
    Frames(2);
    engine_->PressBackKey();
    Frames(2);
    EXPECT_TRUE(Views().ConsentFormShown());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), screen);
    Tap(Views().ConsentButton(false)->GetObject());
    EXPECT_EQ(answers, 1);

    // With no ad on screen the key reaches the screens again.
    engine_->PressBackKey();
    Frames(30);
    EXPECT_NE(ScreenManager::Instance()->CurrentScreenId(), screen);
}

TEST_F(AdsRun, ARewardedAdWatchedToItsRewardAddsTheCoinsOnceAndTheCounterCountsUp) {
    Start();
    CurrencyManager& coins = *CurrencyManager::Instance();
    const std::int32_t before = coins.GetAmount("coins");
    // Looked up beneath its own button, so an object called "offer" elsewhere in the scene cannot
    // be picked by mistake. The reference stays in use while the offer is hidden and shown again.
    Object& offer = *FindNamed(Named("reward_ad_button"), "offer");
    ASSERT_TRUE(Until([&] { return offer.ActiveSelf(); }, 120));
    Frames(20);
    Shot("home_reward_offer");
    Tap(offer);
    ASSERT_TRUE(Views().FullScreenShown());
    EXPECT_EQ(Views().ShownFormat(), AdFormat::Rewarded);
    EXPECT_FALSE(offer.ActiveSelf());
    Frames(40);
    Shot("rewarded_countdown");
    ASSERT_TRUE(Until([&] { return Views().RewardWasGranted(); }, 200));
    // The coins are paid when the reward is granted, with the ad still open. Closing it,
    // collecting and loading the next ad must not add to them.
    EXPECT_EQ(coins.GetAmount("coins"), before + 25);
    Tap(Views().CloseButton()->GetObject());
    ASSERT_EQ(PopupManager::Instance()->ActivePopups().size(), 1u);
    Frames(30);
    Shot("reward_notice");
    Text& counter = *FindNamed(Named("hud"), "coins")->GetComponentInChildren<Text>(true);
    // Balance and counter differ here on purpose: from 100 coins the balance is already 125 while
    // the counter still reads 100, until the collect button starts the flight.
    EXPECT_EQ(counter.GetText(), std::to_string(before));
    Tap(Named("collect_button"));
    std::vector<std::string> shown{counter.GetText()};
    bool shotTaken = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Records only changes. The list starts with the old value, so a single jump would give 2
        // entries; more than 3 means the text changed at least three times.
        if (counter.GetText() != shown.back()) shown.push_back(counter.GetText());
        if (!shotTaken && i == 24) {
            Shot("reward_coins_flying");
            shotTaken = true;
        }
    }
    EXPECT_EQ(shown.back(), std::to_string(before + 25));
    EXPECT_GT(shown.size(), 3u) << "the counter should count up coin by coin";
    EXPECT_EQ(coins.GetAmount("coins"), before + 25);
    ASSERT_TRUE(Until([&] { return offer.ActiveSelf(); }, 120));  // the next ad is ready
    EXPECT_EQ(coins.GetAmount("coins"), before + 25);
}

TEST_F(AdsRun, AResumeRightAfterAFullScreenAdShowsNoAppOpenAdAndClearsTheFlag) {
    Start();
    DirectAdController* direct = nullptr;
    // Waits for both ads, since the test shows the interstitial first and needs the app-open ad
    // ready for the second return. The condition also fills in the pointer, which is null until
    // the controller exists.
    ASSERT_TRUE(Until(
        [&] { return (direct = DirectAdController::Instance.Get()) && direct->interstitialAd && direct->appOpenAd; }));
    direct->ShowInterstitialAd();
    ASSERT_TRUE(Views().FullScreenShown());
    Tap(Views().CloseButton()->GetObject());
    // One trip out of the game and back: pause, a few frames, resume, a few frames.
    auto away = [&] {
        engine_->Inject({InputEvent::Kind::Pause, kMousePointerId, {}, {}});
        Frames(3);
        engine_->Inject({InputEvent::Kind::Resume, kMousePointerId, {}, {}});
        Frames(3);
    };
    // The interstitial left RewardedWatched at 1. The first return shows nothing and sets it to 0;
    // the second finds 0 and shows the app-open ad.
    away();
    EXPECT_FALSE(Views().FullScreenShown());
    EXPECT_EQ(Prefs::GetInt("RewardedWatched"), 0);
    away();
    ASSERT_TRUE(Views().FullScreenShown());
    EXPECT_EQ(Views().ShownFormat(), AdFormat::AppOpen);
    Frames(20);
    Shot("app_open");
}

TEST_F(AdsRun, TheConsentPopupAsksFirstAndItsAnswerStartsAds) {
    // This replaces the quick test settings altogether, so the load delay and countdown are not
    // shortened here.
    Start(R"({"consentSetting": "RequireAll"})");
    Frames(30);
    MobileAdsManager* ads = MobileAdsManager::Current();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->IsInitialized());
    ASSERT_EQ(PopupManager::Instance()->ActivePopups().size(), 1u);
    Shot("consent_popup");
    // The back key does not dismiss it: an answer is needed.
    engine_->PressBackKey();
    Frames(30);
    EXPECT_EQ(PopupManager::Instance()->ActivePopups().size(), 1u);
    Tap(Named("personalized_button"));
    EXPECT_EQ(ads->ConsentStatus(), ConsentType::Personalized);
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_TRUE(PopupManager::Instance()->ActivePopups().empty());
}

TEST_F(AdsRun, TheBannerAlongTheTopAndTheInspectorListingEveryKind) {
    Start();
    ASSERT_TRUE(Until([] { return DirectAdController::Instance && DirectAdController::Instance->rewardedAd; }));
    DirectAdController::Instance->RequestBannerAd();
    ASSERT_TRUE(Until([&] { return Views().BannerShown(); }, 120));
    const Rect banner = Views().Banner()->Transform().WorldRect();
    // The y axis points up: the banner's top edge is y + height, and it must meet the screen
    // height within one unit.
    EXPECT_NEAR(banner.y + banner.height, engine_->GetBackend().ScreenSize().y, 1.0);
    Frames(10);
    Shot("banner");
    DirectAdController::Instance->OpenAdInspector();
    Frames(10);
    ASSERT_TRUE(Views().InspectorShown());
    ASSERT_EQ(Views().InspectorLines().size(), 5u);
    // Searching backwards from position 0 can match only at the start, so 0 means the line begins
    // with "Ready"; text without that beginning gives npos.
    EXPECT_EQ(Views().InspectorLines()[1]->GetText().rfind("Ready", 0), 0u);
    Shot("inspector");
    Tap(Views().InspectorCloseButton()->GetObject());
    EXPECT_FALSE(Views().InspectorShown());
    EXPECT_TRUE(Views().BannerShown());
}

// The SDK and its host outlive views taken away: the SDK then has no presenter (the next ad fails
// to show instead of drawing through freed views), and the buttons left on screen do nothing.
TEST_F(AdsRun, TestAdViewsTakenAwayLeaveTheSdkWithoutAPresenterAndTheirButtonsInert) {
    Start();
    ASSERT_TRUE(Until([] { return DirectAdController::Instance && DirectAdController::Instance->interstitialAd; }));
    DirectAdController& direct = *DirectAdController::Instance;
    direct.ShowInterstitialAd();
    ASSERT_TRUE(Views().FullScreenShown());
    // Fetched while the views still exist, because Views() has nothing to dereference after the
    // next line. Only the component is destroyed, so the button's object stays in the scene and
    // can still be tapped.
    Object& close = Views().CloseButton()->GetObject();
    engine_->GetScene().DestroyComponent(Views());
    EXPECT_EQ(TestAdViews::Current(), nullptr);
    Frames(2);
    Tap(close);
    Frames(2);
    EXPECT_EQ(Lines("Interstitial ad closed."), 0u);
    const std::size_t loadedBefore = Lines("Interstitial ad loaded.");
    // Asks for a fresh ad, so that the failure checked below comes from the missing presenter and
    // not from having no ad to show.
    direct.RequestAndLoadInterstitialAd();
    ASSERT_TRUE(Until([&] { return Lines("Interstitial ad loaded.") > loadedBefore; }, 120));
    Frames(1);
    direct.ShowInterstitialAd();
    Frames(2);
    EXPECT_EQ(Lines("Interstitial ad failed to show with error: No presenter is attached to the test SDK."), 2u);
}

TEST_F(AdsRun, AutoplayClosesEachInterstitialAndPlaysOn) {
    Start(kQuickAds, true);
    Autoplay* player = engine_->GetScene().FindComponent<Autoplay>(true);
    ASSERT_NE(player, nullptr);
    // Autoplay has to play whole levels by itself, hence far more frames than the default 3000.
    ASSERT_TRUE(Until([&] { return player->LevelsCompleted() >= 2; }, 20000));
    EXPECT_GE(player->AdsClosed(), 1);
    // At two lines for each close, this agrees with the at least one closed ad that the player
    // counted.
    EXPECT_GE(Lines("Interstitial ad closed."), 2u);
}

TEST_F(AdsRun, WithAdsSwitchedOffTheGameRunsWithoutAdsAndWithoutErrorLines) {
    Start(R"({"adsEnabled": false})");
    Frames(60);
    EXPECT_EQ(DirectAdController::Instance, nullptr);
    EXPECT_EQ(TestAdViews::Current(), nullptr);
    EXPECT_TRUE(
        log_.Contains(LogLevel::Info,
                      "[MobileAdsManager] Ads are not enabled in settings, ads will not be initialized or requested"));
    // Turns each error line into a failure that carries its text, so the report shows what was
    // logged and not just how many lines there were.
    for (const std::string& e : log_.Texts(LogLevel::Error)) ADD_FAILURE() << e;
    EXPECT_FALSE(FindNamed(Named("reward_ad_button"), "offer")->ActiveSelf());
}

// A plain TEST: only the parser is exercised, so it needs neither an engine nor the shipped
// catalogue.
TEST(AdsConfig, TheAdsSectionIsCheckedWhenTheFileIsRead) {
    GameConfig config;
    std::string error;
    ASSERT_TRUE(ParseGameConfig(R"({"ads": {"adsEnabled": true, "testSdk": {"fillRate": 0.5}, "shade": 1}})", "s.json",
                                config, error));
    ASSERT_TRUE(config.ads);
    // An unknown key is a warning and the file is still accepted. Comparing the whole list also
    // proves that the known keys raised no warning.
    EXPECT_EQ(config.warnings, std::vector<std::string>{"s.json: unknown key \"ads.shade\" is ignored"});
    const std::pair<const char*, const char*> bad[] = {
        {R"({"ads": {"testSdk": {"fillRate": "all"}}})",
         "s.json: \"ads.testSdk.fillRate\" must be a number from 0 to 1"},
        {R"({"ads": [1]})", "s.json: \"ads\" must be an object of settings"},
        {R"({"ads": {"consentSetting": 2}})",
         "s.json: \"ads.consentSetting\" must be one of \"NotRequired\", \"RequireOnlyInEEA\", \"RequireAll\""},
    };
    // Every row gets a new config and error string, so nothing left by one bad file can satisfy
    // the check for the next. The full message is compared, including the file name and the path
    // of the key.
    for (auto [text, expected] : bad) {
        GameConfig c;
        std::string e;
        EXPECT_FALSE(ParseGameConfig(text, "s.json", c, e));
        EXPECT_EQ(e, expected);
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
