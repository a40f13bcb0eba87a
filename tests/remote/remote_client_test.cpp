// The remote rewards client against a loopback service started by each test: the lookup, the grant
// with its notification, record update and notice, interstitial counts, and the ways the service
// can fail without the game noticing.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AdsTestSupport.h"
#include "FakeService.h"
#include "TempPath.h"
#include "orvane/ads/DirectAdController.h"
#include "orvane/ads/TestAdSdk.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Web.h"
#include "orvane/remote/APIIntergration.h"

namespace Orvane {
namespace {

using namespace std::chrono_literals;
using RemoteTest::FakeService;
using RemoteTest::Seen;
using TestSupport::TempFolder;

constexpr const char* kToken = "Zq8Xv3Lm0Pw7Rt2Yb9Nc4Kd6Hs1Gf5Ja3Ue8Wi0O";
constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";
constexpr const char* kRecord =
    R"({"coinCount":20,"GameIdentifier":3,"FCMToken":"t","lastSeen":"kept by the service"})";

class RemoteClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.Running());
        service.SetLookup(200, kRecord);
    }
    // The quit state belongs to App and not to one engine, so it is cleared here as well as before
    // each new engine.
    void TearDown() override {
        engine.reset();
        App::ResetQuit();
    }

    // A fresh engine on a data folder whose device id is the given one, and a direct ad controller
    // without an SDK, whose interstitial event the test raises (`sdk`: the test SDK drives it).
    void StartEngine(const std::string& deviceId = kDeviceId, bool withTestSdk = false) {
        // The old engine goes before its data folder is replaced, since it may still use files
        // there.
        engine.reset();
        folder = std::make_unique<TempFolder>();
        // The id has to be in the folder before the engine starts, so that the client looks up
        // this id and not one made for a new folder.
        ASSERT_TRUE(Files::ReplaceAtomically(*folder / "device_id", deviceId));
        App::ResetQuit();
        EngineOptions o;
        o.headless = true;
        o.dataDir = folder->Path();
        engine = std::make_unique<Engine>(o);
        IAdsSdk* sdk = nullptr;
        if (withTestSdk) {
            Object& host = engine->GetScene().CreateObject("TestAdSdk");
            // The object stays inactive until its settings are in, so the component does not start
            // up with the defaults. The controller and the client are built the same way.
            host.SetActive(false);
            auto& h = host.AddComponent<TestAdSdkHost>();
            h.settings.initializeDelaySeconds = 0;
            h.settings.loadDelaySeconds = 0.1f;
            host.SetActive(true);
            h.Sdk()->SetPresenter(&presenter);
            sdk = h.Sdk();
        }
        Object& o2 = engine->GetScene().CreateObject("DirectAdController");
        o2.SetActive(false);
        ads = &o2.AddComponent<DirectAdController>();
        // Without the test SDK this is null and no ad is ever loaded; the interstitial event then
        // comes from ShowInterstitial.
        ads->sdk = sdk;
        ads->settings.interstitialAdUnitId = "test/interstitial";
        o2.SetActive(true);
    }

    // The client as the game scene makes it, pointed at the fake service, with its notice.
    APIIntergration& MakeClient(const std::function<void(APIIntergration&)>& configure = {}) {
        Scene& s = engine->GetScene();
        Object& root = s.CreateObject("remote_rewards");
        root.SetActive(false);
        Object& panel = s.CreateObject("notice", &root);
        panel.AddComponent<CanvasGroup>();
        Text& text = panel.AddComponent<Text>();
        // The panel starts hidden, so ActiveSelf turning true is the sign that a notice was shown.
        panel.SetActive(false);
        auto& c = root.AddComponent<APIIntergration>();
        c.APIURL = service.Url("/");
        c.auth = kToken;
        c.notificationURL = service.Url("/sendNotification");
        c.popupPanel = &panel;
        c.cointext = &text;
        // Runs after the working settings and before activation, so a test can replace or blank
        // any of them and the client starts with the result.
        if (configure) configure(c);
        root.SetActive(true);
        return c;
    }

    // Frames of 1/60 s of game time, each followed by a millisecond of real time for the server.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Step();
            std::this_thread::sleep_for(1ms);
        }
    }
    // Rounds up to whole frames, so at least the time asked for passes; 0.25 s is 15 frames.
    void GameSeconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60))); }
    // Steps until the condition holds; false after 20 s of real time.
    bool Until(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        // The condition is tested before the first step, so one that already holds costs no frame.
        // A caller waiting for something to end must first make sure that it has begun.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1);
        }
        return true;
    }
    // Steps until the lookup has been asked and answered.
    bool LookedUp() {
        // Both halves are needed: nothing is in flight before the lookup starts either, and a
        // request the server has seen may not have been answered yet.
        return Until([&] { return !service.RequestsTo("/Users/", "GET").empty() && engine->Web().InFlight() == 0; });
    }
    std::vector<Seen> Updates() const { return service.RequestsTo("/Users/", "PATCH"); }
    std::vector<Seen> Notifications() const { return service.RequestsTo("/sendNotification", "PATCH"); }
    // The line after "Result", once the notification has come back.
    std::string NotificationResult() const {
        // The client logs "Result" and the outcome as two Info lines in a row. Comparing i + 1
        // with the size keeps an empty log from wrapping below zero. An empty return value means
        // the notification is still under way.
        auto lines = log.Texts(LogLevel::Info);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == "Result") return lines[i + 1];
        return {};
    }
    // Targets are compared as they were sent, so a caller passes the id already percent-encoded.
    std::string UserTarget(const std::string& encodedId = kDeviceId) const {
        return "/Users/" + encodedId + ".json?auth=" + kToken;
    }
    void ExpectTokenInNoLogLine() const {
        for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    }

    // Raises the controller's event directly, as if an interstitial had just come up, with no ad
    // or SDK behind it.
    void ShowInterstitial() { ads->OnInterstitialAdShowed.Invoke(); }

    FakeService service;
    CaptureSink log;
    AdsTest::FakePresenter presenter;
    std::unique_ptr<TempFolder> folder;
    // Declared after the service, the log, the presenter and the folder, so that reverse
    // destruction takes the engine down before the things it uses.
    std::unique_ptr<Engine> engine;
    DirectAdController* ads = nullptr;
};

