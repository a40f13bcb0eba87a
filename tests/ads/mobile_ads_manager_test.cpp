// The ads manager: its own instance, the screen hook, the save part, consent and the location
// check (against a loopback server), initialising ads, requests, relays and retries.

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "build with the compile flags of pkg-config cpp-httplib"
#endif
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "AdsTestSupport.h"
#include "orvane/core/Popup.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/Screen.h"

namespace Orvane {
namespace {

using namespace AdsTest;
using State = AdNetworkHandler::AdState;
using Setting = MobileAdsSettings::ConsentSetting;

// The tests run a MobileAdsManager inside the fixture's engine and judge it by its state, its
// handlers and the captured log. Most put shared settings in place with SetShared, wake a manager
// through Make and step frames so that it can initialise ads; calls to a handler's Notify methods
// then play the part of the network's answers. The location tests also run an HTTP server on its
// own thread and wait in real time. This helper gives both platforms the same network for the
// three ad types, so the outcome does not depend on the platform the tests run on, and one handler
// serves the three types.
MobileAdsSettings Enabled(Setting consent = Setting::NotRequired, const std::string& network = "AdMob") {
    MobileAdsSettings s;
    s.adsEnabled = true;
    s.consentSetting = consent;
    s.androidSettings = s.iosSettings = {network, network, network};
    return s;
}

class ManagerTest : public AdsFixture {
protected:
    // A manager on its own root object, woken with the scene's save manager.
    MobileAdsManager& Make(const std::string& name = "MobileAdsManager") {
        // The component is added while its object is inactive, so it wakes at SetActive(true) and
        // not halfway through being set up. A manager that finds a live instance destroys itself
        // during that call: the returned reference may already be marked destroyed and should be
        // read before the next frame.
        Object& o = S().CreateObject(name);
        o.SetActive(false);
        auto& m = o.AddComponent<MobileAdsManager>();
        o.SetActive(true);
        return m;
    }
    SaveManager& Saves() {
        // Made on first use and then remembered. The scene owns the component, so a test that
        // replaces the scene or the engine has to set saves_ to null before it calls this again.
        if (!saves_) saves_ = &S().CreateObject("saves").AddComponent<SaveManager>();
        return *saves_;
    }
    // Frames until the condition holds, in real time too (a server answers on its own thread).
    template <class F>
    bool Wait(F condition) {
        // A steady clock, so a change of the system time cannot shorten or stretch the 20 second
        // limit.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            // When the engine will not step any further, more waiting cannot help; the condition
            // gets one last look.
            if (!engine_->Step()) return condition();
            // Gives the server's and the request's threads time to run instead of spinning through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A condition met by the very last step still counts.
        return condition();
    }
    SaveManager* saves_ = nullptr;
};

TEST_F(ManagerTest, ASecondManagerDestroysItselfAndTheFirstSurvivesASceneChange) {
    MobileAdsSettings::SetShared(Enabled());
    MobileAdsManager& first = Make();
    EXPECT_EQ(MobileAdsManager::Current(), &first);
    EXPECT_TRUE(first.GetObject().KeepsAcrossSceneLoads());
    // The next scene is empty, so a manager found after the load can only be the one that was
    // kept.
    Engine::RegisterScene("ads-next", [](Scene&) {});
    ASSERT_TRUE(engine_->LoadScene("ads-next"));
    Frames(2);
    ASSERT_EQ(MobileAdsManager::Current(), &first);
    // Cleared so that the message checked below must come from the second manager.
    log_.Clear();
    MobileAdsManager& second = Make("second");
    // Checked before a frame is stepped: the second manager is marked destroyed while it wakes,
    // and its object may be gone afterwards.
    EXPECT_TRUE(second.GetObject().IsDestroyed());
    EXPECT_TRUE(log_.Contains(LogLevel::Info,
                              "[MobileAdsManager] There is already an instance of MobileAdsManager in the scene, "
                              "destroying second instance now."));
    Frames(2);
    EXPECT_EQ(MobileAdsManager::Instance(), &first);
    EXPECT_TRUE(first.IsInitialized());
}

TEST_F(ManagerTest, AScreenShownInASceneWithoutAManagerMakesOne) {
    MobileAdsManager::AttachScreenHook();
    Object& o = S().CreateObject("screen");
    auto& screen = o.AddComponent<Screen>();
    // Adding a screen is not enough to make a manager; showing it is.
    EXPECT_EQ(MobileAdsManager::Current(), nullptr);
    screen.Show(false, true);
    MobileAdsManager* made = MobileAdsManager::Current();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject().Name(), "MobileAdsManager");
    EXPECT_TRUE(made->IsInstanceInitialized());
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "[MobileAdsManager] Initializing instance"));
    screen.Hide(false, true);
    // Hiding reaches the same manager, and the count below shows that no further one was made.
    EXPECT_EQ(MobileAdsManager::Current(), made);
    EXPECT_EQ(S().FindComponents<MobileAdsManager>(true).size(), 1u);
}

