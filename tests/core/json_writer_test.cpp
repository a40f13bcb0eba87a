/*
 * Turns values into JSON text and compares the result byte for byte, often reading it back with
 * the JSON reader as a second check. Tables fix the number formats, and C's own formatting serves
 * as the reference for random and halfway values. Further tests cover escaping, long output,
 * nested maps and lists, and numbers that JSON cannot express. One shared walk drives both the
 * streaming writer and the value builder, whose texts must be the same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "TestSupport.h"
#include "orvane/engine/Json.h"
#include "orvane/engine/JsonWriter.h"

namespace Orvane {
namespace {

using Utilities::ConvertToJsonString;

struct FloatCase {
    float value;
    const char* text;
};

class FloatFormat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatFormat, SevenSignificantDigitsGeneral) {
    EXPECT_EQ(ConvertToJsonString(GetParam().value), GetParam().text);
}

// Exponent form starts when the decimal exponent is below -4 or reaches the precision of 7. So
// 0.0001 and 1234567 stay plain, while 1e-05 and 12345678 do not, the latter also being rounded to
// 1.234568E+07. Trailing zeros are dropped, the sign of -0 is kept, and 1.5e-45 is stored as the
// smallest subnormal, hence 1.401298E-45.
INSTANTIATE_TEST_SUITE_P(
    Writer, FloatFormat,
    ::testing::Values(FloatCase{3.f, "3"}, FloatCase{0.5f, "0.5"}, FloatCase{-2.25f, "-2.25"}, FloatCase{0.f, "0"},
                      FloatCase{2147483648.f, "2.147484E+09"}, FloatCase{1e-05f, "1E-05"}, FloatCase{0.0001f, "0.0001"},
                      FloatCase{1234567.f, "1234567"}, FloatCase{12345678.f, "1.234568E+07"}, FloatCase{0.1f, "0.1"},
                      FloatCase{1.0f / 3.0f, "0.3333333"}, FloatCase{9999999.f, "9999999"}, FloatCase{1e8f, "1E+08"},
                      FloatCase{3.4028235e38f, "3.402823E+38"}, FloatCase{1.5e-45f, "1.401298E-45"},
                      FloatCase{-3.f, "-3"}, FloatCase{-0.f, "-0"}, FloatCase{-9999999.f, "-9999999"}));

struct DoubleCase {
    double value;
    const char* text;
};

class DoubleFormat : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleFormat, FifteenSignificantDigitsGeneral) {
    EXPECT_EQ(ConvertToJsonString(GetParam().value), GetParam().text);
}

// The same rules with 15 digits: 123456789012345 is still plain, and 1e15 is the first power of
// ten to take an exponent. Fifteen digits do not identify every double, so this format is not
// meant for exact round trips.
INSTANTIATE_TEST_SUITE_P(Writer, DoubleFormat,
                         ::testing::Values(DoubleCase{1702900000000.25, "1702900000000.25"}, DoubleCase{0.1, "0.1"},
                                           DoubleCase{1.0 / 3.0, "0.333333333333333"}, DoubleCase{1e15, "1E+15"},
                                           DoubleCase{123456789012345.0, "123456789012345"},
                                           DoubleCase{1234567890123456.0, "1.23456789012346E+15"},
                                           DoubleCase{-0.00001, "-1E-05"}, DoubleCase{0.00012345, "0.00012345"},
                                           DoubleCase{1e100, "1E+100"}, DoubleCase{2.5e-300, "2.5E-300"},
                                           DoubleCase{1700000000000.0, "1700000000000"},
                                           DoubleCase{-1700000000000.0, "-1700000000000"}, DoubleCase{-0.0, "-0"},
                                           DoubleCase{999999999999999.0, "999999999999999"}));

// The shortest text of a double reads back as the same double, in one format on every platform.
TEST(Writer, ShortestTextReadsBackExactly) {
    // Unlike the general format, this one writes a lower-case exponent and as many digits as the
    // value needs: 1.0 / 3 takes 16 digits here against 15 above.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.1"},           {-2.5e-7, "-2.5e-7"},
                 {1e300, "1e+300"},      {123456789012.0, "123456789012"},
                 {1e21, "1e+21"},        {5e-324, "5e-324"},
                 {-0.0, "-0"},           {1.7976931348623157e308, "1.7976931348623157e+308"},
                 {0.000001, "0.000001"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : cases) {
        // A fresh string for each case, because AppendShortest adds to what is already there.
        std::string text;
        Utilities::AppendShortest(c.value, text);
        EXPECT_EQ(text, c.text);
        double back = 0;
        // The reader gets a begin and an end pointer and has to accept the text before the value
        // in back means anything, hence ASSERT.
        ASSERT_TRUE(Json::ReadReal(text.data(), text.data() + text.size(), back)) << text;
        // The comparison below treats 0.0 and -0.0 as equal, so the sign is checked separately.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << text;
        EXPECT_EQ(back, c.value) << text;
    }
}

TEST(Writer, IntegersOfEveryWidth) {
    // The minimum is spelled as a subtraction because 2147483648 alone does not fit a 32-bit int.
    // It has no positive counterpart in its type, so a writer that simply negated it before
    // printing the digits would overflow.
    EXPECT_EQ(ConvertToJsonString(std::int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(ConvertToJsonString(std::int64_t{-9223372036854775807LL - 1}), "-9223372036854775808");
    EXPECT_EQ(ConvertToJsonString(std::uint32_t{4294967295u}), "4294967295");
    EXPECT_EQ(ConvertToJsonString(std::uint64_t{18446744073709551615ull}), "18446744073709551615");
}

TEST(Writer, MapsKeepInsertionOrderAndListsNest) {
    WriteMap m;
    // The keys go in as b, then a, so a map that sorted them would fail the next check.
    m.Set("b", 1);
    m.Set("a", 2);
    EXPECT_EQ(ConvertToJsonString(m), "{\"b\":1,\"a\":2}");
    // Replacing a value keeps the key where it was.
    m.Set("b", "x");
    EXPECT_EQ(ConvertToJsonString(m), "{\"b\":\"x\",\"a\":2}");

    EXPECT_EQ(ConvertToJsonString(WriteMap{{"x", WriteList{1, 2}}, {"y", false}}), "{\"x\":[1,2],\"y\":false}");
    EXPECT_EQ(ConvertToJsonString(WriteMap{}), "{}");
    EXPECT_EQ(ConvertToJsonString(WriteList{}), "[]");
    // An empty list inside a list must stay an element of its own, giving [[],...] and not being
    // merged into the outer list.
    EXPECT_EQ(ConvertToJsonString(WriteList{WriteList{}, WriteMap{{"k", WriteList{true}}}}), "[[],{\"k\":[true]}]");
}

TEST(Writer, LevelFileExampleIsByteExact) {
    // Only the second bound depends on y; both pieces share the same twelve point values. They are
    // floats, yet whole ones are written without a fraction, as 0, 1 and 2.
    auto piece = [](float y) {
        WriteList points;
        for (float v : {0.f, 1.f, 2.f, 0.f, 0.f, 0.f, 0.f, 1.f, 2.f, 1.f, 2.f, 0.f}) points.emplace_back(v);
        return WriteMap{{"bounds", WriteList{0.f, y, 2.f, 1.f}}, {"triangle_points", points}};
    };
    // The timestamp is given as a 64-bit integer so that all its digits are written. As a float it
    // would come out as 1.7E+12.
    WriteMap level{
        {"timestamp", std::uint64_t{1700000000000}}, {"grid_size", 2}, {"polygons", WriteList{piece(0), piece(1)}}};
    EXPECT_EQ(ConvertToJsonString(level),
              "{\"timestamp\":1700000000000,\"grid_size\":2,\"polygons\":[{\"bounds\":[0,0,2,1],\"triangle_points\":"
              "[0,1,2,0,0,0,0,1,2,1,2,0]},{\"bounds\":[0,1,2,1],\"triangle_points\":[0,1,2,0,0,0,0,1,2,1,2,0]}]}");
}

TEST(Writer, StringsEscapeQuotesBackslashesAndControlsAndReadBack) {
    // The space after \x01 matters: a hex escape takes every hex digit that follows, so an "e"
    // right behind it would become part of the character.
    const std::string text = "say \"hi\" \\ path\n\t\x01 end \xC3\xA9 / \xF0\x9F\x98\x80";
    const std::string json = ConvertToJsonString(text);
    EXPECT_EQ(json, "\"say \\\"hi\\\" \\\\ path\\n\\t\\u0001 end \xC3\xA9 / \xF0\x9F\x98\x80\"");
    auto doc = JsonNode::Parse(json);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->AsString(), text);
    // A single char is written as a one-character string, not as its numeric code.
    EXPECT_EQ(ConvertToJsonString('"'), "\"\\\"\"");
    EXPECT_EQ(ConvertToJsonString('a'), "\"a\"");
}

TEST(Writer, NonFiniteNumbersWriteNullSoTheTextStillParses) {
    WriteMap m{{"nan", std::numeric_limits<double>::quiet_NaN()},
               {"inf", std::numeric_limits<float>::infinity()},
               {"ninf", -std::numeric_limits<double>::infinity()}};
    const std::string json = ConvertToJsonString(m);
    EXPECT_EQ(json, "{\"nan\":null,\"inf\":null,\"ninf\":null}");
    auto doc = JsonNode::Parse(json);
    ASSERT_TRUE(doc);
    // The nulls read back as 0.0, so a non-finite number does not survive a round trip; only the
    // text stays valid.
    EXPECT_EQ((*doc)["nan"].AsDouble(), 0.0);
}

// C's %G is the same general format (trailing zeros dropped, upper-case E, two exponent digits at
// least); in the C locale it is an independent check of every digit over random bit patterns.
TEST(Writer, NumbersMatchTheCGeneralFormatOverRandomBitPatterns) {
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 rng(20240611);
    // The longest text wanted here, such as -1.23456789012345E-300, has 22 characters, so 64
    // leaves ample room.
    char expected[64];
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        float f;
        const auto low = static_cast<std::uint32_t>(bits);
        // Copying the bytes reinterprets the bit pattern; a cast would convert the number instead.
        // The float takes the low half of the bits that the double uses whole.
        std::memcpy(&f, &low, sizeof f);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Whole numbers take their own path: mix some in.
        if (i % 4 == 0) f = std::trunc(f / 1e30f * static_cast<float>(1 << (i % 24)));
        // Dividing by 1e300 brings even the largest double down to about 1.8e8 before it is scaled
        // up and cut to a whole number. The shift reaches 49, so the 1 has to be a 64-bit one.
        if (i % 4 == 1) d = std::trunc(d / 1e300 * static_cast<double>(1ull << (i % 52)));
        // Random bits also form infinities and NaNs. The writer turns those into null, which the C
        // format does not, so they are left out of the comparison.
        if (std::isfinite(f)) {
            std::snprintf(expected, sizeof expected, "%.7G", static_cast<double>(f));
            ASSERT_EQ(ConvertToJsonString(f), expected) << std::hexfloat << f;
        }
        if (std::isfinite(d)) {
            std::snprintf(expected, sizeof expected, "%.15G", d);
            ASSERT_EQ(ConvertToJsonString(d), expected) << std::hexfloat << d;
        }
    }
}

// Values exactly halfway between two texts of the precision, which random bit patterns rarely
// meet: rounded to the even neighbour, as C's %G rounds them (not away from zero).
TEST(Writer, ExactHalvesRoundToEvenAsTheCGeneralFormatDoes) {
    struct Float {
        float value;
        const char* text;
    };
    // 16463365 has eight digits and ends in 5, so at seven digits it lies midway between 1646336
    // and 1646337 and goes to the even 1646336. 16463375 goes up to 1646338 by the same rule. The
    // negative case must mirror the positive one.
    const Float floats[] = {{16463365.0f, "1.646336E+07"},
                            {16463375.0f, "1.646338E+07"},
                            {-16463365.0f, "-1.646336E+07"},
                            {0.00048828125f, "0.0004882812"},
                            {0.00146484375f, "0.001464844"}};
    struct Double {
        double value;
        const char* text;
    };
    // In 999999999999999.5 the last kept digit is an odd 9, so the half rounds up and carries
    // through all fifteen digits. The result, 10^15, then also needs the exponent form.
    // 562949953421312.5 keeps its even 2, while the 3 in 562949953421313.5 becomes 4.
    const Double doubles[] = {{1234567890123455.0, "1.23456789012346E+15"},
                              {1234567890123445.0, "1.23456789012344E+15"},
                              {999999999999999.5, "1E+15"},
                              {562949953421312.5, "562949953421312"},
                              {562949953421313.5, "562949953421314"},
                              {1e300, "1E+300"}};
    char expected[64];
    for (const Float& f : floats) {
        std::snprintf(expected, sizeof expected, "%.7G", static_cast<double>(f.value));
        // Both sides are character pointers, so EXPECT_STREQ is needed to compare the texts and
        // not the addresses.
        EXPECT_STREQ(expected, f.text) << f.value;  // the table itself
        EXPECT_EQ(ConvertToJsonString(f.value), f.text) << f.value;
    }
    for (const Double& d : doubles) {
        std::snprintf(expected, sizeof expected, "%.15G", d.value);
        EXPECT_STREQ(expected, d.text) << d.value;
        EXPECT_EQ(ConvertToJsonString(d.value), d.text) << d.value;
    }
}

TEST(Writer, LongAndEscapeHeavyTextsCrossTheWritersBufferWhole) {
    // Long runs, runs of escapes and many short values, each past the writer's internal buffer.
    std::string plain(100000, 'p');
    std::string controls;
    // Cycles through all 32 control characters, NUL included; adding them one char at a time keeps
    // the NULs in the string.
    for (int i = 0; i < 20000; ++i) controls += static_cast<char>(i % 0x20);
    WriteList many;
    std::string manyText = "[";
    for (int i = 0; i < 5000; ++i) {
        // Odd entries are floats and even ones strings, so i = 3 gives 0.375 and i = 2 gives "2".
        // Both branches are wrapped in WriteValue because the conditional operator needs a common
        // type. Eighths up to 624.875 are exact in a float and fit in seven digits.
        many.emplace_back(i % 2 ? WriteValue(static_cast<float>(i) / 8) : WriteValue(std::to_string(i)));
        char number[32];
        std::snprintf(number, sizeof number, "%.7G", static_cast<double>(i) / 8);
        manyText += (i ? "," : "") + (i % 2 ? std::string(number) : "\"" + std::to_string(i) + "\"");
    }
    manyText += "]";
    EXPECT_EQ(ConvertToJsonString(plain), "\"" + plain + "\"");
    const std::string controlsJson = ConvertToJsonString(controls);
    auto doc = JsonNode::Parse(controlsJson);
    ASSERT_TRUE(doc);
    // The escaped text is checked by reading it back, so this test does not depend on which escape
    // form each control character gets.
    EXPECT_EQ(doc->AsString(), controls);
    EXPECT_EQ(ConvertToJsonString(many), manyText);
    // Appending keeps what the string held.
    std::string out = "prefix:";
    Utilities::AppendJsonString(WriteMap{{"k", plain}}, out);
    EXPECT_EQ(out, "prefix:{\"k\":\"" + plain + "\"}");
}

TEST(Writer, EveryCharacterThatNeedsAnEscapeGetsOneWhereverItStands) {
    // Strings are scanned several characters at a time: put each character that needs an escape,
    // and its neighbours that do not, at every place of strings of every length around that width.
    const std::string specials = {'"', '\\', '\0', '\x1f', '\n'};
    // These flank the special characters: ! and # surround the quote, [ and ] surround the
    // backslash, and the space follows 0x1f. A range check that is off by one shows up here. 0x80
    // and 0xff are negative where char is signed, so they must not be taken for control
    // characters.
    const std::string neighbours = {' ', '!', '#', '[', ']', '\x7f', '\x80', '\xff'};
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (char c : specials + neighbours) {
                std::string text(length, 'a');
                text[at] = c;
                const std::string json = ConvertToJsonString(text);
                const bool special = specials.find(c) != std::string::npos;
                const std::size_t escapeLength = c == '\0' || c == '\x1f' ? 6 : 2;
                ASSERT_EQ(json.size(), length + 2 + (special ? escapeLength - 1 : 0))
                    << "length " << length << " at " << at << " char " << int(static_cast<unsigned char>(c));
                if (static_cast<unsigned char>(c) >= 0x80) continue;  // not UTF-8 alone; the size says enough
                auto doc = JsonNode::Parse(json);
                ASSERT_TRUE(doc) << json;
                ASSERT_EQ(doc->AsString(), text) << json;
            }
        }
    }
}

// One walk of some state, given to the streaming writer and to the builder.
template <class Out>
void WalkSample(Out& out) {
    // Every Begin is matched by its End in reverse order, and inside an object each value or
    // container follows a Key.
    out.BeginObject();
    out.Key("empty object");
    out.BeginObject();
    out.EndObject();
    out.Key("empty list");
    out.BeginArray();
    out.EndArray();
    out.Key("lists");
    out.BeginArray();
    // List i holds i objects, giving [], [{"k":0}] and [{"k":0},{"k":1}]. This checks that commas
    // are placed correctly after containers that were empty and after ones that were not.
    for (int i = 0; i < 3; ++i) {
        out.BeginArray();
        for (int k = 0; k < i; ++k) {
            out.BeginObject();
            out.Key("k");
            out.Value(k);
            out.EndObject();
        }
        out.EndArray();
    }
    out.EndArray();
    out.Key("numbers");
    out.BeginArray();
    out.Value(std::numeric_limits<std::int32_t>::min());
    out.Value(std::numeric_limits<std::int64_t>::max());
    out.Value(std::numeric_limits<std::uint32_t>::max());
    out.Value(std::numeric_limits<std::uint64_t>::max());
    // The float must be written with its own seven digits. Widened to a double first, it would
    // print as 0.100000001490116 and differ from the 0.1 on the next line.
    out.Value(0.1f);
    out.Value(0.1);
    out.Value(std::numeric_limits<double>::infinity());
    out.Value(false);
    out.Value(true);
    out.EndArray();
    out.Key("te\"xt");
    // A literal is a pointer, which C++ would also convert to bool; the expected output makes sure
    // it is written as text.
    out.Value("say \"hi\"\n");
    out.Key("view");
    // The view covers only two of the three characters, so "ab" is expected: the length counts,
    // not the terminating NUL.
    out.Value(std::string_view("abc", 2));
    out.Key("a map as it is");
    out.Value(WriteMap{{"inner", WriteList{1, "two"}}});
    out.EndObject();
}

TEST(Writer, StreamedTextIsTheTextOfTheBuiltValue) {
    std::string streamed;
    {
        // The inner block ends the writer before the string is read, so anything its destructor
        // still has to hand over is in the text by then.
        JsonTextWriter writer(streamed);
        WalkSample(writer);
    }
    WriteValueBuilder builder;
    WalkSample(builder);
    EXPECT_EQ(streamed, ConvertToJsonString(builder.Take()));
    // Compared with a literal as well, because the two outputs could agree and both be wrong.
    EXPECT_EQ(streamed,
              "{\"empty object\":{},\"empty list\":[],\"lists\":[[],[{\"k\":0}],[{\"k\":0},{\"k\":1}]],"
              "\"numbers\":[-2147483648,9223372036854775807,4294967295,18446744073709551615,0.1,0.1,null,false,true],"
              "\"te\\\"xt\":\"say \\\"hi\\\"\\n\",\"view\":\"ab\",\"a map as it is\":{\"inner\":[1,\"two\"]}}");
    // A lone value needs no container around it.
    std::string lone;
    {
        JsonTextWriter writer(lone);
        writer.Value(7);
    }
    EXPECT_EQ(lone, "7");
}

TEST(Writer, PointSeparatorUnderDecimalCommaLocale) {
    Testing::DecimalCommaLocale locale;
    SHARDFIT_REQUIRE_DECIMAL_COMMA(locale);
    EXPECT_EQ(ConvertToJsonString(1702900000000.25), "1702900000000.25");
    EXPECT_EQ(ConvertToJsonString(0.5f), "0.5");
    // The exponent form has a separator of its own to get right, so it is checked along with the
    // plain form.
    EXPECT_EQ(ConvertToJsonString(2147483648.f), "2.147484E+09");
    EXPECT_EQ(Utilities::FormatGeneral(-1.25, 15), "-1.25");
}

}  // namespace
}  // namespace Orvane
