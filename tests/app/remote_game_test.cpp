// The game scene with its remote rewards client against the dev server in this process: the grant
// of a completion comes before the interstitial of the same completion, and both reach the record.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "DevServer.h"
#include "GameScene.h"
#include "TempPath.h"
#include "orvane/ads/DirectAdController.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/remote/APIIntergration.h"

namespace Orvane::Shardfit {
namespace {

using namespace std::chrono_literals;
using TestSupport::TempFolder;

constexpr const char* kDevice = "fedcba9876543210fedcba9876543210";

class RemoteGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
            GTEST_SKIP() << "no shipped catalogue";
        std::string error;
        ASSERT_TRUE(db.Open(folder / "db.json", error)) << error;
        ASSERT_TRUE(db.Create(kDevice, 20, error)) << error;
        server = std::make_unique<DevServer::Server>(db, DevServer::Options{token, false}, nullptr);
        const int port = server->Bind(0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->Listen(); });
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        config.remote.APIURL = base + "/";
        config.remote.auth = token;
        config.remote.notificationURL = base + "/sendNotification";

        ASSERT_TRUE(Files::ReplaceAtomically(folder / "device_id", kDevice));
        App::ResetQuit();
        EngineOptions o;
        o.headless = true;
        o.dataDir = folder.Path();
        o.assetsDir = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
        engine = std::make_unique<Engine>(o);
    }
    void TearDown() override {
        engine.reset();
        App::ResetQuit();
        if (server) server->Stop();
        if (thread.joinable()) thread.join();
    }
    // Frames with a millisecond of real time each, so that the server answers within game time a
    // player would take; false after 30 s.
    template <class F>
    bool Until(F condition) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end || !engine->Step()) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    int Record(const char* key) const {
        auto record = db.Get(kDevice);
        return record ? (*record)[key].get<int>() : -1;
    }

    const std::string token = DevServer::NewToken();
    TempFolder folder;
    DevServer::Database db;
    std::unique_ptr<DevServer::Server> server;
    std::thread thread;
    GameConfig config;
    CaptureSink log;
    std::unique_ptr<Engine> engine;
};

TEST_F(RemoteGame, TheGrantOfACompletionComesBeforeItsInterstitialAndBothReachTheRecord) {
    BuildGameScene(engine->GetScene(), config, true);
    ASSERT_TRUE(Until([] { return APIIntergration::instance && APIIntergration::instance->userFound; }));
    APIIntergration& client = *APIIntergration::instance;
    DirectAdController* ads = DirectAdController::Instance.Get();
    ASSERT_NE(ads, nullptr);
    // Raised inside the completion hook, after the client's own listener: by then the grant of the
    // same completion has begun.
    int grantWhenShown = -1;
    ads->OnInterstitialAdShowed.Add([&] {
        if (grantWhenShown < 0) grantWhenShown = client.rewardCoin;
    });
    ASSERT_TRUE(Until([&] { return grantWhenShown >= 0; }));
    EXPECT_EQ(grantWhenShown, 5);
    EXPECT_EQ(client.user.GameIdentifier, 1);
    ASSERT_TRUE(Until([&] { return Record("coinCount") == 25; }));
    EXPECT_EQ(Record("GameIdentifier"), 1);
    ASSERT_EQ(server->Notifications().size(), 1u);
    EXPECT_EQ(server->Notifications()[0].body, R"({"fcmID":")" + (*db.Get(kDevice))["FCMToken"].get<std::string>() +
                                                   R"(","totalCoin":"25","incCoin":"5"})");
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

}  // namespace
}  // namespace Orvane::Shardfit
