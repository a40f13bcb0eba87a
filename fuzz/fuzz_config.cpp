// The settings file of --config and the ads settings on any text: read or refused with an error
// that names the file, never a crash; what is read is within the ranges the readers promise, and an
// "ads" section the reader accepts is also accepted when the scene lays it over the shipped asset,
// and a "remote" token is one that cannot change a request's address.
// The same text is also read as the ads asset itself.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "FuzzSupport.h"
#include "GameConfig.h"
#include "orvane/ads/AdsSettingsFile.h"
#include "orvane/engine/Json.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

namespace {

// Given to the reader as the file's name; the checks below expect each warning and error of the
// settings file to start with "settings.json: ".
const std::string kConfigName = "settings.json";
// The base an accepted "ads" section is laid over; LLVMFuzzerInitialize fills it before the first
// input.
AdsSettings g_shipped;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// NaN fails both comparisons, so it is refused along with values outside the range.
bool IsUnit(float x) { return x >= 0 && x <= 1; }
bool IsUnit(const Color& c) { return IsUnit(c.r) && IsUnit(c.g) && IsUnit(c.b) && IsUnit(c.a); }
bool IsFinite(const std::optional<float>& x) { return !x || std::isfinite(*x); }

// A number of the document as it stands in the text.
struct FileNumber {
    // CheckRead uses whole when isUnsigned is set and integer otherwise. Two fields are needed
    // because neither 64-bit type covers the other: 2^63 does not fit the signed one, nor -1 the
    // unsigned one.
    bool isNumber = false, isInteger = false, isUnsigned = false;
    std::uint64_t whole = 0;
    std::int64_t integer = 0;
    double real = 0;
};

// The document of an accepted file, read again on its own: the settings must say what it says.
class Document {
public:
    explicit Document(const std::string& text) : root_(JsonNode::Parse(text)) {
        // Broken does not return, so root_ holds a value whenever Number dereferences it.
        Fuzz::Require(root_ && root_->IsObject(), "an accepted file is a JSON object");
    }

