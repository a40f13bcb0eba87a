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

std::optional<JsonNode> ParseObject(std::string_view text) {
    std::optional<JsonNode> root = JsonNode::Parse(text);
    if (!root || !root->IsObject()) return std::nullopt;
    return root;
}

}  // namespace

std::string User::ToJson() const {
    return Utilities::ConvertToJsonString(WriteMap{{"coinCount", coinCount}, {"GameIdentifier", GameIdentifier}, {"FCMToken", FCMToken}});
}

std::optional<User> User::FromJson(std::string_view text) {
    std::optional<JsonNode> root = ParseObject(text);
    if (!root) return std::nullopt;
    User u;
    Read(*root, "coinCount", u.coinCount);
    Read(*root, "GameIdentifier", u.GameIdentifier);
    Read(*root, "FCMToken", u.FCMToken);
    return u;
}

std::string NotificationData::ToJson() const {
    return Utilities::ConvertToJsonString(WriteMap{{"fcmID", fcmID}, {"totalCoin", totalCoin}, {"incCoin", incCoin}});
}

std::optional<NotificationData> NotificationData::FromJson(std::string_view text) {
    std::optional<JsonNode> root = ParseObject(text);
    if (!root) return std::nullopt;
    NotificationData n;
    Read(*root, "fcmID", n.fcmID);
    Read(*root, "totalCoin", n.totalCoin);
    Read(*root, "incCoin", n.incCoin);
    return n;
}

}  // namespace Orvane
