// The reader of the settings file. It needs only the JSON readers and the ads settings' reader, so that
// it builds (and is fuzzed) without the game; laying the settings on the game is GameConfigApply.cpp.

#include "GameConfig.h"

#include <cmath>
#include <limits>

#include "orvane/ads/AdsSettingsFile.h"
#include "orvane/core/Json.h"
#include "orvane/core/JsonObjectReader.h"
#include "orvane/engine/Files.h"
#include "orvane/remote/RemoteAddress.h"

namespace Orvane::Shardfit {

namespace {

// The typed reads of one section over the common object reader.
class Section : public JsonObjectReader {
public:
    using JsonObjectReader::JsonObjectReader;

    // Like the other readers here, leaves out as it was when the key is absent, and reports a
    // wrong value through Fail without storing it. The optional thus tells the caller whether the
    // file gave a usable value.
    void Int(const char* key, std::optional<std::int32_t>& out) {
        const std::optional<JsonNode> v = Find(key);
        if (!v) return;
        // Judged on the number as written: one beyond 64 bits signed is unsigned and would read as a
        // negative number through a signed read.
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(),
                               hi = std::numeric_limits<std::int32_t>::max();
        // 3000000000 is an integer but above the limit and is refused, and so is 2.5, which is no
        // integer at all. A negative number such as -5 is judged by the signed branch.
        const bool inRange = v->IsUnsigned() ? v->AsExactUInt64() <= static_cast<std::uint64_t>(hi)
                                             : v->IsInteger() && v->AsExactInt64() >= lo && v->AsExactInt64() <= hi;
        if (!inRange) {
            Fail(key, "a whole number");
            return;
        }
        out = static_cast<std::int32_t>(v->AsExactInt64());
    }
    void Float(const char* key, std::optional<float>& out) {
        const std::optional<JsonNode> v = Find(key);
        if (!v) return;
        // A finite double beyond the float range would turn into infinity (or worse) on the way.
        if (!v->IsNumber() || !(std::abs(v->AsDouble()) <= std::numeric_limits<float>::max())) {
            Fail(key, "a number");
            return;
        }
        out = static_cast<float>(v->AsDouble());
    }
    void Bool(const char* key, std::optional<bool>& out) {
        const std::optional<JsonNode> v = Find(key);
        if (!v) return;
        if (!v->IsBool()) {
            Fail(key, "true or false");
            return;
        }
        out = v->AsBool();
    }
    void String(const char* key, std::optional<std::string>& out) {
        const std::optional<JsonNode> v = Find(key);
        if (!v) return;
        // An empty text is an error and not a way to unset a value; leaving the key out does that.
        if (!v->IsString() || v->AsString().empty()) {
            Fail(key, "a non-empty text");
            return;
        }
        out = v->AsString();
    }
    // An address the token may travel to (see RemoteAddress::Refusal).
    void Address(const char* key, std::optional<std::string>& out) {
        String(key, out);
        // Nothing to judge: the key is absent or String has already reported it.
        if (!out) return;
        if (std::string why = RemoteAddress::Refusal(*out); !why.empty()) {
            FailAs(key, "cannot be used: " + why);
            // String has stored the text by now, so a refused address must be taken out again.
            out.reset();
        }
    }
    void ColorValue(const char* key, std::optional<Color>& out) {
        const std::optional<JsonNode> v = Find(key);
        if (!v) return;
        Color c;
        if (!ReadColor(*v, c)) {
            Fail(key, "a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
            return;
        }
        out = c;
    }
    void Colors(const char* key, std::optional<std::vector<Color>>& out) {
        const std::optional<JsonNode> v = Find(key);
        if (!v) return;
        std::vector<Color> colors;
        // All or nothing: an empty list or one bad entry refuses the whole list, and the colours
        // read up to there are dropped with the local vector.
        bool ok = v->IsArray() && v->Count() != 0;
        for (std::size_t i = 0; ok && i < v->Count(); ++i) {
            Color c;
            ok = ReadColor(v->At(i), c);
            colors.push_back(c);
        }
        if (!ok) {
            Fail(key, "a non-empty list of colours [r, g, b, a]");
            return;
        }
        out = std::move(colors);
    }
    void Strings(const char* key, std::optional<std::vector<std::string>>& out) {
        const std::optional<JsonNode> v = Find(key);
        if (!v) return;
        std::vector<std::string> texts;
        bool ok = v->IsArray() && v->Count() != 0;
        for (std::size_t i = 0; ok && i < v->Count(); ++i) {
            const JsonNode e = v->At(i);
            // The type is tested first, so the text is read only from an entry that is one.
            ok = e.IsString() && !e.AsString().empty();
            if (ok) texts.push_back(e.AsString());
        }
        if (!ok) {
            Fail(key, "a non-empty list of texts");
            return;
        }
        out = std::move(texts);
    }

private:
    // Writes c only on success.
    static bool ReadColor(const JsonNode& v, Color& c) {
        if (!v.IsArray() || (v.Count() != 3 && v.Count() != 4)) return false;
        // The fourth channel keeps its 1 when three numbers are given, so [0.2, 0.4, 0.6] comes
        // out opaque.
        float channel[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.Count(); ++i) {
            const JsonNode e = v.At(i);
            if (!e.IsNumber()) return false;
            const double x = e.AsDouble();
            // Negated for the same reason as in Float: NaN fails both comparisons and is refused.
            if (!(x >= 0 && x <= 1)) return false;
            channel[i] = static_cast<float>(x);
        }
        c = Color(channel[0], channel[1], channel[2], channel[3]);
        return true;
    }
};

}  // namespace

// Works section by section on a local config and stops at the first section that fails. On false,
// error holds the message and out is untouched, so a caller can keep the settings it had; the
// warnings gathered so far are lost with the local config.
bool ParseGameConfig(const std::string& text, const std::string& name, GameConfig& out, std::string& error) {
    const std::optional<JsonNode> root = JsonNode::Parse(text);
    if (!root) {
        error = name + ": not a JSON document";
        return false;
    }
    if (!root->IsObject()) {
        error = name + ": the settings must be one JSON object";
        return false;
    }
    GameConfig config;
    for (auto [keyView, value] : root->Members()) {
        const std::string key(keyView);
        if (key == "ads") {
            // Checked whole by the ads settings' own reader, over the defaults.
            AdsSettings scratch;
            if (!value.IsObject()) {
                error = name + ": \"ads\" must be an object of settings";
                return false;
            }
            // Only the check counts here: scratch is thrown away, and the config keeps the JSON
            // node itself, to be applied later over the real settings.
            if (!ApplyAdsSettings(value, name, "ads", scratch, error, config.warnings)) return false;
            config.ads = value;
            continue;
        }
        // An unknown section is only a warning, whatever its value, while a known one that is not
        // an object refuses the file.
        if (key != "gameManager" && key != "gameArea" && key != "remote") {
            config.warnings.push_back(name + ": unknown key \"" + key + "\" is ignored");
            continue;
        }
        if (!value.IsObject()) {
            error = name + ": \"" + key + "\" must be an object of settings";
            return false;
        }
        std::string failure;
        // The section reports into failure and not into error, which is filled once all its keys
        // have been read.
        Section s(value, name, key, failure, config.warnings);
        if (key == "gameManager") {
            GameManagerSettings& g = config.gameManager;
            s.Int("hintCoinCost", g.hintCoinCost);
            s.Int("numLevelsForReward", g.numLevelsForReward);
            s.Int("numCoinsRewarded", g.numCoinsRewarded);
            s.Int("numLevelsBetweenAds", g.numLevelsBetweenAds);
            s.Int("minTimeBetweenAds", g.minTimeBetweenAds);
            s.Bool("unlockAllPacks", g.unlockAllPacks);
            s.Bool("unlockAllLevels", g.unlockAllLevels);
            s.Bool("freeHints", g.freeHints);
        } else if (key == "remote") {
            RemoteSettings& r = config.remote;
            s.Address("APIURL", r.APIURL);
            s.String("auth", r.auth);
            s.Address("notificationURL", r.notificationURL);
            s.Int("coinCount", r.coinCount);
            // Asked only while the section is sound, so that an earlier failure, say a refused
            // address, is reported through the test after the sections and not hidden by this
            // message.
            if (s.Ok() && r.auth && !RemoteAddress::IsToken(*r.auth)) {
                error = name + ": \"remote.auth\" must be letters and digits";
                return false;
            }
        } else {
            GameAreaSettings& a = config.gameArea;
            s.Float("spaceBetweenContainers", a.spaceBetweenContainers);
            s.Bool("showGridLines", a.showGridLines);
            s.ColorValue("gridLineColor", a.gridLineColor);
            s.Float("gridLineThickness", a.gridLineThickness);
            s.Int("polygonsInRow", a.polygonsInRow);
            s.Bool("polygonsFitCell", a.polygonsFitCell);
            s.Bool("keepTrayPiecesInsideCells", a.keepTrayPiecesInsideCells);
            s.Float("polygonGhostAlpha", a.polygonGhostAlpha);
            s.Colors("polygonColors", a.polygonColors);
            s.Strings("polygonTextures", a.polygonTextures);
            s.Float("hintMinAlpha", a.hintMinAlpha);
            s.Float("hintMaxAlpha", a.hintMaxAlpha);
            s.Float("hintAnimDuration", a.hintAnimDuration);
            // Float and Int check only the type and the range of the number, so limits with a
            // meaning belong here: 0 or -2 is a valid whole number but no row length.
            if (s.Ok() && a.polygonsInRow && *a.polygonsInRow < 1) {
                error = name + ": \"gameArea.polygonsInRow\" must be at least 1";
                return false;
            }
        }
        // One test for the whole section; the reads above go on after a failure, and nothing they
        // stored gets out.
        if (!s.Ok()) {
            error = std::move(failure);
            return false;
        }
        s.WarnUnknown();
    }
    // The only write to out, made when every section has passed.
    out = std::move(config);
    return true;
}

bool LoadGameConfig(const std::string& path, GameConfig& out, std::string& error) {
    std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) {
        error = path + ": cannot be read";
        return false;
    }
    // The path doubles as the name that opens the error and warning texts.
    return ParseGameConfig(*text, path, out, error);
}

}  // namespace Orvane::Shardfit