    FileNumber Number(const char* section, const char* key) const {
        const JsonNode v = (*root_)[section][key];
        return {v.IsNumber(), v.IsInteger(), v.IsUnsigned(), v.AsExactUInt64(), v.AsExactInt64(), v.AsDouble()};
    }

private:
    std::optional<JsonNode> root_;
};

// What the reader took is what the file says: each number setting read equals the number in the
// document, so no value is wrapped, rounded to another or pushed out of its type's range. A setting
// read from a section that is not there fails too.
template <class T>
void CheckRead(const Document& doc, const char* section, const char* key, const std::optional<T>& value) {
    // An unset setting passes: this check compares what was read and does not notice a number the
    // reader left out.
    if (!value) return;
    const FileNumber number = doc.Number(section, key);
    Fuzz::Require(number.isNumber, "a number setting comes from a number of the file");
    if constexpr (std::is_integral_v<T>) {
        Fuzz::Require(number.isInteger, "a whole number setting comes from a whole number");
        // The sign is tested before the cast, because -1 cast to std::uint64_t is
        // 18446744073709551615 and would match that number in the file. A value wrapped to 32 bits
        // also fails: 4294967297 in the file is not 1.
        const bool same = number.isUnsigned ? *value >= 0 && number.whole == static_cast<std::uint64_t>(*value)
                                            : number.integer == static_cast<std::int64_t>(*value);
        Fuzz::Require(same, "a whole number setting is the file's number");
    } else {
        // The file's number is rounded to float first, since the double 0.1 and the float 0.1
        // differ. The magnitude test is needed as well: 1e39 lies beyond the largest float, about
        // 3.4e38, and an infinite setting could otherwise equal an infinite conversion.
        Fuzz::Require(static_cast<double>(*value) == static_cast<double>(static_cast<float>(number.real)) &&
                          std::abs(number.real) <= std::numeric_limits<float>::max(),
                      "a number setting is the file's number, within the range of its type");
    }
}

void CheckAgainstDocument(const std::string& text, const GameConfig& config) {
    const GameManagerSettings& gm = config.gameManager;
    const GameAreaSettings& area = config.gameArea;
    // Tests whether settings are present, not their values, so one set to 0 counts. A number
    // compared below must also be listed here, or it goes unchecked in a file where it is the only
    // one set.
    const bool anyNumber = gm.hintCoinCost || gm.numLevelsForReward || gm.numCoinsRewarded || gm.numLevelsBetweenAds ||
                           gm.minTimeBetweenAds || area.polygonsInRow || area.spaceBetweenContainers ||
                           area.gridLineThickness || area.polygonGhostAlpha || area.hintMinAlpha || area.hintMaxAlpha ||
                           area.hintAnimDuration || config.remote.coinCount;
    if (!anyNumber) return;  // nothing to compare: the document is not read again
    const Document doc(text);
    CheckRead(doc, "gameManager", "hintCoinCost", gm.hintCoinCost);
    CheckRead(doc, "gameManager", "numLevelsForReward", gm.numLevelsForReward);
    CheckRead(doc, "gameManager", "numCoinsRewarded", gm.numCoinsRewarded);
    CheckRead(doc, "gameManager", "numLevelsBetweenAds", gm.numLevelsBetweenAds);
    CheckRead(doc, "gameManager", "minTimeBetweenAds", gm.minTimeBetweenAds);
    CheckRead(doc, "remote", "coinCount", config.remote.coinCount);
    CheckRead(doc, "gameArea", "polygonsInRow", area.polygonsInRow);
    CheckRead(doc, "gameArea", "spaceBetweenContainers", area.spaceBetweenContainers);
    CheckRead(doc, "gameArea", "gridLineThickness", area.gridLineThickness);
    CheckRead(doc, "gameArea", "polygonGhostAlpha", area.polygonGhostAlpha);
    CheckRead(doc, "gameArea", "hintMinAlpha", area.hintMinAlpha);
    CheckRead(doc, "gameArea", "hintMaxAlpha", area.hintMaxAlpha);
    CheckRead(doc, "gameArea", "hintAnimDuration", area.hintAnimDuration);
}

// For the optional settings, unset is valid and the ranges bind only values that are present. A
// list may be absent, but one that is present needs at least one entry.
void CheckConfig(const GameConfig& config) {
    const GameAreaSettings& a = config.gameArea;
    for (const auto* x : {&a.spaceBetweenContainers, &a.gridLineThickness, &a.polygonGhostAlpha, &a.hintMinAlpha,
                          &a.hintMaxAlpha, &a.hintAnimDuration})
        Fuzz::Require(IsFinite(*x), "a number setting is finite");
    Fuzz::Require(!a.polygonsInRow || *a.polygonsInRow >= 1, "polygonsInRow is at least 1");
    Fuzz::Require(!a.gridLineColor || IsUnit(*a.gridLineColor), "a colour has channels from 0 to 1");
    if (a.polygonColors) {
        Fuzz::Require(!a.polygonColors->empty(), "a colour list is not empty");
        for (const Color& c : *a.polygonColors) Fuzz::Require(IsUnit(c), "a colour has channels from 0 to 1");
    }
    if (a.polygonTextures) {
        Fuzz::Require(!a.polygonTextures->empty(), "a texture list is not empty");
        for (const std::string& t : *a.polygonTextures) Fuzz::Require(!t.empty(), "a texture path is not empty");
    }
    for (const std::string& w : config.warnings)
        Fuzz::Require(StartsWith(w, kConfigName + ": "), "a warning names the file");
    // The token goes into request addresses: letters and digits only.
    if (const auto& auth = config.remote.auth)
        Fuzz::Require(!auth->empty() && std::all_of(auth->begin(), auth->end(),
                                                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }),
                      "an accepted token is letters and digits");
    if (config.ads) {
        // Works on a copy so that g_shipped stays the same base for each input. The warnings are
        // collected but not judged here; only acceptance is.
        AdsSettings settings = g_shipped;
        std::string error;
        std::vector<std::string> warnings;
        Fuzz::Require(ApplyAdsSettings(*config.ads, kConfigName, "ads", settings, error, warnings),
                      "an accepted \"ads\" section applies over the shipped settings");
    }
}

