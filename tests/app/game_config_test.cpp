// The settings file: every key reaches its setting, wrong types are errors naming the file and the
// key, unknown keys are warnings.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "GameConfig.h"
#include "TempPath.h"
#include "orvane/engine/Files.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit {
namespace {

// Feeds short JSON texts to ParseGameConfig and checks either the settings that come out or the
// exact wording of the error and the warnings. Parsing fills a GameConfig; a separate Apply for
// each section then writes its values onto a GameManager or a GameArea, so a test can check both
// steps together or the parsed values alone. The name "cfg.json" is a label that turns up in the
// messages, and no such file is opened. The last test also takes the path through LoadGameConfig,
// with a file that does not exist.
TEST(GameConfig, EveryKeyReachesItsSetting) {
    GameConfig c;
    std::string error;
    ASSERT_TRUE(ParseGameConfig(R"({
        "gameManager": {"hintCoinCost": 7, "numLevelsForReward": 3, "numCoinsRewarded": 40, "numLevelsBetweenAds": 2,
                        "minTimeBetweenAds": 60, "unlockAllPacks": true, "unlockAllLevels": true, "freeHints": true},
        "gameArea": {"spaceBetweenContainers": 40, "showGridLines": false, "gridLineColor": [0.5, 0.5, 0.5],
                     "gridLineThickness": 2.5, "polygonsInRow": 4, "polygonsFitCell": false, "polygonGhostAlpha": 0.3,
                     "polygonColors": [[1, 0, 0, 1], [0, 1, 0, 0.5]], "hintMinAlpha": 0.1, "hintMaxAlpha": 0.9,
                     "hintAnimDuration": 2}})",
                                "cfg.json", c, error))
        << error;
    // A key the parser does not know still lets it return true, so the empty list is what proves
    // that every key above was recognised.
    EXPECT_TRUE(c.warnings.empty());
    GameManager gm;
    Apply(c.gameManager, gm);
    EXPECT_EQ(gm.hintCoinCost, 7);
    EXPECT_EQ(gm.numLevelsForReward, 3);
    EXPECT_EQ(gm.numCoinsRewarded, 40);
    EXPECT_EQ(gm.numLevelsBetweenAds, 2);
    EXPECT_EQ(gm.minTimeBetweenAds, 60);
    EXPECT_TRUE(gm.unlockAllPacks && gm.unlockAllLevels && gm.freeHints);
    GameArea area;
    Apply(c.gameArea, area);
    EXPECT_EQ(area.spaceBetweenContainers, 40);
    EXPECT_FALSE(area.showGridLines);
    // The text gives three numbers, [0.5, 0.5, 0.5], and the alpha left out becomes 1. The second
    // entry of polygonColors gives four and keeps its own alpha of 0.5.
    EXPECT_EQ(area.gridLineColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(area.gridLineThickness, 2.5f);
    EXPECT_EQ(area.polygonsInRow, 4);
    EXPECT_FALSE(area.polygonsFitCell);
    // 0.3 has no exact binary form, so this comparison allows a few units in the last place.
    // Values such as 2.5 and 0.5 are exact and are compared with EXPECT_EQ.
    EXPECT_FLOAT_EQ(area.polygonGhostAlpha, 0.3f);
    // Asserted, not just expected, because the next line reads element 1.
    ASSERT_EQ(area.polygonColors.size(), 2u);
    EXPECT_EQ(area.polygonColors[1], Color(0, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(area.hintMinAlpha, 0.1f);
    EXPECT_FLOAT_EQ(area.hintMaxAlpha, 0.9f);
    EXPECT_EQ(area.hintAnimDuration, 2);
}

TEST(GameConfig, KeysLeftOutKeepTheSceneValues) {
    GameConfig c;
    std::string error;
    ASSERT_TRUE(ParseGameConfig(R"({"gameManager": {"hintCoinCost": 5}})", "cfg.json", c, error));
    GameManager gm;
    // Set before Apply to a value that is not in the text: if Apply wrote left-out keys as well,
    // 123 would be replaced by whatever the parsed section held.
    gm.numCoinsRewarded = 123;
    Apply(c.gameManager, gm);
    EXPECT_EQ(gm.hintCoinCost, 5);
    EXPECT_EQ(gm.numCoinsRewarded, 123);
}

TEST(GameConfig, BadValuesAreErrorsThatNameTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Types are not converted into one another: 1 is no boolean and true is no number. Whole
    // numbers must fit 32 signed bits, so 9999999999 fails against a maximum of 2147483647.
    // 18446744071562067968 is 2^64 - 2^31: read as signed 64 bits it would be -2147483648, which
    // does fit, so the range has to be checked before any such conversion.
    const Case cases[] = {
        {R"({"gameManager": {"hintCoinCost": "50"}})", "cfg.json: \"gameManager.hintCoinCost\" must be a whole number"},
        {R"({"gameManager": {"hintCoinCost": 2.5}})", "cfg.json: \"gameManager.hintCoinCost\" must be a whole number"},
        {R"({"gameManager": {"numCoinsRewarded": 9999999999}})",
         "cfg.json: \"gameManager.numCoinsRewarded\" must be a whole number"},
        // Beyond 64 bits signed: once read through a signed get as -1 (or any negative number).
        {R"({"gameManager": {"hintCoinCost": 18446744073709551615}})",
         "cfg.json: \"gameManager.hintCoinCost\" must be a whole number"},
        {R"({"gameManager": {"numCoinsRewarded": 18446744071562067968}})",
         "cfg.json: \"gameManager.numCoinsRewarded\" must be a whole number"},
        // Finite, but beyond the range of a float: once read as infinity.
        {R"({"gameArea": {"hintAnimDuration": 23.5e38}})", "cfg.json: \"gameArea.hintAnimDuration\" must be a number"},
        {R"({"gameArea": {"spaceBetweenContainers": -1e300}})",
         "cfg.json: \"gameArea.spaceBetweenContainers\" must be a number"},
        {R"({"gameManager": {"freeHints": 1}})", "cfg.json: \"gameManager.freeHints\" must be true or false"},
        {R"({"gameArea": {"gridLineThickness": true}})", "cfg.json: \"gameArea.gridLineThickness\" must be a number"},
        {R"({"gameArea": {"gridLineColor": [1, 2, 0]}})",
         "cfg.json: \"gameArea.gridLineColor\" must be a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1"},
        {R"({"gameArea": {"polygonColors": []}})",
         "cfg.json: \"gameArea.polygonColors\" must be a non-empty list of colours [r, g, b, a]"},
        {R"({"gameArea": {"polygonTextures": ["a.png", 3]}})",
         "cfg.json: \"gameArea.polygonTextures\" must be a non-empty list of texts"},
        {R"({"gameArea": {"polygonsInRow": 0}})", "cfg.json: \"gameArea.polygonsInRow\" must be at least 1"},
        {R"({"gameArea": 4})", "cfg.json: \"gameArea\" must be an object of settings"},
        {R"([1, 2])", "cfg.json: the settings must be one JSON object"},
        {R"({"gameArea": )", "cfg.json: not a JSON document"},
        // Sections are read in the file's order: the first bad one is the error.
        {R"({"remote": {"coinCount": "x"}, "gameArea": {"polygonsInRow": 0}})",
         "cfg.json: \"remote.coinCount\" must be a whole number"},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so that no message or setting left by the row before can satisfy
        // this one.
        GameConfig config;
        std::string error;
        EXPECT_FALSE(ParseGameConfig(c.text, "cfg.json", config, error)) << c.text;
        // The whole message is compared, so a change of wording in the parser has to be made in
        // the table too. The row's text is printed on failure, and the remaining rows still run.
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Nesting past the JSON reader's limit, even under a key nobody reads, is not read at all.
    const std::string deep =
        R"({"notes": )" + std::string(JsonNode::kMaxDepth + 1, '[') + std::string(JsonNode::kMaxDepth + 1, ']') + "}";
    GameConfig config;
    std::string error;
    // The brackets are balanced, so depth is the one reason to refuse this text. The message is
    // the same as for a text that is cut short.
    EXPECT_FALSE(ParseGameConfig(deep, "cfg.json", config, error));
    EXPECT_EQ(error, "cfg.json: not a JSON document");
}

TEST(GameConfig, NumbersAtTheEdgesOfTheirTypesAreReadAsWritten) {
    GameConfig c;
    std::string error;
    ASSERT_TRUE(ParseGameConfig(R"({"gameManager": {"hintCoinCost": 2147483647, "numCoinsRewarded": -2147483648},
                                    "gameArea": {"hintAnimDuration": 3.4028234e38, "spaceBetweenContainers": -3.4028234e38}})",
                                "cfg.json", c, error))
        << error;
    // Both ends of the 32-bit range are accepted, and are read here straight from the parsed
    // section, without Apply.
    EXPECT_EQ(c.gameManager.hintCoinCost, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(c.gameManager.numCoinsRewarded, std::numeric_limits<std::int32_t>::min());
    // 3.4028234e38 rounds to the largest finite float, so a limit drawn slightly too low would
    // refuse it, while 23.5e38 in the table of bad values lies beyond it.
    EXPECT_EQ(c.gameArea.hintAnimDuration, 3.4028234e38f);
    EXPECT_EQ(c.gameArea.spaceBetweenContainers, -3.4028234e38f);
}

TEST(GameConfig, UnknownKeysWarnAndAMissingFileIsAnError) {
    GameConfig c;
    std::string error;
    ASSERT_TRUE(ParseGameConfig(R"({"gameManager": {"hintCost": 1}, "sound": {}})", "cfg.json", c, error));
    // A key inside a known section is named with its section, an unknown section by its own name
    // alone. The vectors are compared whole, so the order and the number of warnings count too.
    EXPECT_EQ(c.warnings, (std::vector<std::string>{"cfg.json: unknown key \"gameManager.hintCost\" is ignored",
                                                    "cfg.json: unknown key \"sound\" is ignored"}));
    const std::string missing = TestSupport::TempPath("no-such-config.json");
    // The error must start with the path exactly as it was passed in, folder included. The
    // GameConfig is reused from above and not looked at again.
    EXPECT_FALSE(LoadGameConfig(missing, c, error));
    EXPECT_EQ(error, missing + ": cannot be read");
}

}  // namespace
}  // namespace Orvane::Shardfit
