/*
 * Feeds catalogue JSON to the loader, mostly as literal text and once as an asset from a data
 * folder, and checks either the tree of bundles, packs and levels that comes back or the exact
 * error lines logged. For literal text a fixed set of paths answers whether a level file exists,
 * so those cases need no level files on disk. A fault in one pack rejects the whole catalogue: the
 * result is false and the log names the place of the fault. Levels are listed without being
 * parsed, and their contents are read only when a value from the file is asked for.
 */
#include "orvane/game/Catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane::Shardfit {
namespace {

// Level paths named by the good catalogue below. levels/a/9.json is absent, which is what makes
// the missing-file case fail.
const std::set<std::string> kFiles = {"levels/a/0.json", "levels/a/1.json", "levels/b/0.json"};
bool Exists(const std::string& path) { return kFiles.count(path) > 0; }

// The values run None, Coins, Stars, while the loader's message for a bad type lists None, Stars,
// Coins. The order in that message therefore says nothing about the numbers.
TEST(Catalogue, UnlockTypesKeepTheirValues) {
    EXPECT_EQ(static_cast<int>(PackUnlockType::None), 0);
    EXPECT_EQ(static_cast<int>(PackUnlockType::Coins), 1);
    EXPECT_EQ(static_cast<int>(PackUnlockType::Stars), 2);
}

TEST(Catalogue, LoadsBundlesPacksAndLazyLevels) {
    const char* text = R"({"bundles":[{"bundleName":"First","packs":[
        {"packId":"a","packName":"A","packDescription":"Easy","unlockType":"None","unlockAmount":0,
         "levelFiles":["levels/a/0.json","levels/a/1.json"]},
        {"packId":"b","packName":"B","packDescription":"","unlockType":"Stars","unlockAmount":12,"levelFiles":["levels/b/0.json"]}]},
        {"bundleName":"Second","packs":[{"packId":"c","packName":"C","unlockType":"Coins","unlockAmount":300,"levelFiles":[]}]}]})";
    CaptureSink log;
    auto bundles = LoadCatalogue(text, Exists);
    ASSERT_TRUE(bundles);
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(bundles->size(), 2u);
    const BundleInfo& first = (*bundles)[0];
    EXPECT_EQ(first.bundleName, "First");
    // The JSON has no key for the template, so it stays unset after a load.
    EXPECT_FALSE(first.packListItemTemplate);
    ASSERT_EQ(first.packInfos.size(), 2u);
    PackInfo& a = *first.packInfos[0];
    EXPECT_EQ(a.packName, "A");
    EXPECT_EQ(a.packDescription, "Easy");
    EXPECT_EQ(a.unlockType, PackUnlockType::None);
    EXPECT_EQ(first.packInfos[1]->unlockType, PackUnlockType::Stars);
    EXPECT_EQ(first.packInfos[1]->unlockAmount, 12);
    EXPECT_EQ((*bundles)[1].packInfos[0]->unlockType, PackUnlockType::Coins);
    // Pack c has no packDescription key. A missing description loads as an empty string and is not
    // logged as a fault.
    EXPECT_EQ((*bundles)[1].packInfos[0]->packDescription, "");

    std::vector<LevelData>& levels = a.LevelDatas();
    ASSERT_EQ(levels.size(), 2u);
    // Indices count from 0, so the second file of pack a has index 1 and the id a_1.
    EXPECT_EQ(levels[1].Id(), "a_1");
    EXPECT_EQ(levels[1].LevelIndex(), 1);
    EXPECT_FALSE(levels[1].IsLevelFileParsed());  // listing parses nothing
    EXPECT_EQ(&a.LevelDatas(), &levels);          // the same list afterwards
}