TEST_F(RemoteClient, AFoundRecordAndOneCompletedLevelNotifyUpdateAndShowTheNotice) {
    StartEngine();
    APIIntergration& client = MakeClient();
    ASSERT_TRUE(LookedUp());
    ASSERT_TRUE(client.userFound);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "User Found"));
    const Seen lookup = service.RequestsTo("/Users/", "GET").front();
    EXPECT_EQ(lookup.target, UserTarget());
    EXPECT_EQ(lookup.contentType, "");
    EXPECT_EQ(client.user.coinCount, 20);
    EXPECT_EQ(client.user.GameIdentifier, 3);
    EXPECT_EQ(client.user.FCMToken, "t");

    client.AddCoin();
    Frames(6);  // 0.1 s: the grant waits 0.2 s
    EXPECT_TRUE(Notifications().empty());
    EXPECT_TRUE(Updates().empty());
    // The notice appears in the frame the grant is made.
    ASSERT_TRUE(Until([&] { return client.popupPanel->ActiveSelf(); }));
    CanvasGroup* group = client.popupPanel->GetComponent<CanvasGroup>();
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(client.cointext->GetText(), "You Got 5 Coins.\nTotal 25 Coins");
    EXPECT_NE(client.popupCoroutine, 0u);
    EXPECT_EQ(client.user.coinCount, 25);
    EXPECT_EQ(client.rewardCoin, 5);
    // Held for 1.5 s, then faded out over one second and hidden.
    GameSeconds(1.2);
    EXPECT_EQ(group->alpha, 1.f);
    GameSeconds(0.8);
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 0.8f);
    EXPECT_TRUE(client.popupPanel->ActiveSelf());
    GameSeconds(0.8);
    EXPECT_FALSE(client.popupPanel->ActiveSelf());
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_EQ(client.popupCoroutine, 0u);

    ASSERT_TRUE(
        Until([&] { return Notifications().size() == 1 && Updates().size() == 1 && NotificationResult() != ""; }));
    const Seen notification = Notifications().front();
    EXPECT_EQ(notification.target, "/sendNotification");
    EXPECT_EQ(notification.contentType, "application/json");
    EXPECT_EQ(notification.body, R"({"fcmID":"t","totalCoin":"25","incCoin":"5"})");
    const Seen update = Updates().front();
    EXPECT_EQ(update.target, UserTarget());
    EXPECT_EQ(update.contentType, "application/json");
    EXPECT_EQ(update.body, R"({"coinCount":25,"GameIdentifier":3,"FCMToken":"t"})");
    EXPECT_EQ(NotificationResult(), "Success");
    // Each grant is one notification and one update: nothing is sent again.
    EXPECT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Updates().size(), 1u);
    ExpectTokenInNoLogLine();
}

