// The network handler's state machine: refusals, the show rules by state, the reports, and the two
// network kinds of this system, which never become initialised.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orvane/ads/AdNetworkHandler.h"
#include "orvane/engine/Log.h"

namespace Orvane {
namespace {

using State = AdNetworkHandler::AdState;

// A network binding in miniature: counts what the handler asks of it.
class RecordingHandler : public AdNetworkHandler {
public:
    // One counter per hook, so a test can tell a request that reached the network from one the
    // handler refused. The hooks send no reports back: a test that needs an ad loaded or showing
    // calls the Notify methods itself.
    int loadsI = 0, showsI = 0, loadsR = 0, showsR = 0, loadsB = 0, showsB = 0, hidesB = 0, consentUpdates = 0;
    std::string LogTag() const override { return "Net"; }

protected:
    void DoInitialize() override { isInitialized = true; }
    void DoLoadBannerAd() override { ++loadsB; }
    void DoShowBannerAd() override { ++showsB; }
    void DoHideBannerAd() override { ++hidesB; }
    void DoLoadInterstitialAd() override { ++loadsI; }
    void DoShowInterstitialAd() override { ++showsI; }
    void DoLoadRewardAd() override { ++loadsR; }
    void DoShowRewardAd() override { ++showsR; }
    void ConsentStatusUpdated() override { ++consentUpdates; }
    float DoGetBannerHeightInPixels() override { return 90; }
    MobileAdsSettings::BannerPosition DoGetBannerPosition() override {
        return MobileAdsSettings::BannerPosition::TopLeft;
    }
};

// Mutes the console and captures the log in a sink that is new for each test. Infos() and Errors()
// return the texts of one level in order, so comparing them with a whole list also fails on an
// extra line.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsole(false); }
    void TearDown() override { Log::SetConsole(true); }
    std::vector<std::string> Infos() const { return log.Texts(LogLevel::Info); }
    std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }
    CaptureSink log;
};

// One public request of the handler in table form, so that the same checks can run over all of
// them and over different handler classes.
struct Request {
    const char* name;
    std::function<bool(AdNetworkHandler&)> run;  // the result (true for the requests without one)
    // False for ShowBannerAd and HideBannerAd, whose run yields a constant false. For these two
    // the error line and the counters carry the check, not the result.
    bool hasResult;
    // Switches on only the ad type this request needs; the other two flags are left as they were.
    std::function<void(AdNetworkHandler&)> enable;
    // Both texts are without the "[tag] " prefix, which the tests add, so a row also serves
    // handlers with another LogTag().
    const char* notInitialized;
    const char* notSelected;
};

std::vector<Request> Requests() {
    auto banner = [](AdNetworkHandler& h) { h.bannerAdsEnabled = true; };
    auto inter = [](AdNetworkHandler& h) { h.interstitialAdsEnabled = true; };
    auto reward = [](AdNetworkHandler& h) { h.rewardAdsEnabled = true; };
    return {
        {"LoadBannerAd", [](AdNetworkHandler& h) { return h.LoadBannerAd(); }, true, banner,
         "Cannot show banner, network handler has not been initialized",
         "Cannot show banner, banner ads have not been selected for this ad network"},
        {"ShowBannerAd",
         [](AdNetworkHandler& h) {
             h.ShowBannerAd();
             return false;
         },
         false, banner, "Cannot show banner, network handler has not been initialized",
         "Cannot show banner, banner ads have not been selected for this ad network"},
        {"HideBannerAd",
         [](AdNetworkHandler& h) {
             h.HideBannerAd();
             return false;
         },
         false, banner, "Cannot show/hide banner, network handler has not been initialized",
         "Cannot show/hide banner, banner ads have not been selected for this ad network"},
        {"LoadInterstitialAd", [](AdNetworkHandler& h) { return h.LoadInterstitialAd(); }, true, inter,
         "Cannot pre-load interstitial ad, network handler has not been initialized",
         "Cannot pre-load interstitial ad, interstitial ads have not been selected for this ad network"},
        {"LoadRewardAd", [](AdNetworkHandler& h) { return h.LoadRewardAd(); }, true, reward,
         "Cannot pre-load reward ad, network handler has not been initialized",
         "Cannot pre-load reward ad, reward ads have not been selected for this ad network"},
        {"ShowInterstitialAd", [](AdNetworkHandler& h) { return h.ShowInterstitialAd(); }, true, inter,
         "Cannot show interstitial ad, network handler has not been initialized",
         "Cannot show interstitial ad, interstitial ads have not been selected for this ad network"},
        {"ShowRewardAd", [](AdNetworkHandler& h) { return h.ShowRewardAd(); }, true, reward,
         "Cannot show reward ad, network handler has not been initialized",
         "Cannot show reward ad, reward ads have not been selected for this ad network"},
    };
}