TEST_F(ManagerTest, TheConsentStatusIsSavedAndReadBack) {
    Saves();
    MobileAdsManager& m = Make();
    m.SetConsentStatus(ConsentType::NonPersonalized);
    // The saved number is the value of the ConsentType, where NonPersonalized is 2. It is not the
    // answer passed to the integer SetConsentStatus, where 0 means non-personalized and 1
    // personalized. Renumbering the enum would change the meaning of existing saves.
    EXPECT_NE(Saves().BuildSaveText().find("\"mobile_ads_manager\":{\"consent_status\":2}"), std::string::npos);
    ASSERT_TRUE(Saves().Save());
    // The old engine goes first, with its scene and managers, so that what is read back can come
    // only from the file.
    engine_.reset();
    EngineOptions o;
    o.headless = true;
    // The same data directory as before, or the new engine would find no save.
    o.dataDir = data_.Path();
    engine_ = std::make_unique<Engine>(o);
    // The remembered save manager went with the old engine; without this Saves() would return a
    // dangling pointer.
    saves_ = nullptr;
    // The save manager has to be there before the manager that reads its consent from it.
    Saves();
    EXPECT_EQ(Make().ConsentStatus(), ConsentType::NonPersonalized);
}

TEST_F(ManagerTest, AfterASceneChangeTheNewSceneSaveManagerWritesTheConsent) {
    Saves();
    MobileAdsManager& m = Make();
    // The old scene's save manager is freed before the new one is made, so the new one may well
    // take its address: it must still be told about the manager.
    Engine::RegisterScene("ads-saves", [](Scene& s) { s.CreateObject("saves").AddComponent<SaveManager>(); });
    ASSERT_TRUE(engine_->LoadScene("ads-saves"));
    // The pointer belongs to the old scene and must not be used again.
    saves_ = nullptr;
    Frames(2);
    // Looked up in the scene and not through Saves(), which would add a second save manager beside
    // the one the scene made.
    SaveManager* next = S().FindComponent<SaveManager>(true);
    ASSERT_NE(next, nullptr);
    // Set after the scene change, so the text below can hold it only if the new save manager asks
    // the surviving manager.
    m.SetConsentStatus(ConsentType::NonPersonalized);
    EXPECT_NE(next->BuildSaveText().find("\"mobile_ads_manager\":{\"consent_status\":2}"), std::string::npos);
}