TEST_F(RemoteClient, ANullRecordMakesCompletionsAndInterstitialsChangeNothing) {
    service.SetLookup(200, "null");
    StartEngine();
    APIIntergration& client = MakeClient();
    ASSERT_TRUE(LookedUp());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "User Not Found"));
    EXPECT_FALSE(client.userFound);
    ShowInterstitial();
    client.AddCoin();
    // A grant with its own amount is dropped just like the default one when no record was found.
    client.AddCoin(40);
    GameSeconds(1);
    EXPECT_EQ(service.Requests().size(), 1u);  // the lookup only
    EXPECT_FALSE(client.popupPanel->ActiveSelf());
    EXPECT_EQ(client.user.GameIdentifier, 0);
}

// A refusing port: bound, never listening.
class RefusingPort {
public:
    // Binds to port 0 of a zeroed address, so the system picks a free port, and getsockname tells
    // which. Holding the port bound keeps other programs from taking it, and as nothing listens on
    // it, a connection is refused.
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(RemoteClient, AFailedOrUnreadableLookupLeavesTheClientOffAndTheGameUntouched) {
    struct Case {
        const char* what;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"wrong token", 401, R"({"error":"Permission denied"})"},
        {"server error", 500, "internal error"},
        {"an error page answered 200", 200, "<html><body>Service unavailable</body></html>"},
        {"a list", 200, "[1,2]"},
        {"an empty answer", 200, ""},
        {"a cut-off record", 200, R"({"coinCount":20,"GameIdent)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.SetLookup(c.status, c.body);
        StartEngine();
        const std::size_t before = service.Requests().size();
        APIIntergration& client = MakeClient();
        ASSERT_TRUE(Until([&] { return service.Requests().size() == before + 1 && engine->Web().InFlight() == 0; }));
        EXPECT_FALSE(client.userFound);
        ShowInterstitial();
        client.AddCoin();
        GameSeconds(0.5);
        EXPECT_EQ(service.Requests().size(), before + 1);
        EXPECT_FALSE(client.popupPanel->ActiveSelf());
        EXPECT_FALSE(log.Contains(LogLevel::Info, "User Found"));
    }
    {
        SCOPED_TRACE("refused connection");
        RefusingPort nobody;
        StartEngine();
        APIIntergration& client = MakeClient([&](APIIntergration& c) { c.APIURL = nobody.Url(); });
        Frames(1);
        ASSERT_TRUE(Until([&] { return engine->Web().InFlight() == 0; }));
        EXPECT_FALSE(client.userFound);
        client.AddCoin();
        GameSeconds(0.5);
        EXPECT_TRUE(Notifications().empty());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[WebClient] user lookup failed: ProtocolError (HTTP 401)"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[APIIntergration] The answer to the user lookup is not a user record; grants are off"));
    ExpectTokenInNoLogLine();
}