// Takes each request through its three outcomes: refused before Initialize(), refused while its
// type is off, and finally passed on to a hook. A refusal must log exactly one error.
TEST_F(HandlerTest, EveryRequestIsRefusedWhenNotInitialisedThenWhenItsTypeIsNotSelectedThenRuns) {
    for (const Request& r : Requests()) {
        SCOPED_TRACE(r.name);
        RecordingHandler h;
        r.enable(h);  // enabled but not initialised: the first check wins
        log.Clear();
        EXPECT_FALSE(r.run(h));
        EXPECT_EQ(Errors(), std::vector<std::string>{std::string("[Net] ") + r.notInitialized});

        // A second handler, initialised but with no type enabled, so that the selection check is
        // the one that refuses.
        RecordingHandler selected;
        selected.Initialize();
        // Drops anything Initialize() logged; Errors() must hold the refusal alone.
        log.Clear();
        EXPECT_FALSE(r.run(selected));
        EXPECT_EQ(Errors(), std::vector<std::string>{std::string("[Net] ") + r.notSelected});

        r.enable(selected);
        log.Clear();
        const bool result = r.run(selected);
        EXPECT_TRUE(Errors().empty());
        // showsI and showsR are left out because nothing has been loaded. ShowInterstitialAd on
        // this handler gives loadsI = 1 and the rest 0, so the sum is 1, the same as for a request
        // that reaches its own hook.
        const int done = selected.loadsB + selected.showsB + selected.hidesB + selected.loadsI + selected.loadsR;
        // Shows of a full-screen ad with nothing loaded start a load instead.
        EXPECT_EQ(done, 1);
        // rfind with position 0 is a "starts with" test. Only the three loads must return true
        // here; the full-screen shows merely start a load, and their result is checked in the show
        // rule test below.
        if (r.hasResult && std::string(r.name).rfind("Load", 0) == 0) {
            EXPECT_TRUE(result);
        }
    }
}

// Puts one type of the handler into a state through the reports a network would send.
void ToState(AdNetworkHandler& h, bool reward, State state) {
    // The reports set the state directly, with no need to pass through the earlier ones: Shown can
    // follow None. State::None falls to the default, since a new handler is already in it.
    switch (state) {
        case State::Loading: reward ? h.NotifyRewardAdLoading() : h.NotifyInterstitialAdLoading(); break;
        case State::Loaded: reward ? h.NotifyRewardAdLoaded() : h.NotifyInterstitialAdLoaded(); break;
        case State::Showing: reward ? h.NotifyRewardAdShowing() : h.NotifyInterstitialAdShowing(); break;
        case State::Shown: reward ? h.NotifyRewardAdShown() : h.NotifyInterstitialAdShown(); break;
        default: break;
    }
}

