#include "orvane/remote/User.h"

#include <cmath>
#include <limits>

#include "orvane/core/Json.h"
#include "orvane/core/JsonWriter.h"

namespace Orvane {

namespace {

// A member read into a field only when its key is present; the wrong type or a value an int32
// cannot hold gives the neutral value.
void Read(const JsonNode& object, const char* key, std::int32_t& field) {
    if (!object.HasKey(key)) return;
    const JsonNode v = object[key];
    const double d = v.IsNumber() ? v.AsDouble() : 0.0;
    const bool fits = std::isfinite(d) && d > static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1 &&
                      d < static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1;
    field = fits ? static_cast<std::int32_t>(std::trunc(d)) : 0;
}

void Read(const JsonNode& object, const char* key, std::string& field) {
    if (!object.HasKey(key)) return;
    const JsonNode v = object[key];
    field = v.IsString() ? v.AsString() : std::string();
}

// A record read from a JSON object by `fill`; none when the text is not one.
template <class Record, class Fill>
std::optional<Record> FromObject(std::string_view text, Fill fill) {
    std::optional<JsonNode> root = JsonNode::Parse(text);
    if (!root || !root->IsObject()) return std::nullopt;
    Record r;
    fill(*root, r);
    return r;
}

}  // namespace

std::string User::ToJson() const {
    return Utilities::ConvertToJsonString(
        WriteMap{{"coinCount", coinCount}, {"GameIdentifier", GameIdentifier}, {"FCMToken", FCMToken}});
}

std::optional<User> User::FromJson(std::string_view text) {
    return FromObject<User>(text, [](const JsonNode& o, User& u) {
        Read(o, "coinCount", u.coinCount);
        Read(o, "GameIdentifier", u.GameIdentifier);
        Read(o, "FCMToken", u.FCMToken);
    });
}

std::string NotificationData::ToJson() const {
    return Utilities::ConvertToJsonString(WriteMap{{"fcmID", fcmID}, {"totalCoin", totalCoin}, {"incCoin", incCoin}});
}

std::optional<NotificationData> NotificationData::FromJson(std::string_view text) {
    return FromObject<NotificationData>(text, [](const JsonNode& o, NotificationData& n) {
        Read(o, "fcmID", n.fcmID);
        Read(o, "totalCoin", n.totalCoin);
        Read(o, "incCoin", n.incCoin);
    });
}

}  // namespace Orvane
