#include "orvane/engine/Utilities.h"

#include <gtest/gtest.h>

#include <string>

#include "orvane/engine/Time.h"

namespace Orvane {
namespace {

TEST(SystemTime, ComesFromTheEnginesUtcClock) {
    Time::SetUtcSource([] { return 1702900000000.25; });
    EXPECT_EQ(Utilities::SystemTimeInMilliseconds(), 1702900000000.25);
    Time::SetUtcSource({});
    // The system clock: some time after the level files' epoch of late 2023.
    EXPECT_GT(Utilities::SystemTimeInMilliseconds(), 1.7e12);
}

// The one encoder of the project (the JSON reader's escapes, the UTF-16 conversions, the save's
// scramble): each length at both of its ends, and the decoder reads every one back.
TEST(Utf8, EncodesEachCodePointInItsShortestFormAndDecodesItBack) {
    struct Case {
        char32_t codePoint;
        std::string bytes;
    };
    const Case cases[] = {{0x00, std::string(1, '\0')},
                          {0x7F, "\x7F"},
                          {0x80, "\xC2\x80"},
                          {0x7FF, "\xDF\xBF"},
                          {0x800, "\xE0\xA0\x80"},
                          {0xFFFD, "\xEF\xBF\xBD"},
                          {0xFFFF, "\xEF\xBF\xBF"},
                          {0x10000, "\xF0\x90\x80\x80"},
                          {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const Case& c : cases) {
        char buffer[4];
        const char* end = Utilities::EncodeUtf8(c.codePoint, buffer);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(end - buffer)), c.bytes)
            << static_cast<unsigned>(c.codePoint);
        std::string appended = "x";
        Utilities::AppendUtf8(c.codePoint, appended);
        EXPECT_EQ(appended, "x" + c.bytes);
        std::size_t length = 0;
        EXPECT_EQ(Utilities::detail::DecodeUtf8(c.bytes, 0, length), c.codePoint);
        EXPECT_EQ(length, c.bytes.size());
    }
}

}  // namespace
}  // namespace Orvane
