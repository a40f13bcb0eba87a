// The wire forms of the rewards service: the two records as JSON, and the checks on its addresses.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "orvane/remote/RemoteAddress.h"
#include "orvane/remote/User.h"

namespace Orvane {
namespace {

TEST(RemoteRecords, AreWrittenWithTheirKeysInFieldOrderAndNoSpaces) {
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas inside them.
    EXPECT_EQ((User{25, 3, "t"}.ToJson()), R"({"coinCount":25,"GameIdentifier":3,"FCMToken":"t"})");
    EXPECT_EQ((User{-7, 0, ""}.ToJson()), R"({"coinCount":-7,"GameIdentifier":0,"FCMToken":""})");
    EXPECT_EQ(NotificationData("t", "25", "5").ToJson(), R"({"fcmID":"t","totalCoin":"25","incCoin":"5"})");
    // A token from the service is outside text: it stays one JSON string whatever it holds.
    const std::string odd =
        "a\"b\\c\nd\x01"
        "e/\xC3\xA9";
    // The literal above is split before the "e" because \x takes every hex digit that follows, and
    // "\x01e" would be one character. Three keys after parsing show that the quote inside the
    // token did not end its string early.
    const auto parsed = nlohmann::json::parse(User{1, 2, odd}.ToJson());
    EXPECT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed["FCMToken"], odd);
    std::optional<User> back = User::FromJson(User{1, 2, odd}.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FCMToken, odd);
    std::optional<NotificationData> n = NotificationData::FromJson(NotificationData(odd, "9", "4").ToJson());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->fcmID, odd);
    EXPECT_EQ(n->totalCoin, "9");
    EXPECT_EQ(n->incCoin, "4");
}

TEST(RemoteRecords, ReadingFillsThePresentKeysAndReadsBadValuesAsNeutral) {
    struct Case {
        const char* text;
        std::int32_t coins, interstitials;
        const char* token;
    };
    // The numbers sit at the edges of 32 bits: 2147483647 and -2147483648 are kept, while
    // 3000000000 and -2147483649 read as 0 and are not wrapped or clamped. Fractions are cut
    // toward zero, so 25.9 gives 25 and -2.5 gives -2. Unknown keys, even with nested objects, are
    // passed over.
    const Case cases[] = {
        {R"({"coinCount":20,"GameIdentifier":3,"FCMToken":"t"})", 20, 3, "t"},
        {R"({"FCMToken":"t","lastSeen":{"day":3},"coinCount":7})", 7, 0, "t"},
        {R"({})", 0, 0, ""},
        {R"({"coinCount":"20","GameIdentifier":true,"FCMToken":5})", 0, 0, ""},
        {R"({"coinCount":null,"GameIdentifier":[1],"FCMToken":null})", 0, 0, ""},
        {R"({"coinCount":3000000000,"GameIdentifier":-2147483649})", 0, 0, ""},
        {R"({"coinCount":2147483647,"GameIdentifier":-2147483648})", 2147483647, -2147483648, ""},
        {R"({"coinCount":25.9,"GameIdentifier":-2.5})", 25, -2, ""},
        {R"({"coinCount":1e300})", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<User> u = User::FromJson(c.text);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->coinCount, c.coins);
        EXPECT_EQ(u->GameIdentifier, c.interstitials);
        EXPECT_EQ(u->FCMToken, c.token);
    }
    // Unlike {}, which reads as a record of neutral values, text that is not one complete JSON
    // object gives no record at all.
    for (const char* notARecord : {"null", "[1,2]", "\"text\"", "25", "", "<html></html>", R"({"coinCount":1)"}) {
        SCOPED_TRACE(notARecord);
        EXPECT_FALSE(User::FromJson(notARecord));
    }
}

TEST(RemoteAddresses, OnlyHttpsOrPlainHttpToThisMachineCarryTheToken) {
    // Loopback covers all of 127.x.x.x, localhost and [::1], and the scheme may be in capitals.
    for (const char* ok :
         {"https://rewards.example.com/", "https://rewards.example.com:8443/db/", "http://127.0.0.1:8421/",
          "http://127.9.8.7/", "http://localhost:9/", "http://[::1]:9/", "HTTP://127.0.0.1/"}) {
        SCOPED_TRACE(ok);
        EXPECT_EQ(RemoteAddress::Refusal(ok), "");
    }
    struct Case {
        const char* url;
        const char* why;
    };
    const std::string clear =
        "an http:// address would send the token in the clear; only a loopback address may use it";
    const Case refused[] = {
        {"http://rewards.example.com/", clear.c_str()},
        {"http://10.0.0.1/", clear.c_str()},
        {"http://127.0.0.1.example.com/", clear.c_str()},
        {"http://127.0.0.1@rewards.example.com/", clear.c_str()},
        {"http://[::ffff:10.0.0.1]/", clear.c_str()},
        {"ftp://127.0.0.1/", "the address must be https://"},
        {"file:///etc/passwd", "the address must be https://"},
        {"127.0.0.1:8421/", "the address is not a URL"},
        {"", "no address is set"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.url);
        const std::string why = RemoteAddress::Refusal(c.url);
        EXPECT_EQ(why, c.why);
        // The message must not repeat the address. The empty address is left out because an empty
        // string is found in any text, at 0.
        if (*c.url) {
            EXPECT_EQ(why.find(c.url), std::string::npos);
        }
    }
}

TEST(RemoteAddresses, TokensAndPathSegments) {
    EXPECT_TRUE(RemoteAddress::IsToken("Zq8Xv3Lm0Pw7Rt2Yb9Nc4Kd6Hs1Gf5Ja3Ue8Wi0O"));
    // A space, & or # would change or end the query that carries the token; line breaks and bytes
    // outside ASCII are refused too.
    for (const char* bad : {"", "abc def", "abc&x=1", "abc#", "ab\ncd", "t\xC3\xA9"})
        EXPECT_FALSE(RemoteAddress::IsToken(bad)) << bad;
    EXPECT_EQ(RemoteAddress::EncodePathSegment("0123456789abcdef"), "0123456789abcdef");
    EXPECT_EQ(RemoteAddress::EncodePathSegment("A-z._~"), "A-z._~");
    EXPECT_EQ(RemoteAddress::EncodePathSegment("a/b?c#d%e f&+"), "a%2Fb%3Fc%23d%25e%20f%26%2B");
    // Encoding goes byte by byte with two capital hex digits, so the two UTF-8 bytes of one letter
    // become %C3%A9 and the value 1 becomes %01.
    EXPECT_EQ(RemoteAddress::EncodePathSegment("\xC3\xA9\x01"), "%C3%A9%01");
}

}  // namespace
}  // namespace Orvane