TEST_F(RemoteClient, ALookupAnswerLargerThanARecordIsRefusedUnreadWhileFramesGoOn) {
    // A real record with 80,000 keys more (0.9 MB): read on the frame, it held the game for seconds.
    std::string huge = R"({"coinCount":20,"GameIdentifier":3,"FCMToken":"t")";
    for (int i = 0; i < 80000; ++i) huge += ",\"extra" + std::to_string(i) + "\":0";
    huge += "}";
    ASSERT_GT(huge.size(), 900000u);
    service.SetLookup(200, huge);
    StartEngine();
    APIIntergration& client = MakeClient();
    double slowestFrame = 0;
    ASSERT_TRUE(Until([&] {
        const auto before = std::chrono::steady_clock::now();
        const bool done = !service.RequestsTo("/Users/", "GET").empty() && engine->Web().InFlight() == 0;
        if (!done) {
            engine->Step();
            slowestFrame = std::max(slowestFrame,
                                    std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        }
        return done;
    }));
    EXPECT_LT(slowestFrame, 1.0) << "a frame read the answer";
    EXPECT_FALSE(client.userFound);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[APIIntergration] The answer to the user lookup (" + std::to_string(huge.size()) +
                                 " bytes) is larger than a user record can be (at most 65536); grants are off"));
    client.AddCoin();
    GameSeconds(0.5);
    EXPECT_TRUE(Updates().empty());

    // One just within the bound is still a record.
    std::string padded = R"({"coinCount":20,"GameIdentifier":3,"FCMToken":")";
    padded += std::string(APIIntergration::kMaxUserRecordBytes - padded.size() - 2, 't') + "\"}";
    ASSERT_EQ(padded.size(), APIIntergration::kMaxUserRecordBytes);
    service.SetLookup(200, padded);
    StartEngine();
    APIIntergration& second = MakeClient();
    ASSERT_TRUE(
        Until([&] { return service.RequestsTo("/Users/", "GET").size() == 2 && engine->Web().InFlight() == 0; }));
    EXPECT_TRUE(second.userFound);
    EXPECT_EQ(second.user.coinCount, 20);
}

TEST_F(RemoteClient, TwoInterstitialsShownByTheControllerAreCountedInTheNextUpdate) {
    StartEngine(kDeviceId, true);
    APIIntergration& client = MakeClient();
    ShowInterstitial();  // before the record is known: dropped
    ASSERT_TRUE(LookedUp());
    ASSERT_TRUE(client.userFound);
    for (int shown = 1; shown <= 2; ++shown) {
        SCOPED_TRACE(shown);
        // An ad is shown once, so the second round has to wait until the controller has another
        // one loaded.
        ASSERT_TRUE(Until([&] { return ads->interstitialAd && ads->interstitialAd->CanShowAd(); }));
        ads->ShowInterstitialAd();
        ASSERT_TRUE(Until([&] { return presenter.onScreen; }));
        // The record came with 3, so the two ads make it 4 and then 5. The count goes up when the
        // ad is shown, before it is closed.
        EXPECT_EQ(client.user.GameIdentifier, 3 + shown);
        presenter.Close();
        ASSERT_TRUE(Until([&] { return !presenter.onScreen; }));
    }
    EXPECT_TRUE(Updates().empty());  // counting alone sends nothing
    client.AddCoin();
    ASSERT_TRUE(Until([&] { return Updates().size() == 1; }));
    // The five interstitials travel with the next grant's update, which is the only time the count
    // is sent.
    EXPECT_EQ(Updates().front().body, R"({"coinCount":25,"GameIdentifier":5,"FCMToken":"t"})");
}

