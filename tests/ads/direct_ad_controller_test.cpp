// The direct ad controller on the test SDK: status lines, the three events on the main thread,
// the "RewardedWatched" flag and the app-open decision, the app's pause and resume, banner and
// inspector, and the test SDK's own paths (its thread, engine time, fill, failures, seeding).

#include <atomic>
#include <limits>

#include "AdsTestSupport.h"

namespace Orvane {
namespace {

using namespace AdsTest;

class ControllerTest : public AdsFixture {
protected:
    TestAdSdkSettings Quick() {
        TestAdSdkSettings s;
        s.initializeDelaySeconds = 0.2f;
        s.loadDelaySeconds = 0.5f;
        s.rewardCountdownSeconds = 2;
        s.rewardAmount = 10;
        return s;
    }
    // The controller on a quick SDK, with its first ads loaded.
    DirectAdController& Ready(const TestAdSdkSettings& s) {
        sdk_ = &MakeSdk(s);
        DirectAdController& c = MakeController(*sdk_);
        Frames(FramesFor(s.loadDelaySeconds) + 2);
        return c;
    }
    void Pause(bool paused) {
        engine_->Inject({paused ? InputEvent::Kind::Pause : InputEvent::Kind::Resume, kMousePointerId, {}, {}});
        Frames(3);
    }
    std::size_t Lines(const std::string& text) const { return log_.Count(LogLevel::Info, text); }
    TestAdSdk* sdk_ = nullptr;
};

TEST_F(ControllerTest, WakingConfiguresTheSdkAndLoadsOneAdOfEachFullScreenKind) {
    TestAdSdk& sdk = MakeSdk(Quick());
    MakeController(sdk);
    // Each status line is written at once and again on the main thread's next update.
    EXPECT_EQ(Lines("Requesting Interstitial ad."), 1u);
    Frames(1);
    for (const char* line : {"Requesting Interstitial ad.", "Requesting Rewarded ad.", "Requesting App Open ad."})
        EXPECT_EQ(Lines(line), 2u) << line;
    EXPECT_EQ(sdk.Configuration().testDeviceIds, (std::vector<std::string>{"EMULATOR", "device-1"}));
    EXPECT_EQ(sdk.Configuration().tagForChildDirectedTreatment, RequestConfiguration::ChildDirected::Unspecified);
    EXPECT_EQ(sdk.LastRequestKeywords(), std::vector<std::string>{"puzzle"});
    EXPECT_EQ(Lines("Initialization complete."), 0u);
    Frames(FramesFor(0.5) + 1);
    EXPECT_EQ(Lines("Initialization complete."), 1u);
    EXPECT_EQ(Lines("Interstitial ad loaded."), 2u);
    EXPECT_EQ(Lines("Rewarded ad loaded."), 2u);
    EXPECT_EQ(Lines("App Open ad loaded. Please background the app and return."), 2u);
    EXPECT_EQ(Prefs::GetInt("RewardedWatched", -1), 0);
}

// The SDK runs on engine time: a loop with nothing to draw may sleep until its next task falls due.
TEST_F(ControllerTest, TheSdksNextTaskIsATimedWakeUpOfTheEngine) {
    const TestAdSdkSettings s = Quick();
    TestAdSdk& sdk = MakeSdk(s);
    MakeController(sdk);
    Frames(1);
    const double due = sdk.NextDue();
    EXPECT_GT(due, Time::TimeSinceStart());
    EXPECT_LE(due, Time::TimeSinceStart() + s.initializeDelaySeconds);
    EXPECT_LE(engine_->NextWakeUp(), due);
    Frames(FramesFor(s.initializeDelaySeconds + s.loadDelaySeconds) + 2);
    EXPECT_EQ(Lines("Interstitial ad loaded."), 2u);
    EXPECT_EQ(sdk.NextDue(), std::numeric_limits<double>::infinity()) << "nothing left to run";
}

TEST_F(ControllerTest, AnInterstitialThatIsNotReadySaysSoAndRaisesNothing) {
    TestAdSdkSettings s = Quick();
    s.fillRate = 0;
    DirectAdController& c = Ready(s);
    EXPECT_EQ(Lines("Interstitial ad failed to load with error: No fill."), 2u);
    int showed = 0;
    c.OnInterstitialAdShowed.Add([&] { ++showed; });
    c.ShowInterstitialAd();
    EXPECT_EQ(Lines("Interstitial ad is not ready yet."), 1u);
    EXPECT_EQ(showed, 0);
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(ControllerTest, AShownInterstitialSetsTheFlagReloadsOnCloseAndTheNextReturnOnlyClearsTheFlag) {
    DirectAdController& c = Ready(Quick());
    std::size_t shownWhenRaised = 99;
    bool mainThread = false;
    c.OnInterstitialAdShowed.Add([&] {
        shownWhenRaised = presenter_.shown.size();
        mainThread = OnMainThread();
    });
    c.ShowInterstitialAd();
    EXPECT_EQ(shownWhenRaised, 0u);  // raised before the ad appears
    EXPECT_TRUE(mainThread);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].format, AdFormat::Interstitial);
    EXPECT_EQ(Prefs::GetInt("RewardedWatched"), 1);
    Frames(2);
    EXPECT_EQ(Lines("Interstitial ad opening."), 2u);
    EXPECT_EQ(Lines("Interstitial ad recorded an impression."), 2u);
    presenter_.Close();
    Frames(2);
    EXPECT_EQ(Lines("Interstitial ad closed."), 2u);
    EXPECT_EQ(Lines("Requesting Interstitial ad."), 4u);
    Frames(FramesFor(0.5) + 2);
    EXPECT_TRUE(c.interstitialAd && c.interstitialAd->CanShowAd());