TEST_F(HandlerTest, TheShowRuleFollowsTheInterstitialStateAndItsMirrorTheRewardState) {
    struct Row {
        State state;
        bool shows;
        const char* interstitialLine;
        const char* rewardLine;
    };
    const Row rows[] = {
        {State::None, false,
         "Interstitial ad will not show because there is no loaded interstitial ad to show, loading one now",
         "Reward ad will not show because there is no loaded reward ad to show, loading one now"},
        {State::Loading, false,
         "Interstitial ad will not show because there is no loaded interstitial ad to show, the interstitial ad is "
         "currently being loaded",
         "Reward ad will not show because there is no loaded reward ad to show, the reward ad is currently being "
         "loaded"},
        {State::Loaded, true, nullptr, nullptr},
        {State::Showing, false, "Interstitial ad is about to show", "Reward ad is about to show"},
        {State::Shown, false, "Interstitial ad is already showing", "Reward ad is already showing"},
    };
    for (const Row& row : rows) {
        for (bool reward : {false, true}) {
            SCOPED_TRACE(std::string(AdNetworkHandler::AdStateName(row.state)) +
                         (reward ? " reward" : " interstitial"));
            RecordingHandler h;
            h.Initialize();
            h.interstitialAdsEnabled = h.rewardAdsEnabled = true;
            ToState(h, reward, row.state);
            log.Clear();
            const bool shown = reward ? h.ShowRewardAd() : h.ShowInterstitialAd();
            EXPECT_EQ(shown, row.shows);
            EXPECT_EQ(reward ? h.showsR : h.showsI, row.shows ? 1 : 0);
            // Only a show with nothing loaded starts a load.
            EXPECT_EQ(reward ? h.loadsR : h.loadsI, row.state == State::None ? 1 : 0);
            std::vector<std::string> expected{reward ? "[Net] Showing reward ad" : "[Net] Showing interstitial ad"};
            if (const char* line = reward ? row.rewardLine : row.interstitialLine)
                expected.push_back(std::string("[Net] ") + line);
            EXPECT_EQ(Infos(), expected);
        }
    }
}

// Covers both states that count as being on screen: the first half blocks with Shown, the second
// with Showing and the types swapped.
TEST_F(HandlerTest, AShowIsRefusedWhileTheOtherFullScreenTypeIsOnScreen) {
    RecordingHandler h;
    h.Initialize();
    h.interstitialAdsEnabled = h.rewardAdsEnabled = true;
    // The requested ad is loaded, so it would show if the other type did not block it.
    h.NotifyInterstitialAdLoaded();
    h.NotifyRewardAdShown();
    log.Clear();
    EXPECT_FALSE(h.ShowInterstitialAd());
    EXPECT_EQ(h.showsI, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Net] Interstitial ad will not show because the reward ad is showing"));

    RecordingHandler g;
    g.Initialize();
    g.interstitialAdsEnabled = g.rewardAdsEnabled = true;
    g.NotifyRewardAdLoaded();
    g.NotifyInterstitialAdShowing();
    log.Clear();
    EXPECT_FALSE(g.ShowRewardAd());
    EXPECT_EQ(g.showsR, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Net] Reward ad will not show because the interstitial ad is showing"));
}

TEST_F(HandlerTest, ALoadIsAcceptedOnlyInNone) {
    RecordingHandler h;
    h.Initialize();
    h.interstitialAdsEnabled = h.rewardAdsEnabled = true;
    EXPECT_TRUE(h.LoadInterstitialAd());
    h.NotifyInterstitialAdLoaded();
    h.NotifyRewardAdShowing();
    log.Clear();
    EXPECT_FALSE(h.LoadInterstitialAd());
    EXPECT_FALSE(h.LoadRewardAd());
    EXPECT_EQ(h.loadsI, 1);
    EXPECT_EQ(h.loadsR, 0);
    EXPECT_EQ(Infos(),
              (std::vector<std::string>{
                  "[Net] Interstitial ad will not be pre-loaded because the AdState is not None, AdState: Loaded",
                  "[Net] Reward ad will not be pre-loaded because the AdState is not None, AdState: Showing"}));
}