// A copy of a manager is a new manager with the same settings: not the instance, no handlers, no
// retries, no listeners, consent as yet unknown; woken beside the live one, it destroys itself.
TEST_F(ManagerTest, ACopyTakesTheSettingsOnly) {
    MobileAdsSettings::SetShared(Enabled());
    Saves();
    MobileAdsManager& m = Make();
    // Settings that a copy must take over; the values checked on the copy below are these and not
    // defaults.
    m.retryWaitTime = 7;
    m.showConsentPopup = true;
    m.consentPopupId = "consent";
    m.OnRewardAdLoaded.Add([] {});
    Frames(1);
    ASSERT_TRUE(m.IsInitialized());
    // The show is refused, as this system's handler is not initialised, yet its closed callback is
    // stored. The failure reported next starts a retry. Both give the original state that a copy
    // must not take.
    m.ShowRewardAd([] {}, nullptr);
    m.RewardAdHandler()->NotifyRewardAdFailedToLoad("no fill");
    m.SetConsentStatus(ConsentType::Personalized);
    // The original must really hold a callback, handlers and a pending retry, or finding none on
    // the copy would prove nothing.
    ASSERT_TRUE(m.onRewardAdClosedCallback);
    ASSERT_FALSE(m.networkHandlers.empty());
    ASSERT_NE(m.RewardRetryRoutine(), 0u);

    Object& holder = S().CreateObject("holder");
    // Under an inactive parent the copy does not wake, so its fields can be read before it meets
    // the live instance and destroys itself.
    holder.SetActive(false);
    MobileAdsManager& copy = S().Instantiate(m, &holder);
    EXPECT_EQ(copy.retryWaitTime, 7);
    EXPECT_TRUE(copy.showConsentPopup);
    EXPECT_EQ(copy.consentPopupId, "consent");
    EXPECT_FALSE(copy.IsInstanceInitialized());
    EXPECT_FALSE(copy.IsInitialized());
    EXPECT_TRUE(copy.networkHandlers.empty());
    EXPECT_FALSE(copy.onRewardAdClosedCallback);
    EXPECT_TRUE(copy.OnRewardAdLoaded.Empty());
    EXPECT_EQ(copy.RewardRetryRoutine(), 0u);
    EXPECT_EQ(copy.ConsentStatus(), ConsentType::Unknown);
    log_.Clear();
    holder.SetActive(true);
    EXPECT_TRUE(copy.GetObject().IsDestroyed());
    EXPECT_TRUE(log_.Contains(LogLevel::Info,
                              "[MobileAdsManager] There is already an instance of MobileAdsManager in the scene, "
                              "destroying second instance now."));
    Frames(2);
    EXPECT_EQ(MobileAdsManager::Current(), &m);
    EXPECT_EQ(m.ConsentStatus(), ConsentType::Personalized);
}

TEST_F(ManagerTest, ConsentIsRequiredBySettingAndLocation) {
    MobileAdsManager& m = Make();
    using L = MobileAdsManager::UserLocation;
    // The location matters just for RequireOnlyInEEA, and there Unknown counts as inside: consent
    // is asked for until the user is known to be elsewhere.
    const std::tuple<Setting, L, bool> rows[] = {{Setting::NotRequired, L::InEEA, false},
                                                 {Setting::RequireAll, L::NotInEEA, true},
                                                 {Setting::RequireOnlyInEEA, L::Unknown, true},
                                                 {Setting::RequireOnlyInEEA, L::InEEA, true},
                                                 {Setting::RequireOnlyInEEA, L::NotInEEA, false}};
    for (auto [setting, location, required] : rows) {
        // The manager already exists, so the rows also show that the setting is read from the
        // shared settings at each call and not kept from the time it woke.
        MobileAdsSettings::SetShared(Enabled(setting));
        m.SetUserLocation(location);
        EXPECT_EQ(m.RequireUserConsent(), required) << static_cast<int>(setting) << " " << static_cast<int>(location);
    }
}

TEST_F(ManagerTest, AdsSwitchedOffStayOffAndSaySo) {
    MobileAdsManager& m = Make();
    Frames(2);
    EXPECT_TRUE(
        log_.Contains(LogLevel::Info,
                      "[MobileAdsManager] Ads are not enabled in settings, ads will not be initialized or requested"));
    EXPECT_FALSE(m.IsInitialized());
    EXPECT_FALSE(m.ShowInterstitialAd());
    // Ads that are switched off are a normal state: neither the start nor the refused show writes
    // an error or a warning.
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
}

