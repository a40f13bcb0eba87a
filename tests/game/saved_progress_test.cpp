/*
 * Checks how GameProgress is written as JSON and read back, first on its own and then through
 * SaveManager with files on disk. Saving has two routes, a map from Save and text from Write, and
 * they must agree byte for byte. Loading brings single numbers into range but knows no level;
 * RecordFor later compares a record with its level and drops entries for pieces the level lacks.
 * RestartTest builds the managers on a temporary data folder, destroys them and builds them again
 * to see what survives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "TempPath.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Scene.h"
#include "orvane/game/SavedProgress.h"

namespace Orvane::Shardfit {
namespace {

using Utilities::ConvertToJsonString;

// Serves both as expected output and as input. Comparisons are on the whole text, so it fixes key
// order, spacing and number format; the record's timestamp is a string while last_ad_timestamp is
// a number.
const char* kExample =
    R"({"unlocked_packs":["forest"],"last_completed":[{"pack_id":"forest","last_completed_level":3}],"level_save_datas":[{"id":"forest_4","data":{"timestamp":"1700000000000","placed_positions":[{"index":2,"x":0,"y":3}],"hints_displayed":[5]}}],"num_levels_till_ad":2,"last_ad_timestamp":1702900000000.25,"num_levels_completed":4})";

// Two 2 x 1 pieces stacked in a 2 x 2 grid, so the valid piece indices are 0 and 1. The timestamp
// is a number here but has the same digits as the record in kExample, which lets the two match.
const char* kLevel =
    R"({"timestamp":1700000000000,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]},{"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]}]})";

// EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion cannot be used in a function that
// returns a value; after a failed load the test goes on with whatever was read.
GameProgress Loaded(const std::string& text) {
    GameProgress progress;
    EXPECT_TRUE(progress.LoadSave(JsonNode::Parse(text)));
    return progress;
}

TEST(SavedProgress, GamePartIsWrittenKeyByKey) {
    GameProgress progress;
    progress.unlockedPacks.insert("forest");
    progress.packLastCompletedLevel["forest"] = 3;
    LevelSaveData& record = progress.levelSaveDatas["forest_4"];
    record.timestamp = "1700000000000";
    record.placedPositions[2] = Vector2(0, 3);
    record.hintsDisplayed.insert(5);
    progress.NumLevelsTillAd = 2;
    progress.LastAdTimestamp = 1702900000000.25;
    progress.NumLevelsCompleted = 4;
    EXPECT_EQ(ConvertToJsonString(progress.Save()), kExample);
}

// The save file takes the part as text written straight from the state; it must be the map's text
// byte for byte, whatever the state holds.
TEST(SavedProgress, TextWrittenStraightIsTheMapsText) {
    // Static, so the lambdas can use them without a capture; a lambda with a capture would not
    // convert to the plain function pointer in Case.
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*fill)(GameProgress&);
    };
    const Case cases[] = {
        {"empty", [](GameProgress&) {}},
        {"example", [](GameProgress& p) { p = Loaded(kExample); }},
        {"escapes in ids and timestamps",
         [](GameProgress& p) {
             p.unlockedPacks = {"a\"b", "back\\slash", "tab\tand\x01", "caf\xC3\xA9"};
             p.packLastCompletedLevel["quote\"d"] = 0;
             p.levelSaveDatas["line\nbreak"].timestamp = "\"1700\"";
         }},
        {"numbers at their ends",
         [](GameProgress& p) {
             LevelSaveData& r = p.levelSaveDatas["x"];
             r.placedPositions[-2147483647 - 1] = Vector2(nan, -inf);
             r.placedPositions[0] = Vector2(-0.0f, 0.1f);
             r.placedPositions[2147483647] = Vector2(3.4028235e38f, 1.17549435e-38f);
             r.hintsDisplayed = {-1, 0, 2147483647};
             p.NumLevelsTillAd = -2147483647 - 1;
             p.LastAdTimestamp = std::numeric_limits<double>::quiet_NaN();
             p.NumLevelsCompleted = 2147483647;
         }},
        {"many records",
         [](GameProgress& p) {
             for (int i = 0; i < 500; ++i) {
                 LevelSaveData& r = p.levelSaveDatas["pack_" + std::to_string(i)];
                 r.timestamp = std::to_string(1700000000000LL + i);
                 for (int k = 0; k < 5; ++k) r.placedPositions[k] = Vector2(static_cast<float>(k) * 0.25f, -float(i));
                 r.hintsDisplayed = {i % 3};
                 p.packLastCompletedLevel["pack_" + std::to_string(i % 7)] = i;
             }
             p.LastAdTimestamp = 1702900000000.25;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameProgress progress;
        c.fill(progress);
        // The text starts non-empty to show that the writer appends; the seven characters of the
        // prefix are cut off again before parsing.
        std::string text = "prefix,";
        {
            JsonTextWriter writer(text);
            progress.Write(writer);
        }
        EXPECT_EQ(text, "prefix," + ConvertToJsonString(progress.Save()));
        EXPECT_TRUE(JsonNode::Parse(text.substr(7)).has_value());
    }
}

TEST(SavedProgress, ReadsBackWhatItWrote) {
    GameProgress progress = Loaded(kExample);
    EXPECT_EQ(progress.unlockedPacks, std::set<std::string>{"forest"});
    EXPECT_EQ(progress.packLastCompletedLevel.at("forest"), 3);
    const LevelSaveData& record = progress.levelSaveDatas.at("forest_4");
    EXPECT_EQ(record.timestamp, "1700000000000");
    EXPECT_EQ(record.placedPositions.at(2), Vector2(0, 3));
    EXPECT_EQ(record.hintsDisplayed, std::set<std::int32_t>{5});
    EXPECT_EQ(progress.NumLevelsTillAd, 2);
    EXPECT_EQ(progress.LastAdTimestamp, 1702900000000.25);  // the 64-bit value, fraction included
    EXPECT_EQ(progress.NumLevelsCompleted, 4);
    EXPECT_EQ(ConvertToJsonString(progress.Save()), kExample);
}

TEST(SavedProgress, NoPartMeansDefaultsAndMissingKeysReadNeutral) {
    GameProgress fresh;
    fresh.NumLevelsTillAd = 7;
    // A save without this part is reported as false and leaves the object alone, so a value set
    // beforehand stays.
    EXPECT_FALSE(fresh.LoadSave(std::nullopt));
    EXPECT_EQ(fresh.NumLevelsTillAd, 7);

    GameProgress sparse = Loaded(R"({"level_save_datas":[{"id":"forest_1","data":{}}, {"data":{"timestamp":"1"}}]})");
    EXPECT_TRUE(sparse.unlockedPacks.empty());
    EXPECT_EQ(sparse.NumLevelsTillAd, 0);
    EXPECT_EQ(sparse.LastAdTimestamp, 0.0);
    EXPECT_EQ(sparse.levelSaveDatas.at("forest_1").timestamp, "");
    EXPECT_EQ(sparse.levelSaveDatas.at("").timestamp, "1");
}

TEST(SavedProgress, OutOfRangeNumbersAreBroughtIntoRange) {
    struct Case {
        const char* json;
        std::int32_t tillAd, completed;
        int packEntries;
        std::int32_t lastLevel;
    };
    // Counts are held within 2^30. The number of completed levels has 0 as its lower end, and a
    // negative last level removes the pack's entry instead of becoming 0. Fractions are cut toward
    // zero, -3.7 to -3 and 2.9 to 2, and text in place of a number reads as 0.
    const Case cases[] = {
        {R"({"num_levels_till_ad":-1e300,"num_levels_completed":1e300,"last_completed":[{"pack_id":"p","last_completed_level":1e20}]})",
         -(1 << 30), 1 << 30, 1, 1 << 30},
        {R"({"num_levels_till_ad":1e300,"num_levels_completed":-5,"last_completed":[{"pack_id":"p","last_completed_level":-1}]})",
         1 << 30, 0, 0, 0},
        {R"({"num_levels_till_ad":-3.7,"num_levels_completed":"x","last_completed":[{"pack_id":"p","last_completed_level":2.9}]})",
         -3, 0, 1, 2},
    };
    for (const Case& c : cases) {
        GameProgress p = Loaded(c.json);
        EXPECT_EQ(p.NumLevelsTillAd, c.tillAd) << c.json;
        EXPECT_EQ(p.NumLevelsCompleted, c.completed) << c.json;
        ASSERT_EQ(static_cast<int>(p.packLastCompletedLevel.size()), c.packEntries) << c.json;
        if (c.packEntries) {
            EXPECT_EQ(p.packLastCompletedLevel.at("p"), c.lastLevel);
        }
    }
}

// The pack id and number form the record's key, forest and 4 giving forest_4. Matching timestamps
// keep the record, though not the entries that the level has no piece for; a different timestamp
// throws the whole record's content away.
TEST(SavedProgress, RecordIsKeptWhileTheTimestampMatchesAndDiscardedWhenItChanges) {
    LevelData level(LevelFile::FromText(kLevel), "forest", 4);
    GameProgress progress = Loaded(kExample);
    // Unparsed level: the record's timestamp is compared with the parsed one.
    LevelSaveData& kept = progress.RecordFor(level);
    EXPECT_EQ(kept.placedPositions.size(), 0u);  // index 2 is outside this two-piece level
    EXPECT_EQ(kept.hintsDisplayed.size(), 0u);   // and so is hint 5

    GameProgress valid = Loaded(
        std::string(R"({"level_save_datas":[{"id":"forest_4","data":{"timestamp":"1700000000000",)") +
        R"("placed_positions":[{"index":1,"x":0,"y":1},{"index":0,"x":1e300,"y":0}],"hints_displayed":[0,-1]}}]})");
    LevelSaveData& record = valid.RecordFor(level);
    EXPECT_EQ(record.placedPositions.size(), 1u);  // the placement at an infinite x is dropped
    EXPECT_EQ(record.placedPositions.at(1), Vector2(0, 1));
    EXPECT_EQ(record.hintsDisplayed, std::set<std::int32_t>{0});
    // A second call returns the same object, so writing through the reference changes what is
    // saved.
    EXPECT_EQ(&valid.RecordFor(level), &record);

    LevelData changed(LevelFile::FromText(R"({"timestamp":1800000000000,"grid_size":2,"polygons":[{},{}]})"), "forest",
                      4);
    LevelSaveData& fresh = valid.RecordFor(changed);
    EXPECT_EQ(fresh.timestamp, "1800000000000");
    EXPECT_TRUE(fresh.placedPositions.empty());
    EXPECT_TRUE(fresh.hintsDisplayed.empty());
    // The replacement is in the stored state too: an empty record with the level's new timestamp
    // takes the old one's place under the same id.
    EXPECT_EQ(ConvertToJsonString(valid.SaveLevelDatas()),
              R"([{"id":"forest_4","data":{"timestamp":"1800000000000","placed_positions":[],"hints_displayed":[]}}])");
}

// The game's participant as the game manager will hold it.
class GameParticipant : public Component, public ISaveable {
    ORVANE_COMPONENT(GameParticipant)
public:
    GameProgress progress;
    bool loaded = false;
    std::string SaveId() const override { return GameProgress::kSaveId; }
    WriteMap Save() override { return progress.Save(); }

protected:
    // Instance() is used at once, so a SaveManager must already exist; Start adds it to the object
    // first. loaded tells whether the save held a part for this id, which is false on a new
    // folder.
    void Awake() override {
        SaveManager* saves = SaveManager::Instance();
        saves->Register(*this);
        loaded = progress.LoadSave(saves->LoadSave(*this));
    }
};

// Start may be called repeatedly in a test; every call acts as a new launch on the same folder.
// game and currencies point into the current scene and are set anew by each Start, so references
// taken through them earlier must not be used afterwards.
class RestartTest : public ::testing::Test {
protected:
    TestSupport::TempFolder temp;
    std::string folder;
    std::unique_ptr<Scene> scene;
    GameParticipant* game = nullptr;
    CurrencyManager* currencies = nullptr;

    void SetUp() override {
        folder = temp.Path();
        ASSERT_FALSE(folder.empty());
        Files::SetDataFolder(folder);
    }
    // Managers can write when they are destroyed, so this happens while the temporary folder still
    // exists. After a failed SetUp there is no scene, since the test body is skipped but TearDown
    // still runs.
    void TearDown() override {
        if (scene) scene->DestroyAll();
    }
    void Start() {
        // The old scene goes first: assigning alone would build the new Scene before the old one
        // is released, and the old managers' last write has to be done before the new ones load.
        if (scene) scene->DestroyAll();
        scene = std::make_unique<Scene>();
        Object& managers = scene->CreateObject("managers");
        // The object stays inactive while it is put together, so the components wake only once all
        // of them are added and currencyInfos is filled.
        managers.SetActive(false);
        managers.AddComponent<SaveManager>();
        game = &managers.AddComponent<GameParticipant>();
        currencies = &managers.AddComponent<CurrencyManager>();
        currencies->currencyInfos = {{"coins", 100, {}}, {"stars", 0, {}}};
        managers.SetActive(true);
        scene->RunStarts();
    }
    std::string State() {
        return ConvertToJsonString(WriteMap{{"game", game->Save()}, {"currency_manager", currencies->Save()}});
    }
};

TEST_F(RestartTest, EveryParticipantReadsBackItsPart) {
    Start();
    EXPECT_FALSE(game->loaded);
    LevelData level(LevelFile::FromText(kLevel), "forest", 0);
    LevelSaveData& record = game->progress.RecordFor(level);
    record.placedPositions[1] = Vector2(0, 1);
    record.hintsDisplayed.insert(0);
    game->progress.packLastCompletedLevel["meadow"] = 6;
    game->progress.unlockedPacks.insert("canyon");
    game->progress.LastAdTimestamp = 1702900000000.25;
    game->progress.NumLevelsTillAd = -2;
    currencies->Give("coins", -60);
    currencies->Give("stars", 3);
    scene->SendApplicationPause(true);
    const std::string before = State();

    Start();  // the managers made again on the same data folder
    EXPECT_TRUE(game->loaded);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(currencies->GetAmount("coins"), 40);
    EXPECT_EQ(game->progress.RecordFor(level).placedPositions.at(1), Vector2(0, 1));
}

TEST_F(RestartTest, ANumberBeyondWhatTheReaderHoldsLosesOnlyItsOwnValue) {
    // Each key's number beyond the double range, one save each: the rest of the save loads, the
    // value itself is read by its key's rules for values out of range.
    const std::string record = R"({"id":"forest_0","data":{"timestamp":"1700000000000","placed_positions":[)"
                               R"({"index":INDEX,"x":X,"y":1},{"index":1,"x":0,"y":1}],"hints_displayed":[HINT,0]}})";
    const std::string gamePart =
        R"({"unlocked_packs":["canyon"],"last_completed":[{"pack_id":"meadow","last_completed_level":LAST}],)"
        R"("level_save_datas":[)" +
        record +
        R"(],"num_levels_till_ad":TILL,"last_ad_timestamp":STAMP,)"
        R"("num_levels_completed":DONE})";
    const std::string save = R"({"game":)" + gamePart + R"(,"currency_manager":{"amounts":{"coins":40,"stars":3}}})";
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {{"INDEX", "1e400"}, {"X", "-1e400"},    {"HINT", "1e400"}, {"LAST", "1e400"},
                          {"TILL", "-1e400"}, {"STAMP", "1e400"}, {"DONE", "1e400"}};
    // INDEX has to come before X: each placeholder is replaced at its first occurrence, and a
    // search for X would otherwise hit the last letter of INDEX.
    const std::pair<const char*, const char*> normal[] = {{"INDEX", "0"}, {"X", "0"},     {"HINT", "1"},
                                                          {"LAST", "6"},  {"TILL", "-2"}, {"STAMP", "1702900000000.25"},
                                                          {"DONE", "4"}};
    LevelData level(LevelFile::FromText(kLevel), "forest", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        std::string text = save;
        for (auto [key, value] : normal) {
            const std::size_t at = text.find(key);
            text.replace(at, std::string_view(key).size(), key == std::string_view(c.key) ? c.value : value);
        }
        if (scene) scene->DestroyAll();  // the last run's own write comes before this file
        // SaveManager keeps the file encoded, so the text goes through its own function with the
        // default key, the form in which the managers made by Start read it.
        ASSERT_TRUE(
            Files::WriteAllText(folder + "/save.txt", SaveManager::EncryptDecrypt(text, SaveManager::kDefaultKey)));
        Start();
        ASSERT_TRUE(game->loaded);
        GameProgress& p = game->progress;
        EXPECT_EQ(p.unlockedPacks, std::set<std::string>{"canyon"});
        EXPECT_EQ(currencies->GetAmount("coins"), 40);
        EXPECT_EQ(currencies->GetAmount("stars"), 3);
        const std::string key = c.key;
        // LAST, TILL and DONE end at the limit of 2^30 with their sign, but STAMP falls back to 0.
        EXPECT_EQ(p.packLastCompletedLevel.at("meadow"), key == "LAST" ? 1 << 30 : 6);
        EXPECT_EQ(p.NumLevelsTillAd, key == "TILL" ? -(1 << 30) : -2);
        EXPECT_EQ(p.NumLevelsCompleted, key == "DONE" ? 1 << 30 : 4);
        EXPECT_EQ(p.LastAdTimestamp, key == "STAMP" ? 0 : 1702900000000.25);
        LevelSaveData& r = p.RecordFor(level);
        // A bad index or x costs only that one placement; the one for piece 1 stays.
        const bool placementLost = key == "INDEX" || key == "X";
        EXPECT_EQ(r.placedPositions.size(), placementLost ? 1u : 2u);
        EXPECT_EQ(r.placedPositions.at(1), Vector2(0, 1));
        const std::set<std::int32_t> hints = key == "HINT" ? std::set<std::int32_t>{0} : std::set<std::int32_t>{0, 1};
        EXPECT_EQ(r.hintsDisplayed, hints);
        // No corrupt copy may appear: one number out of range must not make the whole save count
        // as unreadable.
        EXPECT_FALSE(Files::Exists(folder + "/save.txt.corrupt"));
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
