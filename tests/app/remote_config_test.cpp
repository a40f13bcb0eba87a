// The "remote" section of the settings file and the client the game scene makes from it: the
// settings reach the client, addresses that would send the token in the clear are errors, and no
// message repeats the token.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>

#include "GameConfig.h"
#include "GameScene.h"
#include "RemoteScene.h"
#include "TempPath.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Web.h"
#include "orvane/game/GameManager.h"
#include "orvane/remote/APIIntergration.h"

namespace Orvane::Shardfit {
namespace {

// The tests share one value, so that searching a message for it proves something. It consists of
// letters and digits, the form that the parser demands of remote.auth.
constexpr const char* kToken = "Zq8Xv3Lm0Pw7Rt2Yb9Nc4Kd6Hs1Gf5Ja3Ue8Wi0O";

TEST(RemoteConfig, TheSectionReachesTheClient) {
    GameConfig c;
    std::string error;
    ASSERT_TRUE(
        ParseGameConfig(std::string(R"({"remote": {"APIURL": "https://rewards.example.com/db/", "auth": ")") + kToken +
                            R"(", "notificationURL": "https://fn.example.com/sendNotification", "coinCount": 7}})",
                        "cfg.json", c, error))
        << error;
    // No warning means that the parser knew all four keys; an unknown one would have been reported
    // here.
    EXPECT_TRUE(c.warnings.empty());
    APIIntergration client;
    Apply(c.remote, client);
    EXPECT_EQ(client.APIURL, "https://rewards.example.com/db/");
    EXPECT_EQ(client.auth, kToken);
    EXPECT_EQ(client.notificationURL, "https://fn.example.com/sendNotification");
    EXPECT_EQ(client.coinCount, 7);

    // The same config is parsed into again. The empty token and the count of 5 below show that
    // values of the first section do not linger when the second leaves them out. Plain http is
    // accepted here because the address is a loopback one.
    ASSERT_TRUE(ParseGameConfig(R"({"remote": {"APIURL": "http://127.0.0.1:8421/"}})", "cfg.json", c, error)) << error;
    APIIntergration partly;
    Apply(c.remote, partly);
    EXPECT_EQ(partly.APIURL, "http://127.0.0.1:8421/");
    EXPECT_EQ(partly.auth, "");
    EXPECT_EQ(partly.coinCount, 5);
}

TEST(RemoteConfig, BadValuesAreErrorsThatNameTheKeyButNeverTheToken) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {R"({"remote": {"APIURL": "http://rewards.example.com/"}})",
         "cfg.json: \"remote.APIURL\" cannot be used: an http:// address would send the token in the clear; only a "
         "loopback address "
         "may use it"},
        {R"({"remote": {"notificationURL": "ftp://127.0.0.1/sendNotification"}})",
         "cfg.json: \"remote.notificationURL\" cannot be used: the address must be https://"},
        {R"({"remote": {"APIURL": "rewards.example.com"}})",
         "cfg.json: \"remote.APIURL\" cannot be used: the address is not a URL"},
        {R"({"remote": {"APIURL": 5}})", "cfg.json: \"remote.APIURL\" must be a non-empty text"},
        {R"({"remote": {"auth": ""}})", "cfg.json: \"remote.auth\" must be a non-empty text"},
        {std::string(R"({"remote": {"auth": ")") + kToken + R"(&x=1"}})",
         "cfg.json: \"remote.auth\" must be letters and digits"},
        {R"({"remote": {"coinCount": "5"}})", "cfg.json: \"remote.coinCount\" must be a whole number"},
        {R"({"remote": []})", "cfg.json: \"remote\" must be an object of settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameConfig config;
        std::string error;
        EXPECT_FALSE(ParseGameConfig(c.text, "cfg.json", config, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(error.find(kToken), std::string::npos);
    }
    GameConfig config;
    std::string error;
    // An unknown key is a warning and not an error, so parsing succeeds and a mistyped name is
    // still reported.
    ASSERT_TRUE(ParseGameConfig(R"({"remote": {"token": "x", "auth": "abc"}})", "cfg.json", config, error));
    ASSERT_EQ(config.warnings.size(), 1u);
    EXPECT_EQ(config.warnings[0], "cfg.json: unknown key \"remote.token\" is ignored");
}

// The fixture runs a real engine without a window, on the shipped assets and a temporary data
// folder. The token variable and the quit state belong to the whole process, so they are reset
// before and after each test; otherwise one test, or the developer's own environment, could
// influence another.
class RemoteScene : public ::testing::Test {
protected:
    void SetUp() override {
        App::ResetQuit();
        ::unsetenv(kRemoteTokenVariable);
        EngineOptions o;
        o.headless = true;
        o.dataDir = data.Path();
        o.assetsDir = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
        engine = std::make_unique<Engine>(o);
    }
    void TearDown() override {
        // The engine goes first, so that nothing in the scene is still running when the shared
        // state is cleared.
        engine.reset();
        ::unsetenv(kRemoteTokenVariable);
        App::ResetQuit();
    }
    // A game manager that has not woken: only its hook is used.
    GameManager* BuildManager() {
        Object& o = engine->GetScene().CreateObject("game_manager");
        // The object is switched off before the component is added, which keeps the manager from
        // waking and starting a game of its own.
        o.SetActive(false);
        return &o.AddComponent<GameManager>();
    }
    TestSupport::TempFolder data;
    // The sink exists before SetUp makes the engine, so messages from the engine's construction
    // are captured too.
    CaptureSink log;
    std::unique_ptr<Engine> engine;
};

TEST_F(RemoteScene, WithoutSettingsTheGameRunsAndTheClientSaysOnceThatItIsOff) {
    BuildGameScene(engine->GetScene(), GameConfig{}, false);
    // Several frames are run because the notice has to appear exactly once, not once a frame.
    for (int i = 0; i < 5; ++i) engine->Step();
    APIIntergration* client = APIIntergration::instance.Get();
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->Usable());
    EXPECT_EQ(
        log.Count(
            LogLevel::Info,
            "[APIIntergration] Remote rewards are off: no database address, token or notification address is set"),
        1u);
    // A client that is switched off must not have sent a request either.
    EXPECT_EQ(engine->Web().InFlight(), 0u);
    // The client and its notice are one root that stays across scene loads, the notice hidden.
    EXPECT_TRUE(client->GetObject().KeepsAcrossSceneLoads());
    ASSERT_NE(client->popupPanel, nullptr);
    EXPECT_FALSE(client->popupPanel->ActiveSelf());
    // Being a child of the client's object, the panel is kept across scene loads together with it.
    EXPECT_TRUE(client->popupPanel->IsChildOf(&client->GetObject()));
    ASSERT_NE(client->cointext, nullptr);
}

TEST_F(RemoteScene, TheTokenMayComeFromTheEnvironmentButTheFileWins) {
    ::setenv(kRemoteTokenVariable, "FromTheEnvironment1", 1);
    // These settings hold no token, which is the case in which the variable is used.
    RemoteSettings fromEnvironment;
    APIIntergration& a = BuildRemoteRewards(engine->GetScene(), fromEnvironment, *BuildManager());
    EXPECT_EQ(a.auth, "FromTheEnvironment1");
    engine->Step();
    RemoteSettings fromFile;
    fromFile.auth = kToken;
    APIIntergration& b = BuildRemoteRewards(engine->GetScene(), fromFile, *BuildManager());
    // The variable is still set at this point, so the result shows that the file takes precedence
    // and not merely that it is read.
    EXPECT_EQ(b.auth, kToken);
}

}  // namespace
}  // namespace Orvane::Shardfit