TEST_F(ManagerTest, MissingConsentShowsThePopupAndAnAnswerInitialisesAds) {
    MobileAdsSettings::SetShared(Enabled(Setting::RequireAll));
    Object& popups = S().CreateObject("popups");
    // Inactive until popupInfos is filled, so the popup manager wakes with its list complete.
    popups.SetActive(false);
    auto& pm = popups.AddComponent<PopupManager>();
    Object& consent = S().CreateObject("consent", &popups);
    pm.popupInfos = {{"consent", &consent.AddComponent<Popup>()}};
    popups.SetActive(true);
    MobileAdsManager& m = Make();
    // Make has already woken the manager, but it looks at consent in a later frame, so the popup
    // can still be set here.
    m.showConsentPopup = true;
    m.consentPopupId = "consent";
    int initialised = 0;
    m.OnInitialized.Add([&] { ++initialised; });
    Frames(2);
    EXPECT_TRUE(log_.Contains(
        LogLevel::Info,
        "[MobileAdsManager] Consent is required and has not been given, ads will not be initialized or requested"));
    ASSERT_EQ(pm.ActivePopups().size(), 1u);
    EXPECT_FALSE(m.IsInitialized());

    log_.Clear();
    // An answer other than 0 or 1 is refused as a whole: one error line, the status stays Unknown
    // and ads stay off.
    m.SetConsentStatus(7);
    EXPECT_EQ(
        log_.Texts(LogLevel::Error),
        std::vector<std::string>{
            "[MobileAdsManager] Invalid constent status: 7. Must be either 0 (non-personalized) or 1 (personalized)"});
    EXPECT_EQ(m.ConsentStatus(), ConsentType::Unknown);
    EXPECT_FALSE(m.IsInitialized());

    m.SetConsentStatus(1);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "[MobileAdsManager] Setting consent status to: Personalized"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "[MobileAdsManager] Consent type is set to: Personalized"));
    // No frame is stepped since the answer: a valid one initialises ads within the call itself.
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_EQ(initialised, 1);
    ASSERT_NE(m.InterstitialAdHandler(), nullptr);
    EXPECT_EQ(m.InterstitialAdHandler()->consentStatus, ConsentType::Personalized);
    // Later answers reach the handlers; ads are not initialised twice.
    m.SetConsentStatus(0);
    EXPECT_EQ(m.InterstitialAdHandler()->consentStatus, ConsentType::NonPersonalized);
    EXPECT_EQ(initialised, 1);
}

TEST_F(ManagerTest, WithThisSystemsHandlersAdsInitialiseButEveryRequestIsRefused) {
    MobileAdsSettings::SetShared(Enabled());
    MobileAdsManager& m = Make();
    int initialised = 0;
    m.OnInitialized.Add([&] { ++initialised; });
    Frames(2);
    // The manager counts as initialised once it has made its handlers. Each handler has a state of
    // its own, and here it is not initialised, which is why the requests below return false.
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_EQ(initialised, 1);
    // Three types on one network share one handler.
    ASSERT_EQ(m.networkHandlers.size(), 1u);
    EXPECT_EQ(m.BannerAdHandler(), m.RewardAdHandler());
    log_.Clear();
    EXPECT_FALSE(m.ShowInterstitialAd());
    // The handler logs the attempt before it checks whether it can carry it out, so a refused show
    // leaves one line at each of the two levels.
    EXPECT_EQ(log_.Texts(LogLevel::Info), std::vector<std::string>{"[AdMob] Showing interstitial ad"});
    EXPECT_EQ(
        log_.Texts(LogLevel::Error),
        std::vector<std::string>{"[AdMob] Cannot show interstitial ad, network handler has not been initialized"});
    EXPECT_FALSE(m.ShowRewardAd());
    EXPECT_EQ(m.InterstitialAdState(), State::None);
    EXPECT_EQ(m.RewardAdState(), State::None);
    EXPECT_EQ(m.BannerAdState(), State::None);
    EXPECT_EQ(m.GetBannerHeightInPixels(), 0);
}

