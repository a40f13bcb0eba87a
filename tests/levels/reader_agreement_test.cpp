// The level check and the game's reader judge the text around a level the same way: a byte order
// mark is skipped by both, text after the root value, a repeated key and a piece off the grid are
// refused by both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTexts.h"
#include "orvane/game/LevelData.h"
#include "orvane/game/LevelParse.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit {
namespace {

using namespace LevelTexts;
using Kind = LevelParse::TextFault::Kind;

// Feeds the same level texts to the level check and to the reader the game uses, and expects one
// verdict from both: no problems and a filled level, or a list of problems and an empty level. A
// second table drives the scan for text faults alone, with the offset, depth or key a fault must
// report. Some refused variants are cut from one good text by a helper that replaces the first
// match. Its search text has to occur there: a miss is recorded as a failure, and the replace that
// follows throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(LevelReaders, TheCheckAndTheGameGiveTheSameVerdict) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"plain", kTwoPieces, true},
        {"byte order mark", bom + kTwoPieces, true},
        {"two byte order marks", bom + bom + kTwoPieces, false},
        {"text after the level", kTwoPieces + "x", false},
        {"a second level", kTwoPieces + kTwoPieces, false},
        {"a NUL byte and text", kTwoPieces + std::string(1, '\0') + "x", false},
        {"a NUL byte", kTwoPieces + std::string(1, '\0'), false},
        {"a repeated root key", Replaced(kTwoPieces, R"("grid_size":2,)", R"("grid_size":2,"grid_size":2,)"), false},
        {"a repeated piece key",
         Replaced(kTwoPieces, R"("triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]})",
                  R"("triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]})"),
         false},
        {"a key repeated through an escape", Replaced(kTwoPieces, R"("polygons")", R"("timestamp":1,"p\u006flygons")"),
         false},
        // Coordinates: the check's rule is the game's (every number within 0 .. grid size).
        {"x = 10 on a 2-cell grid", Replaced(kTwoPieces, "[0,0,2,1]", "[10,0,2,1]"), false},
        {"x = 1e9", Replaced(kTwoPieces, "[0,0,2,1]", "[1e9,0,2,1]"), false},
        {"x = 1e300", Replaced(kTwoPieces, "[0,0,2,1]", "[1e300,0,2,1]"), false},
        {"a point at -1", Replaced(kTwoPieces, "[0,1,2,0,0,0,", "[0,1,2,0,-1,0,"), false},
    };
    for (const Case& c : cases) {
        const std::vector<LevelProblem> problems = CheckLevelText(c.text);
        EXPECT_EQ(problems.empty(), c.accepted) << c.what << ": " << DescribeLevelProblems(problems);
        LevelData level(LevelFile::FromText(c.text), "p", 0);
        EXPECT_EQ(level.PolygonDatas().size(), c.accepted ? 2u : 0u) << c.what;
        EXPECT_EQ(level.GridSize(), c.accepted ? 2 : 0) << c.what;
    }
}

TEST(LevelReaders, TextFaultsAreFoundOutsideStringsOnly) {
    struct Case {
        std::string text;
        Kind kind;
        std::size_t at;  // offset, depth or nothing
        std::string key;
    };
    const std::string atLimit = std::string(128, '[') + std::string(128, ']');
    const std::vector<Case> cases = {
        {"{}", Kind::None, 0, ""},
        {"{} \r\n\t", Kind::None, 0, ""},  // whitespace is no data
        {"\xEF\xBB\xBF{}", Kind::None, 0, ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", Kind::SecondByteOrderMark, 0, ""},
        {R"({"a":"}x"})", Kind::None, 0, ""},  // brackets in strings do not count
        {R"({"a":"\"}"}x)", Kind::TrailingData, 11, ""},
        {"[1,2]]", Kind::TrailingData, 5, ""},
        {std::string("{}\0", 3), Kind::TrailingData, 2, ""},
        {"{}" + std::string(200, '['), Kind::TrailingData, 2, ""},  // the root ended within the limit
        {atLimit, Kind::None, 0, ""},
        {"[" + atLimit + "]", Kind::TooDeep, 129, ""},
        {std::string(100000, '['), Kind::TooDeep, 100000, ""},
        {R"({"a":1,"a":2})", Kind::DuplicateKey, 0, "a"},
        {R"({"":1,"":2})", Kind::DuplicateKey, 0, ""},
        {R"({"a":1,"\u0061":2})", Kind::DuplicateKey, 0, "a"},
        {R"({"a":{"b":1},"b":2})", Kind::None, 0, ""},  // each object has its own keys
        {R"([{"a":1},{"a":1}])", Kind::None, 0, ""},
        {R"({"a":{"a":{"a":1}}})", Kind::None, 0, ""},
        {"{", Kind::None, 0, ""},  // syntax is left to the readers
    };
    for (const Case& c : cases) {
        const LevelParse::TextFault fault = LevelParse::FindTextFault(c.text);
        EXPECT_EQ(fault.kind, c.kind) << c.text;
        if (c.kind == Kind::TrailingData) {
            EXPECT_EQ(fault.offset, c.at) << c.text;
        } else if (c.kind == Kind::TooDeep) {
            EXPECT_EQ(fault.depth, c.at) << c.text.substr(0, 20);
        } else if (c.kind == Kind::DuplicateKey) {
            EXPECT_EQ(fault.key, c.key) << c.text;
        }
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