TEST_F(RemoteClient, ASecondCompletionDuringTheFadeRestartsTheNoticeWithTheNewTotals) {
    StartEngine();
    APIIntergration& client = MakeClient();
    ASSERT_TRUE(LookedUp());
    client.AddCoin();
    ASSERT_TRUE(Until([&] { return client.popupPanel->ActiveSelf(); }));
    CanvasGroup* group = client.popupPanel->GetComponent<CanvasGroup>();
    GameSeconds(1.9);  // 0.4 s into the fade
    ASSERT_LT(group->alpha, 0.9f);
    ASSERT_GT(group->alpha, 0.f);
    // Kept to show that the second grant starts a new routine instead of letting the first one run
    // on.
    const RoutineId first = client.popupCoroutine;

    client.AddCoin();
    // Covers the 0.2 s the grant waits, so the second notice has just begun and alpha is back at 1
    // from the middle of the fade.
    GameSeconds(0.25);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(client.cointext->GetText(), "You Got 5 Coins.\nTotal 30 Coins");
    EXPECT_NE(client.popupCoroutine, first);
    // The first notice would have ended by now; the second holds on.
    GameSeconds(1.0);
    EXPECT_TRUE(client.popupPanel->ActiveSelf());
    EXPECT_EQ(group->alpha, 1.f);
    // Counted from the first notice, the second began at about 2.1 s, so it holds until 3.6 s and
    // is gone at 4.6 s. This step goes from about 3.15 s to 4.85 s.
    GameSeconds(1.7);
    EXPECT_FALSE(client.popupPanel->ActiveSelf());
    EXPECT_EQ(client.popupCoroutine, 0u);

    ASSERT_TRUE(Until([&] { return Updates().size() == 2 && Notifications().size() == 2; }));
    EXPECT_EQ(Notifications()[1].body, R"({"fcmID":"t","totalCoin":"30","incCoin":"5"})");
    // The two updates may arrive in either order; each carries the total of its grant.
    std::vector<std::string> bodies = {Updates()[0].body, Updates()[1].body};
    // The bodies differ only in the coin count, and both counts have two digits, so sorting them
    // as text puts 25 before 30.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies[0], R"({"coinCount":25,"GameIdentifier":3,"FCMToken":"t"})");
    EXPECT_EQ(bodies[1], R"({"coinCount":30,"GameIdentifier":3,"FCMToken":"t"})");
}

