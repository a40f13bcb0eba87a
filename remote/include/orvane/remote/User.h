#pragma once
// The records the rewards service exchanges with the game. Their JSON keys are the field names, in
// field order, with no spaces; reading fills the fields whose keys are present (a value of the wrong
// type or out of range reads as 0 or empty) and ignores other keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane {

// The player's record in the rewards database, "Users/<device id>".
struct User {
    std::int32_t coinCount = 0;       // coins in the rewards account
    std::int32_t GameIdentifier = 0;  // interstitials shown to this player by the game
    std::string FCMToken;             // the device's push-notification token, kept by the service

    std::string ToJson() const;
    // None when the text is not a JSON object (an error page, a truncated answer).
    static std::optional<User> FromJson(std::string_view text);
};

// The body of the request that asks the service to notify the device of a grant.
struct NotificationData {
    std::string fcmID;      // the player's FCMToken
    std::string totalCoin;  // the new total, in decimal
    std::string incCoin;    // the coins just granted, in decimal

    NotificationData() = default;
    NotificationData(std::string fcmID_, std::string totalCoin_, std::string incCoin_)
        : fcmID(std::move(fcmID_)), totalCoin(std::move(totalCoin_)), incCoin(std::move(incCoin_)) {}

    std::string ToJson() const;
    static std::optional<NotificationData> FromJson(std::string_view text);
};

}  // namespace Orvane
