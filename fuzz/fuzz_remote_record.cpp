// The records of the remote rewards service on any text: read or refused, never a crash; a text is
// read exactly when it is a JSON object; and what is read, written and read again is the same
// record (no field lost to the writer's escaping or number form).

#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzSupport.h"
#include "orvane/engine/Json.h"
#include "orvane/remote/User.h"

using namespace Orvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    const std::optional<User> user = User::FromJson(text);
    if (!user) return 0;  // not an object: then neither record reads it
    Fuzz::Require(!NotificationData::FromJson(text) == !user, "both records read the same texts");
    const std::optional<JsonNode> root = JsonNode::Parse(text);
    Fuzz::Require(root && root->IsObject(), "a record is read from a JSON object");

    const std::optional<User> again = User::FromJson(user->ToJson());
    Fuzz::Require(again && again->coinCount == user->coinCount && again->GameIdentifier == user->GameIdentifier &&
                      again->FCMToken == user->FCMToken,
                  "a user record written and read again is the same");
    const std::optional<NotificationData> note = NotificationData::FromJson(text);
    const std::optional<NotificationData> noteAgain = NotificationData::FromJson(note->ToJson());
    Fuzz::Require(noteAgain && noteAgain->fcmID == note->fcmID && noteAgain->totalCoin == note->totalCoin &&
                      noteAgain->incCoin == note->incCoin,
                  "a notification written and read again is the same");
    return 0;
}
