// The ads settings file: the shipped asset, keys laid over defaults, errors that name the key's
// path, warnings for unknown keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/ads/AdsSettingsFile.h"
#include "orvane/engine/Files.h"

namespace Orvane {
namespace {

// The tests hand JSON text to ApplyAdsSettings together with a file name, a key prefix and an
// AdsSettings that already holds values. On success the keys found are written over those values
// and unknown keys become warnings; on failure the call returns false and fills the error. The
// file name and prefix are there to build messages: with "cfg.json" and "ads", the key
// testSdk.seed is reported as cfg.json: "ads.testSdk.seed". One test reads the asset from the
// source tree, the others use literals.
TEST(AdsSettings, TheShippedAssetServesTestAdsWithoutWarnings) {
    auto text = Files::ReadAllText(std::string(SHARDFIT_SOURCE_DIR) + "/assets/MobileAdSettings.json");
    // Must stop the test here: the text is dereferenced below.
    ASSERT_TRUE(text);
    AdsSettings s;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ApplyAdsSettings(*text, "MobileAdSettings.json", "", s, error, warnings)) << error;
    // The streamed front() is evaluated when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_TRUE(s.mobileAds.adsEnabled);
    EXPECT_EQ(s.mobileAds.consentSetting, MobileAdsSettings::ConsentSetting::NotRequired);
    EXPECT_EQ(s.mobileAds.CurrentPlatformSettings().rewardNetworkId, "AdMob");
    EXPECT_EQ(s.directAds.interstitialAdUnitId, "test/interstitial");
    EXPECT_EQ(s.directAds.testDeviceIds.size(), 2u);
    EXPECT_FALSE(s.directAds.consentSceneName.empty());
    EXPECT_EQ(s.testSdk.fillRate, 1.0f);
}

TEST(AdsSettings, KeysLayOverWhatIsThereAndUnknownKeysWarnWithTheirPath) {
    AdsSettings s;
    // Neither this value nor the keyword is in the JSON below. The JSON does have a "testSdk"
    // object, so keeping 7 shows that a nested object is merged key by key and not replaced as a
    // whole.
    s.testSdk.rewardAmount = 7;
    s.directAds.keyword = "kept";
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ApplyAdsSettings(R"({"adsEnabled": true, "consentSetting": "RequireOnlyInEEA",
        "consentLocationBaseAddress": "https://consent.example",
        "androidSettings": {"interstitialNetworkId": "Backfill"},
        "mainNetworkConfig": {"androidConfig": {"bannerPosition": "TopLeft", "bannerSize": "Leaderboard", "deviceTestIds": ["a"]}},
        "testSdk": {"fillRate": 0.25, "seed": 9, "colour": 1}, "extra": 1})",
                                 "cfg.json", "ads", s, error, warnings))
        << error;
    EXPECT_TRUE(s.mobileAds.adsEnabled);
    EXPECT_EQ(s.mobileAds.consentSetting, MobileAdsSettings::ConsentSetting::RequireOnlyInEEA);
    EXPECT_EQ(s.mobileAds.consentLocationBaseAddress, "https://consent.example");
    EXPECT_EQ(s.mobileAds.androidSettings.interstitialNetworkId, "Backfill");
    // The "androidSettings" object names just the interstitial network, so the reward network
    // keeps its default.
    EXPECT_EQ(s.mobileAds.androidSettings.rewardNetworkId, "None");
    EXPECT_EQ(s.mobileAds.mainNetworkConfig.androidConfig.bannerPosition, MobileAdsSettings::BannerPosition::TopLeft);
    EXPECT_EQ(s.mobileAds.mainNetworkConfig.androidConfig.bannerSize, MobileAdsSettings::BannerSize::Leaderboard);
    EXPECT_EQ(s.mobileAds.mainNetworkConfig.androidConfig.deviceTestIds, std::vector<std::string>{"a"});
    // 0.25 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(s.testSdk.fillRate, 0.25f);
    EXPECT_EQ(s.testSdk.seed, 9u);
    EXPECT_EQ(s.testSdk.rewardAmount, 7);
    EXPECT_EQ(s.directAds.keyword, "kept");
    // Comparing the whole list fixes the count and the order too: the nested key comes first, as
    // it does in the text.
    EXPECT_EQ(warnings, (std::vector<std::string>{"cfg.json: unknown key \"ads.testSdk.colour\" is ignored",
                                                  "cfg.json: unknown key \"ads.extra\" is ignored"}));
}

TEST(AdsSettings, AWrongValueIsAnErrorNamingTheKeyAndChangesNothing) {
    // Each row pairs an input with its complete message. Values are not converted or clamped: 1 is
    // no truth value, 1.5 is no seed, and one number among the device ids rejects the list. A root
    // that is not an object is named by the bare prefix "ads", and text that does not parse has no
    // key to name.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"adsEnabled": 1})", "cfg.json: \"ads.adsEnabled\" must be true or false"},
        {R"({"consentSetting": "Sometimes"})",
         "cfg.json: \"ads.consentSetting\" must be one of \"NotRequired\", \"RequireOnlyInEEA\", \"RequireAll\""},
        {R"({"testSdk": {"fillRate": 1.5}})", "cfg.json: \"ads.testSdk.fillRate\" must be a number from 0 to 1"},
        {R"({"testSdk": {"loadDelaySeconds": -1}})",
         "cfg.json: \"ads.testSdk.loadDelaySeconds\" must be a number of seconds from 0 to 86400"},
        {R"({"testSdk": {"seed": 1.5}})", "cfg.json: \"ads.testSdk.seed\" must be a whole number from 0"},
        {R"({"directAds": {"testDeviceIds": ["a", 2]}})",
         "cfg.json: \"ads.directAds.testDeviceIds\" must be a list of texts"},
        {R"({"androidSettings": []})", "cfg.json: \"ads.androidSettings\" must be an object of settings"},
        {R"({"rewardButtons": {"amountToReward": 0}})",
         "cfg.json: \"ads.rewardButtons.amountToReward\" must be a whole number from 1 to 1000000"},
        {R"([1])", "cfg.json: \"ads\" must be an object of settings"},
        {R"({"adsEnabled": tru)", "cfg.json: not a JSON document"},
    };
    for (auto [text, expected] : cases) {
        // Fresh settings for each row, so the checks below compare against defaults and not
        // against what an earlier row left.
        AdsSettings s;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(ApplyAdsSettings(text, "cfg.json", "ads", s, error, warnings)) << text;
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(s.mobileAds.adsEnabled);
        EXPECT_EQ(s.testSdk.fillRate, 1.0f);
    }
}

}  // namespace
}  // namespace Orvane
