/*
 * Feeds small JSON texts to the reader and checks both what comes back and what is refused. Nearly
 * all tests go through one parse helper and then read the tree by key, index or position, while
 * two tables of number cases drive the parameterised tests. Reads that do not fit the node are
 * expected to give a neutral value, and malformed text is expected to give no document at all. The
 * remaining tests cover repeated keys, number tokens, exact integers, string decoding and a locale
 * with a decimal comma.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "orvane/engine/Json.h"

namespace Orvane {
namespace {

// A failed parse is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then goes on with a default node, so its own checks fail as well instead of
// the test crashing on an empty optional.
JsonNode ParseOrFail(const std::string& text) {
    auto doc = JsonNode::Parse(text);
    EXPECT_TRUE(doc) << text;
    return doc ? *doc : JsonNode();
}

TEST(JsonReader, MissingMembersReadNeutral) {
    JsonNode root = ParseOrFail(R"({"a":{"b":[1,2]},"s":"x"})");
    // The second key is looked up on the result of a failed lookup, so a missing node must itself
    // accept keys and stay missing. That lets callers chain lookups without testing each step.
    JsonNode missing = root["nope"]["deeper"];
    EXPECT_TRUE(missing.IsMissing());
    EXPECT_EQ(missing.AsString(), "");
    EXPECT_EQ(missing.AsInt(), 0);
    EXPECT_EQ(missing.AsDouble(), 0.0);
    EXPECT_FALSE(missing.AsBool());
    EXPECT_EQ(missing.Count(), 0u);
    // Equal begin and end mean that a range-for over a missing node runs zero times.
    EXPECT_EQ(missing.Elements().begin(), missing.Elements().end());
    EXPECT_EQ(missing.Members().begin(), missing.Members().end());
    // Index past the end, and indexing or keying the wrong kind of node.
    EXPECT_EQ(root["a"]["b"][2].AsFloat(), 0.f);
    // A negative index must not count from the end: on [1,2] that would give 2, not 0.
    EXPECT_EQ(root["a"]["b"][-1].AsInt(), 0);
    EXPECT_TRUE(root["s"]["x"].IsMissing());
    EXPECT_TRUE(root["a"][0].IsMissing());
    EXPECT_EQ(root["a"]["b"][1].AsInt(), 2);
}

TEST(JsonReader, ScalarReadsAcrossKinds) {
    JsonNode root = ParseOrFail(R"({"t":true,"f":false,"n":null,"s":"12","o":{},"a":[]})");
    EXPECT_EQ(root["t"].AsString(), "true");
    EXPECT_EQ(root["t"].AsInt(), 1);
    EXPECT_TRUE(root["t"].AsBool());
    EXPECT_EQ(root["n"].AsString(), "");
    EXPECT_EQ(root["n"].AsInt(), 0);
    EXPECT_TRUE(root["n"].IsNull());
    EXPECT_EQ(root["s"].AsString(), "12");
    EXPECT_EQ(root["s"].AsInt(), 0);  // text is not a number
    EXPECT_EQ(root["o"].AsString(), "");
    EXPECT_TRUE(root["o"].IsObject());
    EXPECT_TRUE(root["a"].IsArray());
}

struct NumberCase {
    const char* json;
    // Expected after dropping the fraction towards zero and then clamping to the 32-bit range.
    std::int32_t asInt;
    std::int64_t asLong;
    const char* asString;
};

class JsonNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumbers, TruncateSaturateAndFifteenDigitText) {
    // The token is wrapped in an array, so "2.9" is parsed as "[2.9]" and element 0 is read. The
    // root is a temporary that is gone after this statement; the element stays readable because a
    // node keeps its document alive.
    JsonNode n = ParseOrFail(std::string("[") + GetParam().json + "]")[0];
    EXPECT_EQ(n.AsInt(), GetParam().asInt);
    EXPECT_EQ(n.AsLong(), GetParam().asLong);
    EXPECT_EQ(n.AsString(), GetParam().asString);
}

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// The cases sit on both sides of each limit. 2147483647.9 truncates to the 32-bit maximum itself,
// while 1700000000000 has to be clamped to it. AsLong goes through a double: near
// 123456789012345678 doubles are 16 apart, so the nearest one, 123456789012345680, is expected.
// The text keeps at most 15 significant digits, which is why that same number prints as
// 1.23456789012346E+17.
INSTANTIATE_TEST_SUITE_P(
    JsonReader, JsonNumbers,
    ::testing::Values(NumberCase{"2.9", 2, 2, "2.9"}, NumberCase{"-2.9", -2, -2, "-2.9"},
                      NumberCase{"1700000000000", kMax32, 1700000000000, "1700000000000"},
                      NumberCase{"1702900000000.25", kMax32, 1702900000000, "1702900000000.25"},
                      NumberCase{"-1e300", kMin32, kMin64, "-1E+300"}, NumberCase{"1e300", kMax32, kMax64, "1E+300"},
                      NumberCase{"2147483647.9", kMax32, 2147483647, "2147483647.9"},
                      NumberCase{"-2147483648.5", kMin32, -2147483648LL, "-2147483648.5"},
                      NumberCase{"18446744073709551615", kMax32, kMax64, "1.84467440737096E+19"},
                      NumberCase{"0.1", 0, 0, "0.1"}, NumberCase{"1e-7", 0, 0, "1E-07"},
                      NumberCase{"123456789012345678", kMax32, 123456789012345680, "1.23456789012346E+17"}));

TEST(JsonReader, NonFiniteConversionsAreDefined) {
    // NaN compares false with both limits, so clamping alone does not catch it, and casting it to
    // an integer is undefined behaviour in C++. Zero is the agreed result.
    EXPECT_EQ(Json::ToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Json::ToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Json::ToInt32(std::numeric_limits<double>::infinity()), kMax32);
    EXPECT_EQ(Json::ToInt32(-std::numeric_limits<double>::infinity()), kMin32);
    // 9.3e18 is a finite value just above the 64-bit maximum of about 9.22e18, so saturation is
    // checked apart from infinity.
    EXPECT_EQ(Json::ToInt64(9.3e18), kMax64);
    EXPECT_EQ(Json::ToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Json::ToFloat(-1e300), -std::numeric_limits<float>::infinity());
    // As a double this literal lies slightly above the largest float, but by less than half a
    // step, so it must round down to that float and not become infinity.
    EXPECT_EQ(Json::ToFloat(3.4028235e38), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(Json::ToFloat(std::numeric_limits<double>::quiet_NaN())));
    // Narrowing rounds to the nearest float.
    EXPECT_EQ(Json::ToFloat(0.1), 0.1f);
}

TEST(JsonReader, MembersAndElementsInDocumentOrder) {
    JsonNode root = ParseOrFail(R"({"z":1,"a":2,"m":{"k":[3,"x",true]}})");
    std::vector<std::string> names;
    // The names are deliberately out of alphabetical order: a reader that kept members sorted
    // would give a, m, z here.
    for (auto [name, value] : root.Members()) names.emplace_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "m"}));
    std::vector<std::string> texts;
    for (JsonNode e : root["m"]["k"].Elements()) texts.push_back(e.AsString());
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "x", "true"}));
}

TEST(JsonReader, NodesKeepTheirDocumentAlive) {
    // Declared outside the block so that it outlives root. When the lookup below runs, inner is
    // the only node of this test still holding the document.
    JsonNode inner;
    {
        JsonNode root = ParseOrFail(R"({"a":{"b":"kept"}})");
        inner = root["a"];
    }
    EXPECT_EQ(inner["b"].AsString(), "kept");
}

TEST(JsonReader, MalformedTextGivesNoDocument) {
    // Each entry breaks one rule, such as a trailing comma, an unclosed container, a byte that is
    // not UTF-8 or text after the value. 1e400 is beyond the largest double and must be refused,
    // not read as infinity, both alone and inside an array. The last entry passes its length
    // because a plain literal would end at the NUL and leave only "[".
    const std::vector<std::string> bad = {"",
                                          "{",
                                          R"({"a":1,})",
                                          R"({"a":tru})",
                                          "[1,2",
                                          "\"\xFF\"",
                                          R"("\ud800")",
                                          "1e400",
                                          "[-1e400]",
                                          "{\"a\":1} trailing",
                                          R"({'a':1})",
                                          "nan",
                                          std::string("[\0]", 3)};
    for (const std::string& text : bad) EXPECT_FALSE(JsonNode::Parse(text)) << text;
}

TEST(JsonReader, DeepNestingIsRefusedNotOverflowed) {
    // The limit is inclusive: exactly kMaxDepth open brackets must still parse. The text of 100000
    // further down is balanced too, so depth is the only reason to refuse it.
    std::string ok(JsonNode::kMaxDepth, '[');
    ok += std::string(JsonNode::kMaxDepth, ']');
    EXPECT_TRUE(JsonNode::Parse(ok));
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_FALSE(JsonNode::Parse(deep));
    // Brackets inside strings do not count.
    std::string inString = "[\"" + std::string(1000, '[') + "\"]";
    EXPECT_TRUE(JsonNode::Parse(inString));
}

TEST(JsonReader, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    JsonNode root = ParseOrFail(R"({"a":1,"b":2,"a":{"x":3}})");
    // ASSERT stops the test here on a wrong count, so the MemberAt calls below do not run with an
    // index that may not exist. Three members are written but two are kept.
    ASSERT_EQ(root.Count(), 2u);
    EXPECT_EQ(root.MemberAt(0).first, "a");
    EXPECT_EQ(root.MemberAt(1).first, "b");
    EXPECT_EQ(root["a"]["x"].AsInt(), 3);
    // Reading by position and reading by key must reach the same replaced value.
    EXPECT_EQ(root.MemberAt(0).second["x"].AsInt(), 3);
}

TEST(JsonReader, TheFirstRepeatedKeyIsNotedAsItIsRead) {
    struct Case {
        std::string text;
        bool json;
        // An empty optional means no repeat, which differs from an optional holding "", the repeat
        // of an empty key.
        std::optional<std::string> repeated;
    };
    // The repeat reported is the first one met while reading. In the second text the inner "c"
    // comes up again before the outer "a" does, so "c" is expected. In the last text the missing
    // colon after "b" stops the reading before the second "a" counts as a key, so nothing is
    // noted.
    const std::vector<Case> cases = {
        {R"({"a":1,"b":{"c":1},"d":[{"c":2},{"c":3}]})", true, std::nullopt},  // the same key in other objects
        {R"({"a":1,"b":{"c":1,"c":2},"a":3})", true, "c"},
        {R"({"a":1,"\u0061":2})", true, "a"},  // escapes resolved
        {R"({"":1,"":2})", true, ""},
        {R"({"a":1,"a"[)", false, "a"},  // noted before the syntax error
        {R"({"a":1,"b" "a":2})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const JsonReading reading = JsonNode::ParseNotingRepeatedKeys(c.text);
        EXPECT_EQ(reading.root.has_value(), c.json) << c.text;
        EXPECT_EQ(reading.repeatedKey, c.repeated) << c.text;
        // Plain Parse must accept and refuse the same texts: a repeated key does not make a text
        // invalid.
        EXPECT_EQ(JsonNode::Parse(c.text).has_value(), c.json) << c.text;
    }
}

// Past a few members an object finds its keys through a hash: the repeat is found, in its first
// place with its last value, wherever it is and however large the object; the same key in another
// object is no repeat.
TEST(JsonReader, ObjectsOfManyKeysFindTheirRepeatsWhereverTheyAre) {
    // Builds members without the braces, so keys(2) gives "k0":0,"k1":1 and callers can add
    // further members before closing the object.
    const auto keys = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
        return text;
    };
    for (std::size_t n : {std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{100}, std::size_t{80000}}) {
        // The repeated key is the first, a middle or the last one: for n = 7 these are k0, k3 and
        // k6.
        for (std::size_t repeated : {std::size_t{0}, n / 2, n - 1}) {
            const std::string key = "k" + std::to_string(repeated);
            const std::string text = "{" + keys(n) + ",\"" + key + "\":\"last\",\"after\":1}";
            const JsonReading reading = JsonNode::ParseNotingRepeatedKeys(text);
            ASSERT_TRUE(reading.root) << n;
            EXPECT_EQ(reading.repeatedKey, key) << n;
            // There are n + 2 members in the text, but the repeat takes no new place. The n keys
            // and "after" remain, so "after" stands at index n.
            ASSERT_EQ(reading.root->Count(), n + 1) << n;
            EXPECT_EQ(reading.root->MemberAt(repeated).first, key) << n;
            EXPECT_EQ(reading.root->MemberAt(repeated).second.AsString(), "last") << n;
            EXPECT_EQ(reading.root->MemberAt(n).first, "after") << n;
        }
    }
    // Four objects share key names here, two as members and two as list elements. Keys remembered
    // from one object must not leak into the next.
    const std::string siblings =
        "{\"a\":{" + keys(100) + "},\"b\":{" + keys(100) + "},\"c\":[{" + keys(9) + "},{" + keys(9) + "}]}";
    EXPECT_EQ(JsonNode::ParseNotingRepeatedKeys(siblings).repeatedKey, std::nullopt);
    // The name k0 occurs at three levels, and "y" follows once the inner objects have closed. The
    // outer object must still add and find its keys after the nested ones are done.
    const std::string nested = "{" + keys(100) + ",\"x\":{\"k0\":{" + keys(50) + "}},\"y\":2}";
    const JsonReading inner = JsonNode::ParseNotingRepeatedKeys(nested);
    EXPECT_EQ(inner.repeatedKey, std::nullopt);
    ASSERT_TRUE(inner.root);
    EXPECT_EQ((*inner.root)["x"]["k0"]["k49"].AsInt(), 49);
    EXPECT_EQ((*inner.root)["y"].AsInt(), 2);
}

struct ExactCase {
    const char* json;
    // Decided by the spelling as well as the value: "1.0" and "1e2" are whole numbers, yet count
    // as non-integers because of their fraction or exponent. The exact reads of such a number give
    // 0.
    bool integer;
    bool isUnsigned;
    // An unsigned value too large for this type is expected clamped to its maximum, while a
    // negative value read as unsigned gives 0.
    std::int64_t exact;
    std::uint64_t exactUnsigned;
};

class JsonExactNumbers : public ::testing::TestWithParam<ExactCase> {};

TEST_P(JsonExactNumbers, WholeNumbersWithin64BitsAreKeptExactly) {
    const ExactCase& c = GetParam();
    JsonNode n = ParseOrFail(std::string("[") + c.json + "]")[0];
    EXPECT_TRUE(n.IsNumber());
    EXPECT_EQ(n.IsInteger(), c.integer);
    EXPECT_EQ(n.IsUnsigned(), c.isUnsigned);
    EXPECT_EQ(n.AsExactInt64(), c.exact);
    EXPECT_EQ(n.AsExactUInt64(), c.exactUnsigned);
}

// 9007199254740993 is 2^53 + 1, which no double can hold, so it comes back right only if the
// integer is stored as such. The last two integers lie one past either end of the 64-bit ranges
// and are no longer kept exactly. "-0" is an integer but not an unsigned one, because of its sign.
INSTANTIATE_TEST_SUITE_P(
    JsonReader, JsonExactNumbers,
    ::testing::Values(ExactCase{"18446744073709551615", true, true, kMax64, 18446744073709551615u},
                      ExactCase{"9007199254740993", true, true, 9007199254740993, 9007199254740993u},
                      ExactCase{"-9223372036854775808", true, false, kMin64, 0}, ExactCase{"-0", true, false, 0, 0},
                      ExactCase{"0", true, true, 0, 0}, ExactCase{"1.0", false, false, 0, 0},
                      ExactCase{"1e2", false, false, 0, 0}, ExactCase{"18446744073709551616", false, false, 0, 0},
                      ExactCase{"-9223372036854775809", false, false, 0, 0}));

TEST(JsonReader, NumbersReadAsTheCLibraryReadsThem) {
    // Underflow is the nearest double (zero or subnormal), not an error; a negative zero written
    // as a whole number is the integer 0.
    // Halfway and near-halfway cases, long mantissas and the edges of the normal range too.
    const std::string longMantissa = "0." + std::string(800, '3') + "e1";
    const std::string halfwayAfterManyDigits = "9007199254740993" + std::string(700, '0') + "1e-700";
    // 9007199254740993.0 lies midway between two doubles and goes to the even one, ending in 992,
    // while the one ending in 995 goes up to 996. 2.4703282292062328e-324 is just over half the
    // smallest subnormal, so it rounds up to that and not to zero. 1.7976931348623158e308 still
    // rounds down to the largest double.
    for (const std::string& text :
         {std::string("1e-400"), std::string("-1e-400"), std::string("4e-320"), std::string("2.4703282292062328e-324"),
          std::string("0.1"), std::string("1.7976931348623157e308"), std::string("9007199254740993.0"),
          std::string("9007199254740995.0"), std::string("2.2250738585072011e-308"),
          std::string("2.2250738585072014e-308"), std::string("0.30000000000000004441"),
          std::string("1.7976931348623158e308"), longMantissa, halfwayAfterManyDigits}) {
        JsonNode n = ParseOrFail("[" + text + "]")[0];
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(n.AsDouble(), expected) << text;
        // Zero and negative zero compare equal, so only the sign bit shows whether "-1e-400" kept
        // its sign.
        EXPECT_EQ(std::signbit(n.AsDouble()), std::signbit(expected)) << text;
    }
    EXPECT_FALSE(std::signbit(ParseOrFail("[-0]")[0].AsDouble()));
    EXPECT_TRUE(std::signbit(ParseOrFail("[-0.0]")[0].AsDouble()));
}

TEST(JsonReader, ANumberTokenEndsWhereTheGrammarDoes) {
    struct Case {
        const char* text;
        std::size_t length;
        double value;
    };
    // A length of 0 means no number was read. "01" ends after its first digit because the grammar
    // allows nothing after a leading zero, whereas "1." and "1e+" are refused whole and not cut
    // back to the 1. 1e309 follows the grammar but overflows a double, so it is refused too.
    const std::vector<Case> cases = {{"12,", 2, 12}, {"-3.5e1]", 6, -35}, {"01", 1, 0},    {"1.", 0, 0}, {"-", 0, 0},
                                     {"1e+", 0, 0},  {".5", 0, 0},        {"1e309", 0, 0}, {"+1", 0, 0}};
    for (const Case& c : cases) {
        const Json::NumberToken n = Json::ReadNumber(c.text);
        EXPECT_EQ(n.length, c.length) << c.text;
        // For a refused token the value is left unchecked; callers have only the length to go by.
        if (c.length > 0) {
            EXPECT_EQ(n.AsDouble(), c.value) << c.text;
        }
    }
}

TEST(JsonReader, ByteOrderMarkAndNulAroundTheValue) {
    // One complete mark is skipped. A second one, a mark cut to two bytes, or a mark with no value
    // after it makes the text invalid.
    EXPECT_TRUE(JsonNode::Parse("\xEF\xBB\xBF{\"a\":1}"));
    EXPECT_FALSE(JsonNode::Parse("\xEF\xBB\xBF\xEF\xBB\xBF{\"a\":1}"));
    EXPECT_FALSE(JsonNode::Parse("\xEF\xBB{}"));
    EXPECT_FALSE(JsonNode::Parse("\xEF\xBB\xBF"));
    // A NUL byte after the value ends the text; what follows it still counts for the nesting.
    EXPECT_EQ(ParseOrFail(std::string("{\"a\":7}\0tail", 12))["a"].AsInt(), 7);
    EXPECT_FALSE(JsonNode::Parse(std::string("[1]\0", 4) + std::string(JsonNode::kMaxDepth + 1, '[')));
    // A NUL in front of the value ends the text before anything was read. The length of 3 is
    // passed so that the bytes after the NUL reach the parser at all.
    EXPECT_FALSE(JsonNode::Parse(std::string("\0{}", 3)));
}

TEST(JsonReader, StringsAreCheckedUtf8WithEscapesResolved) {
    // In the raw parts the escapes reach the parser as written, while the middle part is an
    // ordinary literal so that the compiler turns \x into real bytes. The pair d83d de00 joins to
    // U+1F600, which is F0 9F 98 80 in UTF-8.
    JsonNode root = ParseOrFail(R"(["\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\", ")"
                                "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F"
                                R"("])");
    EXPECT_EQ(root[0].AsString(), "\xC3\xA9\xF0\x9F\x98\x80/\b\f\n\r\t\"\\");
    EXPECT_EQ(root[1].AsString(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F");
    // The decoded NUL must not cut the string, so the expected value carries its length; a plain
    // literal would compare as "a" only.
    EXPECT_EQ(ParseOrFail(R"(["a\u0000b"])")[0].AsString(), std::string("a\0b", 3));
    // Overlong forms, encoded surrogates, past U+10FFFF, a cut sequence, a lone low surrogate, a
    // high one without its pair, a bad hex digit, a control character.
    for (std::string bad : {"\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xC3",
                            "\\udc00", "\\ud800\\u0041", "\\u12G4", "\x1F"})
        EXPECT_FALSE(JsonNode::Parse("[\"" + bad + "\"]")) << bad;
}

TEST(JsonReader, PointSeparatorUnderDecimalCommaLocale) {
    // Created before the text is parsed, so parsing and reading both run under it. A reader that
    // took its separator from the locale would stop at the point and read 0.5 as 0.
    Testing::DecimalCommaLocale locale;
    SHARDFIT_REQUIRE_DECIMAL_COMMA(locale);
    JsonNode root = ParseOrFail(R"({"v":1702900000000.25,"f":0.5})");
    EXPECT_EQ(root["v"].AsDouble(), 1702900000000.25);
    EXPECT_EQ(root["v"].AsString(), "1702900000000.25");
    EXPECT_EQ(root["f"].AsFloat(), 0.5f);
}

}  // namespace
}  // namespace Orvane