    // The return right after it shows no app-open ad and clears the flag, though both the resume
    // and the SDK's foreground notification arrive.
    Pause(true);
    Pause(false);
    EXPECT_EQ(Lines("App State is Background"), 1u);
    EXPECT_EQ(Lines("App State is Foreground"), 1u);
    EXPECT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(Prefs::GetInt("RewardedWatched"), 0);
    // The next return does show it.
    Pause(true);
    Pause(false);
    ASSERT_EQ(presenter_.shown.size(), 2u);
    EXPECT_EQ(presenter_.shown[1].format, AdFormat::AppOpen);
    Frames(2);
    EXPECT_EQ(Lines("App open ad opened."), 2u);
    presenter_.Close();
    Frames(2);
    EXPECT_EQ(Lines("App open ad closed."), 2u);
    EXPECT_EQ(Lines("Requesting App Open ad."), 2u);  // one app-open ad per run
}

TEST_F(ControllerTest, ARewardedAdWatchedToItsRewardRaisesEarnedOnceOnTheMainThread) {
    DirectAdController& c = Ready(Quick());
    int loaded = 0, earned = 0;
    std::atomic<bool> offMain{false};
    c.OnRewardedLoaded.Add([&] {
        ++loaded;
        offMain = offMain || !OnMainThread();
    });
    c.OnRewardedEarned.Add([&] {
        ++earned;
        offMain = offMain || !OnMainThread();
    });
    ASSERT_TRUE(c.IsRewardedAdReady());
    c.ShowRewardedAd();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].format, AdFormat::Rewarded);
    EXPECT_FALSE(c.IsRewardedAdReady());
    Frames(FramesFor(1.5));
    EXPECT_EQ(earned, 0);
    Frames(FramesFor(0.5) + 2);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(presenter_.rewardsGranted, 1);
    EXPECT_EQ(Prefs::GetInt("RewardedWatched"), 1);
    EXPECT_EQ(Lines("Rewarded ad granted a reward: 10"), 2u);
    EXPECT_EQ(Lines("Requesting Rewarded ad."), 4u);  // once at start, once after the reward
    presenter_.Close();
    Frames(FramesFor(0.5) + 3);
    EXPECT_EQ(Lines("Requesting Rewarded ad."), 6u);  // and once more on close
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(loaded, 2);
    EXPECT_FALSE(offMain);
}

TEST_F(ControllerTest, ARewardedAdClosedBeforeItsCountdownGivesNothing) {
    DirectAdController& c = Ready(Quick());
    int earned = 0;
    c.OnRewardedEarned.Add([&] { ++earned; });
    c.ShowRewardedAd();
    Frames(FramesFor(1.0));
    presenter_.Close();
    Frames(FramesFor(3.0));
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(presenter_.rewardsGranted, 0);
    EXPECT_EQ(Lines("Rewarded ad closed."), 2u);
}