TEST_F(HandlerTest, ReportsLogChangeTheStateAndRaiseTheirEvent) {
    RecordingHandler h;
    int raised = 0;
    for (AdEvent* e : {&h.OnBannerAdLoading, &h.OnBannerAdLoaded, &h.OnBannerAdFailedToLoad, &h.OnBannerAdShown,
                       &h.OnBannerAdHidden, &h.OnInterstitialAdLoading, &h.OnInterstitialAdLoaded,
                       &h.OnInterstitialAdFailedToLoad, &h.OnInterstitialAdShowing, &h.OnInterstitialAdShown,
                       &h.OnInterstitialAdClosed, &h.OnRewardAdLoading, &h.OnRewardAdLoaded, &h.OnRewardAdFailedToLoad,
                       &h.OnRewardAdShowing, &h.OnRewardAdShown, &h.OnRewardAdClosed})
        e->Add([&] { ++raised; });
    std::vector<std::pair<std::string, double>> granted;
    h.OnRewardAdGranted.Add([&](const std::string& id, double amount) { granted.emplace_back(id, amount); });

    struct Step {
        std::function<void()> report;
        LogLevel level;
        const char* line;
        State interstitial, reward;
    };
    const std::vector<Step> steps = {
        {[&] { h.NotifyBannerAdLoading(); }, LogLevel::Info, "Banner Ad loading", State::None, State::None},
        {[&] { h.NotifyBannerAdLoaded(); }, LogLevel::Info, "Banner Ad loaded", State::None, State::None},
        {[&] { h.NotifyBannerAdFailedToLoad(""); }, LogLevel::Error, "Banner Ad failed to load", State::None,
         State::None},
        {[&] { h.NotifyBannerAdShown(); }, LogLevel::Info, "Banner Ad shown", State::None, State::None},
        {[&] { h.NotifyBannerAdHidden(); }, LogLevel::Info, "Banner Ad hidden", State::None, State::None},
        {[&] { h.NotifyInterstitialAdLoading(); }, LogLevel::Info, "Interstitial Ad loading", State::Loading,
         State::None},
        {[&] { h.NotifyInterstitialAdFailedToLoad("no fill"); }, LogLevel::Error,
         "Interstitial Ad failed to load, error: no fill", State::None, State::None},
        {[&] { h.NotifyInterstitialAdLoaded(); }, LogLevel::Info, "Interstitial Ad loaded", State::Loaded, State::None},
        {[&] { h.NotifyInterstitialAdShowing(); }, LogLevel::Info, "Interstitial Ad showing", State::Showing,
         State::None},
        {[&] { h.NotifyInterstitialAdShown(); }, LogLevel::Info, "Interstitial Ad shown", State::Shown, State::None},
        {[&] { h.NotifyInterstitialAdClosed(); }, LogLevel::Info, "Interstitial Ad closed", State::None, State::None},
        {[&] { h.NotifyRewardAdLoading(); }, LogLevel::Info, "Reward Ad loading", State::None, State::Loading},
        {[&] { h.NotifyRewardAdFailedToLoad(""); }, LogLevel::Error, "Reward Ad failed to load", State::None,
         State::None},
        {[&] { h.NotifyRewardAdLoaded(); }, LogLevel::Info, "Reward Ad loaded", State::None, State::Loaded},
        // Closed while merely loaded: the loaded ad stays.
        {[&] { h.NotifyRewardAdClosed(); }, LogLevel::Info, "Reward Ad closed", State::None, State::Loaded},
        {[&] { h.NotifyRewardAdShowing(); }, LogLevel::Info, "Reward Ad showing", State::None, State::Showing},
        {[&] { h.NotifyRewardAdShown(); }, LogLevel::Info, "Reward Ad shown", State::None, State::Shown},
        {[&] { h.NotifyRewardAdGranted("coins", 2.5); }, LogLevel::Info,
         "Reward Ad reward granted, rewardId: coins, rewardAmount: 2.5", State::None, State::Shown},
        {[&] { h.NotifyRewardAdClosed(); }, LogLevel::Info, "Reward Ad closed", State::None, State::None},
    };
    int expectedRaised = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        log.Clear();
        s.report();
        if (std::string(s.line).rfind("Reward Ad reward granted", 0) != 0) ++expectedRaised;
        EXPECT_EQ(log.Texts(s.level), std::vector<std::string>{std::string("[Net] ") + s.line});
        EXPECT_EQ(h.InterstitialAdState(), s.interstitial);
        EXPECT_EQ(h.RewardAdState(), s.reward);
        EXPECT_EQ(h.BannerAdState(), State::None);
        EXPECT_EQ(raised, expectedRaised);
    }
    EXPECT_EQ(granted, (std::vector<std::pair<std::string, double>>{{"coins", 2.5}}));
}