TEST_F(ManagerTest, AnUnknownNetworkLeavesItsTypesWithoutAHandler) {
    MobileAdsSettings s = Enabled();
    // Three cases side by side: "Nowhere" is an id no handler can be made for, "None" turns the
    // type off, and "Backfill" gives a working handler. They are set for both platforms, so the
    // test holds on either.
    s.androidSettings.interstitialNetworkId = s.iosSettings.interstitialNetworkId = "Nowhere";
    s.androidSettings.bannerNetworkId = s.iosSettings.bannerNetworkId = "None";
    s.androidSettings.rewardNetworkId = s.iosSettings.rewardNetworkId = "Backfill";
    MobileAdsSettings::SetShared(s);
    MobileAdsManager& m = Make();
    Frames(2);
    EXPECT_TRUE(log_.Contains(
        LogLevel::Error,
        "[MobileAdsManager] Could not create interstitial AdNetworkHandler: Unknown ad network id: Nowhere"));
    // One network that cannot be made does not hold up the others.
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_EQ(m.InterstitialAdHandler(), nullptr);
    ASSERT_NE(m.RewardAdHandler(), nullptr);
    EXPECT_EQ(m.RewardAdHandler()->LogTag(), MobileAdsSettings::SecondNetworkId);
    log_.Clear();
    EXPECT_FALSE(m.ShowInterstitialAd());
    m.LoadBannerAd();
    // After initialisation a type without a handler gets the same warning, whether its id was
    // unknown or "None".
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"[MobileAdsManager] Interstitial ads are not enabled",
                                        "[MobileAdsManager] Banner ads are not enabled"}));
    // With no banner handler to ask, the position falls back to Bottom.
    EXPECT_EQ(m.GetBannerPosition(), MobileAdsSettings::BannerPosition::Bottom);
}

TEST_F(ManagerTest, RelaysCallTheLastShowsCallbacksThenRaiseTheEvents) {
    MobileAdsSettings::SetShared(Enabled());
    MobileAdsManager& m = Make();
    Frames(1);
    // With Enabled's single network the reward handler is also the interstitial one, so it can
    // send both kinds of notification below.
    AdNetworkHandler& h = *m.RewardAdHandler();
    std::vector<std::string> order;
    m.OnInterstitialAdClosed.Add([&] { order.push_back("closed event"); });
    m.OnRewardAdGranted.Add([&](const std::string& id, double amount) {
        // The cast keeps the text short: to_string of the double would give "10.000000".
        order.push_back("granted event " + id + " " + std::to_string(static_cast<int>(amount)));
    });
    m.OnRewardAdLoaded.Add([&] { order.push_back("loaded event"); });
    // The callbacks are stored even though this system's handler refuses to show, so the
    // notifications below can reach them.
    m.ShowInterstitialAd([&] { order.push_back("finished"); });
    m.ShowRewardAd(nullptr, [&](const std::string&, double) { order.push_back("granted callback"); });
    h.NotifyInterstitialAdClosed();
    h.NotifyInterstitialAdClosed();  // the stored callback is not cleared
    h.NotifyRewardAdGranted("coins", 10);
    h.NotifyRewardAdLoaded();
    // For each notification the stored callback runs before the event. The loaded notification has
    // no callback, just its event.
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "closed event", "finished", "closed event",
                                               "granted callback", "granted event coins 10", "loaded event"}));
}

TEST_F(ManagerTest, AFailedLoadIsRetriedAfterTheWaitAndASecondFailureRestartsIt) {
    MobileAdsSettings::SetShared(Enabled());
    MobileAdsManager& m = Make();
    Frames(1);
    AdNetworkHandler& h = *m.RewardAdHandler();
    // This system's handler refuses to pre-load with this error, so each such line stands for one
    // load that reached it.
    const std::string retried = "[AdMob] Cannot pre-load reward ad, network handler has not been initialized";
    h.NotifyRewardAdFailedToLoad("no fill");
    EXPECT_NE(m.RewardRetryRoutine(), 0u);
    // The failures come at 0 and 2 seconds. At 4 seconds nothing has been retried, and at 5.5
    // there has been one retry. So the wait is longer than 2 seconds and at most about 3.5, and a
    // first wait left running would have ended before the check at 4.
    Frames(FramesFor(2.0));
    h.NotifyRewardAdFailedToLoad("no fill");  // the wait starts again
    Frames(FramesFor(2.0));
    EXPECT_EQ(log_.Count(LogLevel::Error, retried), 0u);
    Frames(FramesFor(1.5));
    EXPECT_EQ(log_.Count(LogLevel::Error, retried), 1u);
    // Zero means that no retry is pending; the routine clears its id when it has run.
    EXPECT_EQ(m.RewardRetryRoutine(), 0u);
    // A retry finds the ad loading meanwhile and does not ask again.
    h.NotifyRewardAdFailedToLoad("");
    // Moves the ad's state to Loading while the retry is still waiting; the 4 seconds that follow
    // outlast the wait.
    h.NotifyRewardAdLoading();
    Frames(FramesFor(4.0));
    EXPECT_EQ(log_.Count(LogLevel::Error, retried), 1u);
    // A load with no retry pending goes straight to the handler.
    m.LoadRewardAd();
    // The state is still Loading, but the handler checks its own initialisation first, so the
    // refusal seen is the error and not this line.
    EXPECT_EQ(log_.Count(LogLevel::Info,
                         "[AdMob] Reward ad will not be pre-loaded because the AdState is not None, AdState: Loading"),
              0u);
    EXPECT_EQ(log_.Count(LogLevel::Error, retried), 2u);
}