TEST_F(ControllerTest, AnAppOpenAdOlderThanFourHoursIsNotShownAndTheFlagIsCleared) {
    double now = 1.7e12;
    Time::SetUtcSource([&] { return now; });
    DirectAdController& c = Ready(Quick());
    ASSERT_TRUE(c.IsAppOpenAdAvailable());
    Prefs::SetInt("RewardedWatched", 1);
    now += 4 * 3600 * 1000.0 + 1;
    EXPECT_FALSE(c.IsAppOpenAdAvailable());
    Pause(true);
    Pause(false);
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_EQ(Prefs::GetInt("RewardedWatched"), 0);
}

TEST_F(ControllerTest, ASecondControllerDestroysItselfAndTheFirstKeepsServing) {
    DirectAdController& first = Ready(Quick());
    Engine::RegisterScene("ads-later", [](Scene&) {});
    ASSERT_TRUE(engine_->LoadScene("ads-later"));
    Frames(1);
    ASSERT_EQ(DirectAdController::Instance, &first);
    DirectAdController& second = MakeController(*sdk_, "second");
    EXPECT_TRUE(second.GetObject().IsDestroyed());
    Frames(2);
    EXPECT_EQ(DirectAdController::Instance, &first);
    first.ShowInterstitialAd();
    EXPECT_EQ(presenter_.shown.size(), 1u);
}

TEST_F(ControllerTest, FailuresOfEveryKindAreStatusLines) {
    TestAdSdkSettings s = Quick();
    s.emptyResponseRate = 1;
    DirectAdController& c = Ready(s);
    EXPECT_EQ(Lines("Interstitial ad failed to load."), 2u);
    EXPECT_EQ(Lines("Rewarded ad failed to load."), 2u);
    EXPECT_EQ(Lines("App open ad failed to load."), 2u);
    c.RequestAndLoadRewardedInterstitialAd();
    Frames(FramesFor(0.5) + 2);
    EXPECT_EQ(Lines("Rewarded intersitial ad failed to load."), 2u);
    c.ShowRewardedAd();
    c.ShowRewardedInterstitialAd();
    EXPECT_EQ(Lines("Rewarded ad is not ready yet."), 1u);
    EXPECT_EQ(Lines("Rewarded Interstitial ad is not ready yet."), 1u);
}

TEST_F(ControllerTest, AShowThatFailsIsReportedAndShowsNothing) {
    TestAdSdkSettings s = Quick();
    s.showFailureRate = 1;
    DirectAdController& c = Ready(s);
    c.ShowInterstitialAd();
    Frames(2);
    EXPECT_EQ(Lines("Interstitial ad failed to show with error: The test SDK failed to show the ad (simulated)."), 2u);
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(ControllerTest, TheRewardedInterstitialClicksAndPaidEventsHaveTheirLines) {
    TestAdSdkSettings s = Quick();
    s.paidValueMicros = 1500;
    DirectAdController& c = Ready(s);
    c.RequestAndLoadRewardedInterstitialAd();
    Frames(FramesFor(0.5) + 2);
    EXPECT_EQ(Lines("Rewarded interstitial ad loaded."), 2u);
    c.ShowRewardedInterstitialAd();
    Frames(2);
    EXPECT_EQ(Lines("Rewarded intersitial ad opening."), 2u);
    EXPECT_EQ(Lines("Rewarded intersitial ad received a paid event. (currency: USD, value: 1500"), 2u);
    presenter_.Click();
    Frames(2);
    EXPECT_EQ(Lines("Rewarded intersitial ad recorded a click."), 2u);
    Frames(FramesFor(2.0) + 1);
    EXPECT_EQ(Lines("Rewarded interstitial granded a reward: 10"), 2u);
    presenter_.Close();
    Frames(2);
    EXPECT_EQ(Lines("Rewarded intersitial ad closed."), 2u);
    EXPECT_EQ(Lines("Requesting Rewarded Interstitial ad."), 2u);  // not reloaded on close
    // A shown rewarded ad is still stored; showing it again fails in the SDK.
    c.ShowRewardedAd();
    Frames(2);
    presenter_.Close();
    Frames(2);
    EXPECT_EQ(Lines("Rewarded ad closed."), 2u);
}

TEST_F(ControllerTest, TheBannerAndTheInspector) {
    DirectAdController& c = Ready(Quick());
    c.RequestBannerAd();
    EXPECT_EQ(Lines("Requesting Banner ad."), 1u);
    Frames(FramesFor(0.5) + 3);
    EXPECT_EQ(Lines("Banner ad loaded."), 2u);
    EXPECT_EQ(presenter_.bannersShown, 1);
    EXPECT_EQ(Lines("Banner ad recorded an impression."), 2u);
    c.OpenAdInspector();
    Frames(2);
    EXPECT_EQ(Lines("Opening Ad inspector."), 2u);
    EXPECT_EQ(Lines("Ad inspector opened successfully."), 2u);
    ASSERT_TRUE(presenter_.inspectorRows);
    const std::vector<AdInspectorRow> rows = presenter_.inspectorRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].format, "Banner");
    EXPECT_EQ(rows[0].state, "Showing");
    EXPECT_EQ(rows[1].format, "Interstitial");
    EXPECT_EQ(rows[1].state, "Ready");
    EXPECT_EQ(rows[1].adUnitId, "test/interstitial");
    EXPECT_EQ(rows[3].state, "Not requested");
    c.DestroyBannerAd();
    EXPECT_EQ(presenter_.bannersHidden, 1);
    EXPECT_EQ(c.bannerView, nullptr);

    sdk_->SetPresenter(nullptr);
    c.OpenAdInspector();
    Frames(2);
    EXPECT_EQ(Lines("Ad inspector failed to open with error: No presenter is attached to the test SDK."), 2u);
}