// The settings are the struct's defaults with the text applied, so a default outside its range
// fails here too, even if the text never mentions it.
void CheckAds(const AdsSettings& s) {
    const TestAdSdkSettings& t = s.testSdk;
    Fuzz::Require(IsUnit(t.fillRate) && IsUnit(t.emptyResponseRate) && IsUnit(t.showFailureRate),
                  "a rate is from 0 to 1");
    // 86400 is 24 * 60 * 60, so exactly one day still passes. NaN fails the first comparison.
    for (float seconds : {t.initializeDelaySeconds, t.loadDelaySeconds, t.rewardCountdownSeconds})
        Fuzz::Require(seconds >= 0 && seconds <= 86400, "a delay is from 0 to a day");
    Fuzz::Require(t.rewardAmount >= 0 && t.rewardAmount <= 1e9 && t.paidValueMicros >= 0,
                  "an amount is within its range");
    Fuzz::Require(s.rewardButtons.amountToReward >= 1 && s.rewardButtons.amountToReward <= 1000000,
                  "a reward is within its range");
    Fuzz::Require(!s.rewardButtons.currencyShowTheshold || *s.rewardButtons.currencyShowTheshold >= 0,
                  "a threshold is not negative");
    (void)MobileAdsSettings::ConsentSettingName(s.mobileAds.consentSetting);
    (void)MobileAdsSettings::BannerPositionName(s.mobileAds.mainNetworkConfig.androidConfig.bannerPosition);
    (void)MobileAdsSettings::BannerPositionName(s.mobileAds.mainNetworkConfig.iosConfig.bannerPosition);
    (void)MobileAdsSettings::BannerPositionName(s.mobileAds.secondNetworkConfig.androidConfig.bannerPosition);
    (void)MobileAdsSettings::BannerPositionName(s.mobileAds.secondNetworkConfig.iosConfig.bannerPosition);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    // The path is joined at compile time from the source directory, so the run does not depend on
    // the working directory.
    std::ifstream in(SHARDFIT_SOURCE_DIR "/assets/MobileAdSettings.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<std::string> warnings;
    // The stream tests false if the file did not open, and && then skips the reader. Failing here
    // aborts before any input runs, since CheckConfig would otherwise lay sections over incomplete
    // settings.
    Fuzz::Require(in && ApplyAdsSettings(text.str(), kAdsSettingsAsset, "", g_shipped, error, warnings),
                  "the shipped ads settings read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built with an explicit length, so zero bytes in the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Fresh for each input, so the refused branch below can expect no warnings and no ads: nothing
    // was there before the call.
    GameConfig config;
    std::string error;
    if (ParseGameConfig(text, kConfigName, config, error)) {
        Fuzz::Require(error.empty(), "an accepted file has no error");
        CheckConfig(config);
        CheckAgainstDocument(text, config);
    } else {
        Fuzz::Require(StartsWith(error, kConfigName + ": "), "an error names the file");
        Fuzz::Require(config.warnings.empty() && !config.ads, "a refused file leaves the settings as they were");
    }

    // Starts from defaults rather than g_shipped, because here the text takes the place of the
    // asset itself instead of a section laid over it.
    AdsSettings ads;
    std::string adsError;
    std::vector<std::string> warnings;
    if (ApplyAdsSettings(text, kAdsSettingsAsset, "", ads, adsError, warnings)) {
        Fuzz::Require(adsError.empty(), "accepted ads settings have no error");
        CheckAds(ads);
        for (const std::string& w : warnings)
            Fuzz::Require(StartsWith(w, std::string(kAdsSettingsAsset) + ": "), "a warning names the file");
    } else {
        // An accepted text may warn, a refused one may not: whatever the reader noticed before the
        // fault must not reach warnings.
        Fuzz::Require(StartsWith(adsError, std::string(kAdsSettingsAsset) + ": ") && warnings.empty(),
                      "refused ads settings name the file and warn of nothing");
    }
    return 0;
}