TEST(Catalogue, EveryFaultIsNamedByItsPlaceAndNothingIsLoaded) {
    // The lines are the full error log in order. They are compared as a whole, so an extra line
    // fails a case just as a missing one does.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Closing line of the rows with a single fault. Rows with two faults spell out the plural, and
    // text that is not JSON gets no count at all.
    const std::string tail = "[Catalogue] Rejected with 1 fault";
    // Places count from 0 within their own array. The repeated id sits in another bundle, so pack
    // ids must be unique across the catalogue. A numeric unlock type is refused even though 2 is
    // the value of Stars, and 1e12 is a whole number but above 2147483647. The rows with two
    // faults show that checking goes on after the first one.
    const std::vector<Case> cases = {
        {R"({"bundles":[{"packs":[{"packId":"a","unlockType":"None","levelFiles":["levels/a/9.json"]}]}]})",
         {"[Catalogue] bundles[0].packs[0].levelFiles[0]: level file \"levels/a/9.json\" does not exist", tail}},
        {R"({"bundles":[{"packs":[{"packId":"a","unlockType":"None","levelFiles":[]}]},{"packs":[{"packId":"a","unlockType":"None","levelFiles":[]}]}]})",
         {"[Catalogue] bundles[1].packs[0].packId: repeats the pack id \"a\"", tail}},
        {R"({"bundles":[{"packs":[{"packId":"a","unlockType":"Gems","levelFiles":[]}]}]})",
         {"[Catalogue] bundles[0].packs[0].unlockType: unknown unlock type \"Gems\"", tail}},
        {R"({"bundles":[{"packs":[{"packId":"a","unlockType":2,"levelFiles":[]}]}]})",
         {"[Catalogue] bundles[0].packs[0].unlockType: must be one of \"None\", \"Stars\", \"Coins\"", tail}},
        {R"({"bundles":[{"packs":[{"packId":"a","unlockType":"Coins","unlockAmount":-5,"levelFiles":[]}]}]})",
         {"[Catalogue] bundles[0].packs[0].unlockAmount: must be a whole number from 0 to 2147483647", tail}},
        {R"({"bundles":[{"packs":[{"packId":"a","unlockType":"Coins","unlockAmount":1e12,"levelFiles":[]}]}]})",
         {"[Catalogue] bundles[0].packs[0].unlockAmount: must be a whole number from 0 to 2147483647", tail}},
        {R"({"bundles":[{"packs":[{"packId":"","unlockType":"None","levelFiles":[3]}]}]})",
         {"[Catalogue] bundles[0].packs[0].packId: must be a non-empty string",
          "[Catalogue] bundles[0].packs[0].levelFiles[0]: must be a non-empty string",
          "[Catalogue] Rejected with 2 faults"}},
        {R"({"bundles":{}})", {"[Catalogue] bundles: must be an array", tail}},
        {R"({"bundles":[{"bundleName":7,"packs":"x"}]})",
         {"[Catalogue] bundles[0].bundleName: must be a string", "[Catalogue] bundles[0].packs: must be an array",
          "[Catalogue] Rejected with 2 faults"}},
        {R"({"bundles":[)", {"[Catalogue] catalogue.json: not a JSON document"}},
    };
    for (const Case& c : cases) {
        // A new sink for each case keeps the lines of earlier cases out of the comparison.
        CaptureSink log;
        EXPECT_FALSE(LoadCatalogue(c.text, Exists)) << c.text;
        EXPECT_EQ(log.Texts(LogLevel::Error), c.lines) << c.text;
    }
}

TEST(Catalogue, ReadsTheAssetAndChecksFilesUnderTheAssetsFolder) {
    // Must come before the load, because the asset name and the level paths are looked up under
    // this folder.
    Files::SetAssetsFolder(std::string(SHARDFIT_SOURCE_DIR) + "/tests/game/data");
    auto bundles = LoadCatalogueAsset("catalogue.json");
    ASSERT_TRUE(bundles);
    PackInfo& pack = *(*bundles)[0].packInfos[0];
    ASSERT_EQ(pack.LevelDatas().size(), 1u);
    // The grid size comes from the level file itself, so this goes past the existence check and
    // reads the file.
    EXPECT_EQ(pack.LevelDatas()[0].GridSize(), 2);

    CaptureSink log;
    EXPECT_FALSE(LoadCatalogueAsset("missing.json"));
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"[Catalogue] missing.json: cannot be read"});
}

}  // namespace
}  // namespace Orvane::Shardfit