// The controller's callbacks arrive on the SDK's time: one destroyed in the meantime, even in the
// frame it is destroyed in, is not reached; the reward of its ad raises nothing and loads nothing.
TEST_F(ControllerTest, ARewardArrivingAfterTheControllerIsDestroyedIsDropped) {
    DirectAdController& c = Ready(Quick());
    int earned = 0;
    c.OnRewardedEarned.Add([&] { ++earned; });
    c.ShowRewardedAd();
    Frames(1);
    // The reward falls due on the SDK's thread now; its main-thread part waits for the next update.
    sdk_->Advance(Time::TimeSinceStart() + 3);
    c.GetObject().Destroy();
    EXPECT_FALSE(DirectAdController::Instance);
    Frames(2);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(Lines("Rewarded ad granted a reward: 10"), 0u);
    EXPECT_EQ(Lines("Requesting Rewarded ad."), 2u);
    EXPECT_EQ(Prefs::GetInt("RewardedWatched"), 0);
}

// A copy of the controller takes its SDK and settings, but no ads and no listeners, and it is not
// the instance: woken beside the live one, it destroys itself.
TEST_F(ControllerTest, ACopyTakesTheSettingsButNoAdsListenersOrInstance) {
    DirectAdController& c = Ready(Quick());
    c.RequestBannerAd();
    c.OnRewardedEarned.Add([] {});
    c.OnRewardedLoaded.Add([] {});
    ASSERT_TRUE(c.interstitialAd && c.rewardedAd && c.bannerView);
    Object& holder = S().CreateObject("holder");
    holder.SetActive(false);
    DirectAdController& copy = S().Instantiate(c, &holder);
    EXPECT_EQ(copy.sdk, c.sdk);
    EXPECT_EQ(copy.settings.rewardedAdUnitId, "test/rewarded");
    EXPECT_EQ(copy.settings.testDeviceIds, c.settings.testDeviceIds);
    EXPECT_FALSE(copy.interstitialAd || copy.rewardedAd || copy.appOpenAd || copy.bannerView ||
                 copy.rewardedInterstitialAd);
    EXPECT_FALSE(copy.IsAppOpenAdAvailable());
    EXPECT_TRUE(copy.OnRewardedEarned.Empty());
    EXPECT_TRUE(copy.OnRewardedLoaded.Empty());
    holder.SetActive(true);
    EXPECT_TRUE(copy.GetObject().IsDestroyed());
    Frames(2);
    EXPECT_EQ(DirectAdController::Instance, &c);
    c.ShowInterstitialAd();
    EXPECT_EQ(presenter_.shown.size(), 1u);
}

// ---------------------------------------------------------------- the SDK itself

// A presenter that is a scene component, as the game's views are.
class PresenterComponent : public Component, public FakePresenter {
    ORVANE_COMPONENT(PresenterComponent)
};