TEST_F(RemoteClient, AHangingNotificationEndsAtItsLimitWhileFramesAndTheUpdateGoOn) {
    service.HoldNotifications();
    StartEngine();
    // Shortened: the test need not wait the real five seconds.
    APIIntergration& client = MakeClient([](APIIntergration& c) { c.notificationLimit = 0.6; });
    ASSERT_TRUE(LookedUp());
    client.AddCoin();
    ASSERT_TRUE(Until([&] { return Notifications().size() == 1; }));
    const auto sent = std::chrono::steady_clock::now();
    // The update does not wait for the notification.
    ASSERT_TRUE(Until([&] { return Updates().size() == 1 && !client.popupPanel->ActiveSelf(); }));
    EXPECT_EQ(NotificationResult(), "");
    double slowestFrame = 0;
    const auto end = sent + 20s;
    while (NotificationResult().empty() && std::chrono::steady_clock::now() < end) {
        const auto before = std::chrono::steady_clock::now();
        engine->Step();
        slowestFrame =
            std::max(slowestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        std::this_thread::sleep_for(1ms);
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_EQ(NotificationResult(), "ConnectionError");
    EXPECT_GE(waited, client.notificationLimit - 0.1);
    EXPECT_LT(slowestFrame, 1.0) << "a frame waited on the network";
    EXPECT_EQ(Notifications().size(), 1u);  // not retried
    ExpectTokenInNoLogLine();
}

TEST_F(RemoteClient, WithoutUsableSettingsTheClientSendsNothingAndSaysWhyOnce) {
    struct Case {
        const char* what;
        std::function<void(APIIntergration&)> configure;
        LogLevel level;
        const char* line;
    };
    const std::string off = "[APIIntergration] Remote rewards are off: ";
    const Case cases[] = {
        {"nothing set", [](APIIntergration& c) { c.APIURL = c.auth = c.notificationURL = ""; }, LogLevel::Info,
         "no database address, token or notification address is set"},
        {"no notification address", [](APIIntergration& c) { c.notificationURL = ""; }, LogLevel::Info,
         "no database address, token or notification address is set"},
        {"a token that would change the query", [](APIIntergration& c) { c.auth = "abc&print=pretty"; },
         LogLevel::Warning, "the database token must be letters and digits"},
        {"plain http to another host", [](APIIntergration& c) { c.APIURL = "http://rewards.example.com/"; },
         LogLevel::Warning,
         "database address: an http:// address would send the token in the clear; only a loopback address may use it"},
        {"a notification address of another scheme",
         [](APIIntergration& c) { c.notificationURL = "ftp://127.0.0.1/sendNotification"; }, LogLevel::Warning,
         "notification address: the address must be https://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        StartEngine();
        const std::size_t before = service.Requests().size();
        APIIntergration& client = MakeClient(c.configure);
        Frames(3);
        EXPECT_FALSE(client.Usable());
        client.CheckUser();
        client.CheckUser();
        client.userFound = true;  // even so, with no record read
        client.AddCoin();
        GameSeconds(0.5);
        EXPECT_EQ(service.Requests().size(), before);
        EXPECT_EQ(engine->Web().InFlight(), 0u);
        std::size_t lines = 0;
        for (const LogLine& l : log.Lines()) lines += l.text.rfind(off, 0) == 0;
        EXPECT_EQ(lines, 1u);
        EXPECT_EQ(log.Count(c.level, off + c.line), 1u);
        ExpectTokenInNoLogLine();
    }
}

TEST_F(RemoteClient, TheDeviceIdIsOnePercentEncodedPathSegment) {
    // Holds the characters that would change the request if sent as they are: a slash splits the
    // path, ? and # end it, and &auth= would pass for a second token. The id is 32 characters
    // long, like the ordinary one.
    const std::string id = "a/b?c#d%e f&auth=x+y;z.json~-_.:";
    ASSERT_EQ(id.size(), 32u);
    StartEngine(id);
    MakeClient();
    ASSERT_TRUE(LookedUp());
    const Seen lookup = service.RequestsTo("/Users/", "GET").front();
    EXPECT_EQ(lookup.target, UserTarget("a%2Fb%3Fc%23d%25e%20f%26auth%3Dx%2By%3Bz.json~-_.%3A"));
    // Decoded by the server, the path gives back the id unchanged, so nothing of it slipped into
    // the query.
    EXPECT_EQ(lookup.path, "/Users/" + id + ".json");
}

TEST_F(RemoteClient, ASecondClientDestroysItselfAndTheFirstServesAcrossSceneLoads) {
    StartEngine();
    APIIntergration& first = MakeClient();
    ASSERT_TRUE(LookedUp());
    APIIntergration& second = MakeClient();
    // The second client gives way as soon as it is activated, before a single frame has run, so it
    // has no chance to send a lookup.
    EXPECT_TRUE(second.GetObject().IsDestroyed());
    EXPECT_EQ(APIIntergration::instance, &first);
    EXPECT_TRUE(first.GetObject().KeepsAcrossSceneLoads());

    Engine::RegisterScene("remote-test-next", [](Scene& s) { s.CreateObject("next_scene_root"); });
    ASSERT_TRUE(engine->LoadScene("remote-test-next"));
    Frames(2);
    ASSERT_NE(engine->GetScene().Find("next_scene_root"), nullptr);
    // The same object, not merely one of the same name: the record and the found flag live in it
    // and are not read again, yet the grant below still works.
    ASSERT_EQ(engine->GetScene().Find("remote_rewards"), &first.GetObject());
    EXPECT_EQ(APIIntergration::instance, &first);
    EXPECT_EQ(service.RequestsTo("/Users/", "GET").size(), 1u);  // the destroyed one never looked up
    first.AddCoin();
    ASSERT_TRUE(Until([&] { return Updates().size() == 1; }));
    // The notice stays over the new scene.
    EXPECT_EQ(engine->GetScene().Roots().back(), &first.GetObject());
    // Taken down inside the test to see that the static pointer is cleared with the engine. Left
    // set, it would point at a destroyed client when the next engine makes its own.
    engine.reset();
    EXPECT_EQ(APIIntergration::instance, nullptr);
}

}  // namespace
}  // namespace Orvane