TEST_F(HandlerTest, ConsentReachesTheNetworkOnlyWhenItChangesOnAnInitialisedHandler) {
    RecordingHandler h;
    h.SetConsentStatus(ConsentType::Personalized);
    // Before Initialize() the status is stored but not passed on.
    EXPECT_EQ(h.consentStatus, ConsentType::Personalized);
    EXPECT_EQ(h.consentUpdates, 0);
    h.Initialize();
    // The handler is initialised now, but the value equals the stored one, so the network hears
    // nothing. The count of 0 also shows that Initialize() did not send the earlier status through
    // ConsentStatusUpdated().
    h.SetConsentStatus(ConsentType::Personalized);
    EXPECT_EQ(h.consentUpdates, 0);
    h.SetConsentStatus(ConsentType::NonPersonalized);
    EXPECT_EQ(h.consentUpdates, 1);
    EXPECT_EQ(h.GetBannerHeightInPixels(), 90);
    EXPECT_EQ(h.GetBannerPosition(), MobileAdsSettings::BannerPosition::TopLeft);
    // Never initialised, so the getter answers 0 although the hook would give 90.
    RecordingHandler off;
    EXPECT_EQ(off.GetBannerHeightInPixels(), 0);
}

TEST_F(HandlerTest, TheHandlersOfThisSystemSayTheyAreNotSetUpAndRefuseEverything) {
    MobileAdsSettings settings;
    // Both platform configs get the same values, so the test does not depend on which one the
    // handler reads. Even with an app id set, the main handler must say it is not set up.
    settings.mainNetworkConfig.androidConfig.appId = "app-1";
    settings.mainNetworkConfig.iosConfig.appId = "app-1";
    settings.mainNetworkConfig.androidConfig.bannerPosition = settings.mainNetworkConfig.iosConfig.bannerPosition =
        MobileAdsSettings::BannerPosition::TopRight;
    MainAdNetworkHandler main(settings);
    SecondAdNetworkHandler second(settings);
    for (AdNetworkHandler* h : std::initializer_list<AdNetworkHandler*>{&main, &second}) {
        SCOPED_TRACE(h->LogTag());
        // With each type enabled, a refusal can only come from the missing initialisation.
        h->bannerAdsEnabled = h->interstitialAdsEnabled = h->rewardAdsEnabled = true;
        log.Clear();
        h->Initialize();
        EXPECT_FALSE(h->isInitialized);
        // An ASSERT, because the next lines index the first error.
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("has not been set up in the ads settings"), std::string::npos);
        EXPECT_EQ(Errors()[0].rfind("[" + h->LogTag() + "] ", 0), 0u);
        for (const Request& r : Requests()) {
            log.Clear();
            EXPECT_FALSE(r.run(*h));
            EXPECT_EQ(Errors(), std::vector<std::string>{"[" + h->LogTag() + "] " + r.notInitialized});
        }
        // The refused requests above must not have moved any state.
        EXPECT_EQ(h->InterstitialAdState(), State::None);
        EXPECT_EQ(h->RewardAdState(), State::None);
        EXPECT_EQ(h->BannerAdState(), State::None);
        EXPECT_EQ(h->GetBannerHeightInPixels(), 0);
    }
    EXPECT_EQ(main.LogTag(), "AdMob");
    EXPECT_NE(log.Lines().size(), 0u);
    EXPECT_EQ(main.GetBannerPosition(), MobileAdsSettings::BannerPosition::TopRight);
    // The second handler stays at Bottom although both main configs say TopRight: it does not take
    // its position from the main network's settings.
    EXPECT_EQ(second.GetBannerPosition(), MobileAdsSettings::BannerPosition::Bottom);
}

// The second network's banner is 50 dp: dpi * 50 / 160, halves to even.
class OpenSecond : public SecondAdNetworkHandler {
public:
    using SecondAdNetworkHandler::SecondAdNetworkHandler;
    // Calls the hook directly, since GetBannerHeightInPixels() would give 0 on a handler that
    // never becomes initialised.
    float Height() { return DoGetBannerHeightInPixels(); }
};

TEST(SecondNetwork, BannerHeightRoundsHalvesToEven) {
    // 168 dpi gives 52.5 and must become 52, where rounding halves up would give 53; 184 gives
    // 57.5 and must become 58, where truncating would give 57. 163.2 gives 51 and covers a
    // fractional dpi.
    const std::pair<float, float> cases[] = {{160, 50}, {168, 52}, {184, 58}, {176, 55}, {480, 150}, {163.2f, 51}};
    for (auto [dpi, pixels] : cases) {
        OpenSecond h(MobileAdsSettings{}, dpi);
        EXPECT_EQ(h.Height(), pixels) << dpi;
    }
}

}  // namespace
}  // namespace Orvane