// The SDK reads a presenter that is a component only while it lives: once it is destroyed the SDK
// has no presenter, as after SetPresenter(nullptr), and never calls into the freed views.
TEST_F(ControllerTest, APresenterComponentDestroyedLeavesTheSdkWithoutAPresenter) {
    DirectAdController& c = Ready(Quick());
    Object& views = S().CreateObject("views");
    auto& presenter = views.AddComponent<PresenterComponent>();
    sdk_->SetPresenter(&presenter);
    c.ShowInterstitialAd();
    ASSERT_EQ(presenter.shown.size(), 1u);
    views.Destroy();
    Frames(1);
    // Destroying the ad that was on screen hides nothing, and the next one fails to show.
    c.RequestAndLoadInterstitialAd();
    Frames(FramesFor(0.5) + 2);
    ASSERT_TRUE(c.interstitialAd && c.interstitialAd->CanShowAd());
    c.ShowInterstitialAd();
    Frames(2);
    EXPECT_EQ(Lines("Interstitial ad failed to show with error: No presenter is attached to the test SDK."), 2u);
    c.OpenAdInspector();
    Frames(2);
    EXPECT_EQ(Lines("Ad inspector failed to open with error: No presenter is attached to the test SDK."), 2u);
    EXPECT_TRUE(presenter_.shown.empty());
}

// A copy of the SDK host takes the settings; it makes an SDK of its own (its own thread) only
// when it wakes, and ending it leaves the original serving.
TEST_F(ControllerTest, ACopiedSdkHostRunsAnSdkOfItsOwn) {
    TestAdSdkSettings s = Quick();
    s.rewardAmount = 3;
    TestAdSdk& sdk = MakeSdk(s);
    TestAdSdkHost* host = TestAdSdkHost::Current();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->Sdk(), &sdk);
    Object& holder = S().CreateObject("holder");
    holder.SetActive(false);
    TestAdSdkHost& copy = S().Instantiate(*host, &holder);
    EXPECT_EQ(copy.Sdk(), nullptr);
    EXPECT_EQ(copy.settings.rewardAmount, 3);
    holder.SetActive(true);
    ASSERT_NE(copy.Sdk(), nullptr);
    EXPECT_NE(copy.Sdk(), &sdk);
    EXPECT_EQ(TestAdSdkHost::Current(), host);
    holder.Destroy();
    Frames(1);
    DirectAdController& c = MakeController(sdk);
    Frames(FramesFor(0.5) + 2);
    EXPECT_TRUE(c.IsRewardedAdReady());
    EXPECT_EQ(TestAdSdkHost::Current(), host);
}

class TestSdkTest : public AdsFixture {};

TEST_F(TestSdkTest, LoadsAnswerOnTheSdksThreadAfterTheirDelayInEngineTime) {
    TestAdSdkSettings s;
    s.loadDelaySeconds = 1.0f;
    TestAdSdk& sdk = MakeSdk(s);
    std::atomic<int> answers{0};
    std::atomic<bool> onMain{false};
    sdk.Load(AdFormat::Interstitial, "u", {}, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
        onMain = OnMainThread();
        if (ad) ++answers;
    });
    Frames(FramesFor(0.8));
    EXPECT_EQ(answers, 0);
    Frames(FramesFor(0.3));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(onMain);
    bool ranOnMain = false;
    sdk.RunOnMainThread([&] { ranOnMain = OnMainThread(); });
    Frames(1);
    EXPECT_TRUE(ranOnMain);
}

TEST_F(TestSdkTest, TheSameSeedGivesTheSameFillsAndAnotherSeedOthers) {
    auto fills = [&](std::uint64_t seed) {
        TestAdSdkSettings s;
        s.fillRate = 0.5f;
        s.loadDelaySeconds = 0;
        s.seed = seed;
        TestAdSdk sdk(s);
        std::string out;
        std::mutex m;
        for (int i = 0; i < 24; ++i)
            sdk.Load(AdFormat::Rewarded, "u", {}, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
                std::lock_guard lock(m);
                out += ad ? 'F' : (e && e->message == "No fill." ? 'n' : '?');
            });
        sdk.Advance(1);
        std::lock_guard lock(m);
        return out;
    };
    const std::string a = fills(3);
    EXPECT_EQ(a.size(), 24u);
    EXPECT_EQ(a, fills(3));
    EXPECT_NE(a, fills(4));
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_NE(a.find('n'), std::string::npos);
}

}  // namespace
}  // namespace Orvane
