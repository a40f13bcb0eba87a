#pragma once
// Everything the ads asset "MobileAdSettings" (MobileAdSettings.json) holds: the ads manager's
// settings record, the direct ad controller's settings and the test SDK's. The same keys, in a
// JSON object, may be laid over it (the game's settings file has them in its "ads" section).
//
// A key of the wrong type is an error naming the file and the key's path ("ads.testSdk.fillRate");
// an unknown key is a warning.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/ads/DirectAdController.h"
#include "orvane/ads/MobileAdsSettings.h"
#include "orvane/ads/TestAdSdk.h"

namespace Orvane {

class JsonNode;

// The scene values of the game's reward buttons.
struct RewardButtonSettings {
    std::int32_t amountToReward = 25;
    std::optional<std::int32_t> currencyShowTheshold;  // none: the game picks (one coin short of a hint)
};

struct AdsSettings {
    MobileAdsSettings mobileAds;
    DirectAdSettings directAds;
    TestAdSdkSettings testSdk;
    RewardButtonSettings rewardButtons;
};

inline constexpr const char* kAdsSettingsAsset = "MobileAdSettings.json";

// Lays the keys of `text` (one JSON object) over `inOut`. `name` stands for the file in messages;
// `section` prefixes key paths (empty: none). On an error `inOut` is left as it was.
bool ApplyAdsSettings(std::string_view text, const std::string& name, const std::string& section, AdsSettings& inOut,
                      std::string& error, std::vector<std::string>& warnings);
// The same on a parsed value (an object, or an error as for a text that is not one).
bool ApplyAdsSettings(const JsonNode& value, const std::string& name, const std::string& section, AdsSettings& inOut,
                      std::string& error, std::vector<std::string>& warnings);

// The packaged asset over the defaults. A missing asset gives the defaults silently; a broken one
// logs its error and gives the defaults; unknown keys are logged as warnings.
AdsSettings LoadAdsSettingsAsset();

}  // namespace Orvane
