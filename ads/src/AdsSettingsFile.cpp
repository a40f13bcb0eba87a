/*
 * Reads the ads settings from JSON onto an existing AdsSettings and holds the process-wide
 * MobileAdsSettings record. ApplyAdsSettings parses the text if needed, lets a typed reader walk
 * the sections over a copy, and replaces the caller's settings just when nothing failed, so
 * documents can be applied one over another. LoadAdsSettingsAsset does this for the shipped asset
 * on top of the defaults. The shared record is filled from that asset at its first use, unless a
 * caller has set it before.
 */
#include "orvane/ads/AdsSettingsFile.h"

#include <cmath>
#include <functional>
#include <optional>

#include "orvane/core/Json.h"
#include "orvane/core/JsonObjectReader.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane {

namespace {

// The typed reads of the ads settings over the common object reader.
class ObjectReader : public JsonObjectReader {
public:
    using JsonObjectReader::JsonObjectReader;
    // Object needs this: it wraps the plain reader that Inner returns, so that nested sections get
    // the same typed reads.
    explicit ObjectReader(JsonObjectReader reader) : JsonObjectReader(std::move(reader)) {}

    // The rule for all the reads here: a missing key leaves the target as it was, so the default
    // or the value of an earlier document stays. A value of the wrong type is reported and leaves
    // the target alone too.
    void Bool(const char* key, bool& out) {
        if (auto v = Find(key)) {
            if (!v->IsBool()) return Fail(key, "true or false");
            out = v->AsBool();
        }
    }
    void Text(const char* key, std::string& out) {
        if (auto v = Find(key)) {
            if (!v->IsString()) return Fail(key, "a text");
            out = v->AsString();
        }
    }
    // The list is collected aside and moved in at the end, so one element that is not a text
    // rejects the whole list. A good list replaces the old one and is not added to it: an empty
    // array clears it.
    void Texts(const char* key, std::vector<std::string>& out) {
        if (auto v = Find(key)) {
            std::vector<std::string> texts;
            bool ok = v->IsArray();
            for (JsonNode e : v->Elements()) {
                ok = ok && e.IsString();
                texts.push_back(e.AsString());
            }
            if (!ok) return Fail(key, "a list of texts");
            out = std::move(texts);
        }
    }
    // A finite number from min to max.
    template <class T>
    void Number(const char* key, T& out, double min, double max, const char* expected) {
        if (auto v = Find(key)) {
            const double x = v->AsDouble();
            // Both limits are included: with 0 to 1, the values 0 and 1 pass and 1.5 fails. The
            // text in "expected" is written by hand at the call and must be kept in step with min
            // and max.
            if (!v->IsNumber() || !std::isfinite(x) || x < min || x > max) return Fail(key, expected);
            out = static_cast<T>(x);
        }
    }
    template <class T>
    void Whole(const char* key, T& out, double min, double max, const char* expected) {
        if (auto v = Find(key)) {
            const double x = v->AsDouble();
            // Comparing with the floor refuses fractions: 3.0 passes, 2.5 does not. Infinity
            // equals its own floor but falls outside the range. The limits must fit T, because the
            // cast below makes no check of its own.
            if (!v->IsNumber() || x != std::floor(x) || x < min || x > max) return Fail(key, expected);
            out = static_cast<T>(x);
        }
    }
    // One of the names, in the order of the enumeration's values.
    template <class E, std::size_t N>
    void Name(const char* key, E& out, const char* const (&names)[N]) {
        if (auto v = Find(key)) {
            // An exact, case-sensitive match whose position becomes the enumerator: "TopRight"
            // stands at index 2 of kBannerPositions and gives the value 2.
            for (std::size_t i = 0; i < N; ++i)
                if (v->IsString() && v->AsString() == names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
            std::string expected = "one of";
            // The first name follows a space and the others a comma, giving: one of "NotRequired",
            // "RequireOnlyInEEA", "RequireAll".
            for (std::size_t i = 0; i < N; ++i) expected += std::string(i ? ", " : " ") + "\"" + names[i] + "\"";
            Fail(key, expected);
        }
    }
    // A missing section is skipped, and read is not called for it. Unknown keys are looked at
    // after read, once it has asked for the keys it knows, and not for a section that failed.
    void Object(const char* key, const std::function<void(ObjectReader&)>& read) {
        if (auto v = Find(key)) {
            if (!v->IsObject()) return Fail(key, "an object of settings");
            ObjectReader inner(Inner(*v, key));
            read(inner);
            if (inner.Ok()) inner.WarnUnknown();
        }
    }
};

// Position is meaning in these name tables: Name turns an index into an enumerator, and
// ConsentSettingName and BannerPositionName go the other way. A new or moved enumerator needs the
// same change here, or the settings are read as another value.
constexpr const char* kConsentSettings[] = {"NotRequired", "RequireOnlyInEEA", "RequireAll"};
constexpr const char* kBannerPositions[] = {"Top", "TopLeft", "TopRight", "Bottom", "BottomLeft", "BottomRight"};
constexpr const char* kBannerSizes[] = {"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"};
// One day, 86400 seconds; the same figure is written out in the messages of ReadAll.
constexpr double kMaxSeconds = 24 * 60 * 60;

// The network ids are taken as any text. They are not compared with MobileAdsSettings::NetworkIds,
// so a misspelled id passes this point.
void ReadPlatform(ObjectReader& r, MobileAdsSettings::PlatformSettings& p) {
    r.Text("bannerNetworkId", p.bannerNetworkId);
    r.Text("interstitialNetworkId", p.interstitialNetworkId);
    r.Text("rewardNetworkId", p.rewardNetworkId);
}

void ReadMainConfig(ObjectReader& r, MobileAdsSettings::MainAdNetworkConfig::PlatformConfig& c) {
    r.Text("appId", c.appId);
    r.Text("bannerUnitId", c.bannerUnitId);
    r.Text("interstitialUnitId", c.interstitialUnitId);
    r.Text("rewardUnitId", c.rewardUnitId);
    r.Bool("showBannerOnStart", c.showBannerOnStart);
    r.Texts("deviceTestIds", c.deviceTestIds);
    r.Name("bannerSize", c.bannerSize, kBannerSizes);
    r.Name("bannerPosition", c.bannerPosition, kBannerPositions);
}

void ReadSecondConfig(ObjectReader& r, MobileAdsSettings::SecondAdNetworkConfig::PlatformConfig& c) {
    r.Text("gameId", c.gameId);
    r.Text("bannerPlacement", c.bannerPlacement);
    r.Text("interstitialPlacement", c.interstitialPlacement);
    r.Text("rewardPlacement", c.rewardPlacement);
    r.Bool("showBannerOnAppStart", c.showBannerOnAppStart);
    r.Name("bannerPosition", c.bannerPosition, kBannerPositions);
}

// Writes into s as it goes, so after a failure s may hold part of the document. The caller must
// therefore pass a copy it can throw away.
void ReadAll(ObjectReader& r, AdsSettings& s) {
    MobileAdsSettings& m = s.mobileAds;
    r.Bool("adsEnabled", m.adsEnabled);
    r.Name("consentSetting", m.consentSetting, kConsentSettings);
    r.Text("consentLocationBaseAddress", m.consentLocationBaseAddress);
    r.Object("androidSettings", [&](ObjectReader& o) { ReadPlatform(o, m.androidSettings); });
    r.Object("iosSettings", [&](ObjectReader& o) { ReadPlatform(o, m.iosSettings); });
    r.Object("mainNetworkConfig", [&](ObjectReader& o) {
        o.Object("androidConfig", [&](ObjectReader& c) { ReadMainConfig(c, m.mainNetworkConfig.androidConfig); });
        o.Object("iosConfig", [&](ObjectReader& c) { ReadMainConfig(c, m.mainNetworkConfig.iosConfig); });
        o.Bool("isChildDirected", m.mainNetworkConfig.isChildDirected);
    });
    r.Object("secondNetworkConfig", [&](ObjectReader& o) {
        o.Object("androidConfig", [&](ObjectReader& c) { ReadSecondConfig(c, m.secondNetworkConfig.androidConfig); });
        o.Object("iosConfig", [&](ObjectReader& c) { ReadSecondConfig(c, m.secondNetworkConfig.iosConfig); });
        o.Bool("enableTestAds", m.secondNetworkConfig.enableTestAds);
    });
    r.Object("directAds", [&](ObjectReader& o) {
        DirectAdSettings& d = s.directAds;
        o.Text("bannerAdUnitId", d.bannerAdUnitId);
        o.Text("interstitialAdUnitId", d.interstitialAdUnitId);
        o.Text("rewardedAdUnitId", d.rewardedAdUnitId);
        o.Text("rewardedInterstitialAdUnitId", d.rewardedInterstitialAdUnitId);
        o.Text("appOpenAdUnitId", d.appOpenAdUnitId);
        o.Texts("testDeviceIds", d.testDeviceIds);
        o.Text("keyword", d.keyword);
        o.Text("consentSceneName", d.consentSceneName);
    });
    r.Object("testSdk", [&](ObjectReader& o) {
        TestAdSdkSettings& t = s.testSdk;
        o.Number("initializeDelaySeconds", t.initializeDelaySeconds, 0, kMaxSeconds,
                 "a number of seconds from 0 to 86400");
        o.Number("loadDelaySeconds", t.loadDelaySeconds, 0, kMaxSeconds, "a number of seconds from 0 to 86400");
        o.Number("fillRate", t.fillRate, 0, 1, "a number from 0 to 1");
        o.Number("emptyResponseRate", t.emptyResponseRate, 0, 1, "a number from 0 to 1");
        o.Number("showFailureRate", t.showFailureRate, 0, 1, "a number from 0 to 1");
        o.Number("rewardAmount", t.rewardAmount, 0, 1e9, "a number from 0 to 1000000000");
        o.Text("rewardType", t.rewardType);
        o.Number("rewardCountdownSeconds", t.rewardCountdownSeconds, 0, kMaxSeconds,
                 "a number of seconds from 0 to 86400");
        o.Whole("paidValueMicros", t.paidValueMicros, 0, 1e15, "a whole number from 0");
        o.Text("paidCurrencyCode", t.paidCurrencyCode);
        // The limit is 2 to the power of 53, up to which a double holds each whole number exactly.
        // JSON numbers arrive as doubles here, so a larger seed could be changed silently.
        o.Whole("seed", t.seed, 0, 9007199254740992.0, "a whole number from 0");
    });
    r.Object("rewardButtons", [&](ObjectReader& o) {
        RewardButtonSettings& b = s.rewardButtons;
        o.Whole("amountToReward", b.amountToReward, 1, 1e6, "a whole number from 1 to 1000000");
        // Read into a local first, and stored just when the key is there and the section has no
        // failure. Without the test for the key, a document that does not mention it would
        // overwrite an earlier value with 0. The limit of 1e9 fits 32 bits.
        std::int32_t threshold = 0;
        o.Whole("currencyShowTheshold", threshold, 0, 1e9, "a whole number from 0");
        if (o.Ok() && o.Has("currencyShowTheshold")) b.currencyShowTheshold = threshold;
    });
}

}  // namespace

bool ApplyAdsSettings(std::string_view text, const std::string& name, const std::string& section, AdsSettings& inOut,
                      std::string& error, std::vector<std::string>& warnings) {
    const std::optional<JsonNode> root = JsonNode::Parse(text);
    if (!root) {
        error = name + ": not a JSON document";
        return false;
    }
    // Parsing is the one extra step of this overload; the rules about types, failures and warnings
    // are those of the overload below.
    return ApplyAdsSettings(*root, name, section, inOut, error, warnings);
}

// All or nothing: on failure, inOut and warnings are untouched and error says why. On success the
// new warnings are appended to those the caller already has, so one list can serve several
// documents.
bool ApplyAdsSettings(const JsonNode& value, const std::string& name, const std::string& section, AdsSettings& inOut,
                      std::string& error, std::vector<std::string>& warnings) {
    if (!value.IsObject()) {
        // With the name "a.json" and the section "ads" the message is: a.json: "ads" must be an
        // object of settings. Without a section it is: a.json: the ads settings must be one JSON
        // object.
        const std::string where = section.empty() ? name : name + ": \"" + section + "\"";
        error =
            where + (section.empty() ? ": the ads settings must be one JSON object" : " must be an object of settings");
        return false;
    }
    AdsSettings result = inOut;
    std::string failure;
    std::vector<std::string> notes;
    ObjectReader reader(value, name, section, failure, notes);
    ReadAll(reader, result);
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    // The top level is checked here because Object does it for nested sections alone. It has to
    // come after ReadAll, and before the notes are copied out.
    reader.WarnUnknown();
    warnings.insert(warnings.end(), notes.begin(), notes.end());
    inOut = std::move(result);
    return true;
}

// A missing asset is an ordinary case and quietly gives the defaults. An asset that cannot be
// applied gives the defaults as well, but with an error in the log; no part of it is used.
AdsSettings LoadAdsSettingsAsset() {
    AdsSettings settings;
    std::optional<std::string> text = Files::ReadAsset(kAdsSettingsAsset);
    if (!text) return settings;
    std::string error;
    std::vector<std::string> warnings;
    if (!ApplyAdsSettings(*text, kAdsSettingsAsset, "", settings, error, warnings)) {
        Log::Error("MobileAdsSettings", error + "; the asset is ignored");
        return AdsSettings{};
    }
    for (const std::string& w : warnings) Log::Warning("MobileAdsSettings", w);
    return settings;
}

// ---------------------------------------------------------------- the shared record

namespace {
// An empty optional means "not loaded yet". Being a local static, the record is created at the
// first call, so it does not depend on the order in which static objects are set up.
std::optional<MobileAdsSettings>& SharedRecord() {
    static std::optional<MobileAdsSettings> record;
    return record;
}
}  // namespace

const std::vector<std::string>& MobileAdsSettings::NetworkIds() {
    static const std::vector<std::string> ids{DisabledNetworkId, MainNetworkId, SecondNetworkId};
    return ids;
}

// Keeps just the mobileAds part of the loaded asset. The reference points into the record:
// SetShared changes what it shows, and ResetShared ends the object it refers to, so it should not
// be held across a reset.
const MobileAdsSettings& MobileAdsSettings::Shared() {
    auto& record = SharedRecord();
    if (!record) record = LoadAdsSettingsAsset().mobileAds;
    return *record;
}

// Setting the record before the first call of Shared means the asset is not read for it.
void MobileAdsSettings::SetShared(const MobileAdsSettings& settings) { SharedRecord() = settings; }
// The next call of Shared reads the asset again.
void MobileAdsSettings::ResetShared() { SharedRecord().reset(); }

// The value is used as an index without a range check, so it must be one of the declared
// enumerators.
const char* MobileAdsSettings::ConsentSettingName(ConsentSetting s) { return kConsentSettings[static_cast<int>(s)]; }
const char* MobileAdsSettings::BannerPositionName(BannerPosition p) { return kBannerPositions[static_cast<int>(p)]; }

}  // namespace Orvane