// ---------------------------------------------------------------- the location check

class Loopback {
public:
    Loopback() {
        // The lambda reads status and body on a server thread without a lock, so a test should
        // change them only while no request is under way.
        server_.Get("/getconfig/pubvendors", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        // The system picks a free port, and binding before the thread starts means that the port
        // is known when Base() is called. The constructor then waits until the server is running,
        // so an early request is not lost.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Loopback() {
        // The server has to stop before the join, as the thread stays in its listen loop until
        // then. The join cannot be left out: destroying a thread that is still joinable ends the
        // program.
        server_.stop();
        thread_.join();
    }
    // Plain http is accepted for this loopback address; another host needs https, as a later test
    // shows.
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int status = 200;
    std::string body;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port on which nobody listens.
int RefusingPort() {
    // The address starts zeroed, and binding to port 0 lets the system choose a free one.
    // getsockname then tells which. The socket never listens and is closed, so a connection to
    // that port is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is held in network byte order and has to be turned round for use in an address
    // text.
    return ntohs(addr.sin_port);
}

// Lines at one level that contain a text.
std::size_t CountAtLevel(const CaptureSink& log, LogLevel level, const std::string& part) {
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    std::size_t n = 0;
    for (const std::string& line : log.Texts(level))
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

TEST_F(ManagerTest, TheLocationCheckDecidesWhetherConsentIsNeeded) {
    using L = MobileAdsManager::UserLocation;
    Loopback server;
    struct Row {
        int status;
        const char* body;
        L location;
        const char* errorLine;  // none: no error
    };
    // A truth value in a successful response settles the location. The text "false" is no truth
    // value, and the 500 row carries a body that would otherwise be valid, so the status decides
    // before the body is read.
    const Row rows[] = {
        {200, R"({"is_request_in_eea_or_unknown": false})", L::NotInEEA, nullptr},
        {200, R"({"is_request_in_eea_or_unknown": true})", L::InEEA, nullptr},
        {200, R"({"is_request_in_eea_or_unknown": "false"})", L::Unknown,
         "[MobileAdsManager] Could not parse response, invalid or unexpected format"},
        {200, "<html>gateway</html>", L::Unknown,
         "[MobileAdsManager] Could not parse response, invalid or unexpected format"},
        {500, R"({"is_request_in_eea_or_unknown": false})", L::Unknown,
         "[MobileAdsManager] Error when checking users location, error: HTTP 500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        // Set before the manager is made, because its check sends the request soon after it wakes.
        server.status = row.status;
        server.body = row.body;
        MobileAdsSettings s = Enabled(Setting::RequireOnlyInEEA);
        s.consentLocationBaseAddress = server.Base();
        MobileAdsSettings::SetShared(s);
        // Without this the wait below would be satisfied by the location line of the row before.
        log_.Clear();
        MobileAdsManager& m = Make();
        // The location line ends the check, whatever its result, so it serves as the signal that
        // the manager is done.
        ASSERT_TRUE(Wait([&] { return CountContaining(log_, "[MobileAdsManager] User location: ") > 0; }));
        EXPECT_TRUE(log_.Contains(LogLevel::Info,
                                  "[MobileAdsManager] User consent is unknown and the consent setting is \"require "
                                  "only in EEA\", checking is user is in EEA now..."));
        EXPECT_EQ(m.GetUserLocation(), row.location);
        EXPECT_TRUE(log_.Contains(LogLevel::Info, std::string("[MobileAdsManager] User location: ") +
                                                      MobileAdsManager::UserLocationName(row.location)));
        // Only outside the EEA may ads run without an answer.
        EXPECT_EQ(m.IsInitialized(), row.location == L::NotInEEA);
        // A failed check is information: the consent flow goes on without an answer.
        EXPECT_EQ(CountAtLevel(log_, LogLevel::Error, "location"), 0u);
        EXPECT_EQ(CountAtLevel(log_, LogLevel::Error, "Could not parse"), 0u);
        if (row.errorLine) {
            EXPECT_TRUE(log_.Contains(LogLevel::Info, row.errorLine));
        } else {
            EXPECT_EQ(CountContaining(log_, "Error when checking"), 0u);
        }
        // The manager outlives its row otherwise, and the next one made would find it alive and
        // destroy itself.
        m.GetObject().Destroy();
        Frames(1);
    }
}

// The answer alone, as the check reads it: the root object's truth value, or no answer at all.
TEST(LocationAnswer, OnlyATruthValueOfTheRootObjectIsAnAnswer) {
    using L = MobileAdsManager::UserLocation;
    // The key must stand in the root object and hold true or false. A text, 1, null, a nested
    // object, an array as root or a missing closing brace gives no answer, which is kept apart
    // from a location by an empty optional.
    const std::pair<const char*, std::optional<L>> rows[] = {
        {R"({"is_request_in_eea_or_unknown": true})", L::InEEA},
        {R"({"vendors": [1, 2], "is_request_in_eea_or_unknown": false, "version": 3})", L::NotInEEA},
        {R"({"is_request_in_eea_or_unknown": "true"})", std::nullopt},
        {R"({"is_request_in_eea_or_unknown": 1})", std::nullopt},
        {R"({"is_request_in_eea_or_unknown": null})", std::nullopt},
        {R"({"answer": {"is_request_in_eea_or_unknown": true}})", std::nullopt},
        {R"([{"is_request_in_eea_or_unknown": true}])", std::nullopt},
        {R"({"is_request_in_eea_or_unknown": true)", std::nullopt},
        {"<html>gateway</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [body, answer] : rows) {
        SCOPED_TRACE(body);
        EXPECT_EQ(MobileAdsManager::ReadLocationAnswer(body), answer);
    }
}

TEST_F(ManagerTest, ALocationCheckThatCannotConnectOrIsNotPrivateEndsUnknown) {
    // The refused connection is matched by the start of its line, since the reason that follows
    // comes from the network layer. The other two rows are turned down for the address itself and
    // have fixed texts.
    const std::pair<std::string, std::string> rows[] = {
        {"http://127.0.0.1:" + std::to_string(RefusingPort()),
         "[MobileAdsManager] Error when checking users location, error: "},
        // The endpoint sees where the request comes from: never over plain http to another host.
        {"http://consent.example",
         "[MobileAdsManager] Error when checking users location, error: the consent location address must use https"},
        {"", "[MobileAdsManager] Error when checking users location, error: no consent location address is configured"},
    };
    for (const auto& [base, line] : rows) {
        SCOPED_TRACE(base);
        MobileAdsSettings s = Enabled(Setting::RequireOnlyInEEA);
        s.consentLocationBaseAddress = base;
        MobileAdsSettings::SetShared(s);
        log_.Clear();
        MobileAdsManager& m = Make();
        ASSERT_TRUE(Wait([&] { return CountContaining(log_, "[MobileAdsManager] User location: ") > 0; }));
        EXPECT_EQ(m.GetUserLocation(), MobileAdsManager::UserLocation::Unknown);
        // Exactly one error line: a failed check is reported once.
        EXPECT_EQ(CountContaining(log_, line), 1u);
        EXPECT_EQ(CountAtLevel(log_, LogLevel::Error, "location"), 0u);
        // An unknown location needs consent under RequireOnlyInEEA, so a failed check leaves ads
        // off.
        EXPECT_FALSE(m.IsInitialized());
        // Clears the way for the next row's manager, which would destroy itself beside a live one.
        m.GetObject().Destroy();
        Frames(1);
    }
}

}  // namespace
}  // namespace Orvane
