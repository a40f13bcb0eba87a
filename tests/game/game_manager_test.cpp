// The game manager in a real headless scene with the framework's managers: starting levels,
// placements, completion, rewards, hints, locks and what it keeps in the save file.

#include "GameTestScene.h"

namespace Orvane::Shardfit {
namespace {

using Testing::GameScene;
using Testing::kTwoPieces;
using TestSupport::TempFolder;

class GameManagerTest : public ::testing::Test {
protected:
    // Outlives the scenes opened in a test body, so a second scene on the same path starts from
    // what the first one saved.
    TempFolder data;
    CaptureSink log;
};

TEST_F(GameManagerTest, StartingALevelSendsTheEventShowsTheGameScreenAndRunsTheHook) {
    GameScene g(data.Path());
    std::vector<std::string> order;
    // The unary plus turns the lambda into a plain function pointer.
    GameEventManager::Instance()->RegisterEventHandler("LevelStarted",
                                                       EventHandler::Of(+[](const std::string&, const DataList&) {}));
    // The hook notes the screen at the time it runs. The single entry "hook on game" thus proves
    // both that the game screen was already showing and that the hook ran once.
    g.gm->levelStartHook.Add([&] { order.push_back("hook on " + g.CurrentScreen()); });
    ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 1)));
    EXPECT_TRUE(g.gm->IsActiveDataAvailable());
    EXPECT_EQ(g.gm->ActiveLevelData(), &g.Level("forest", 1));
    // A new record takes the timestamp of the level file. This is what later tells whether a saved
    // record still fits the file.
    EXPECT_EQ(g.gm->ActiveLevelSaveData()->timestamp, "1700000000000");
    EXPECT_EQ(order, std::vector<std::string>{"hook on game"});
}

TEST_F(GameManagerTest, CompletionGivesAStarOnceRecordsTheLevelAndShowsThePopupWithItsData) {
    GameScene g(data.Path());
    std::vector<std::string> order;
    // The amount is read when the hook runs, so "stars=1" shows that the star was paid before the
    // hook.
    g.gm->completionHook.Add(
        [&] { order.push_back("hook stars=" + std::to_string(g.Currencies().GetAmount("stars"))); });
    g.Solve("forest", 0);
    EXPECT_EQ(g.Currencies().GetAmount("stars"), 1);
    EXPECT_EQ(order, std::vector<std::string>{"hook stars=1"});
    EXPECT_TRUE(g.gm->IsLevelCompleted(g.Level("forest", 0)));
    EXPECT_FALSE(g.gm->IsLevelLocked(g.Level("forest", 1)));
    // Completing a level opens only the one after it: level 1 is open now, level 2 still waits for
    // level 1.
    EXPECT_TRUE(g.gm->IsLevelLocked(g.Level("forest", 2)));
    ASSERT_EQ(g.PopupOf("level_complete").shownWith.size(), 1u);
    // The popup takes its data by position, so order and types are fixed: two bools, then four
    // 32-bit integers. Items 2 and 3 are the reward counter before and after this completion, here
    // 0 and 1.
    const DataList& d = *g.PopupOf("level_complete").shownWith[0];
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(*d[0].Get<bool>(), true);   // a star now
    EXPECT_EQ(*d[1].Get<bool>(), false);  // not the last level
    EXPECT_EQ(*d[2].Get<std::int32_t>(), 0);
    EXPECT_EQ(*d[3].Get<std::int32_t>(), 1);
    EXPECT_EQ(*d[4].Get<std::int32_t>(), 10);
    EXPECT_EQ(*d[5].Get<std::int32_t>(), 100);
    // The completed level keeps no record, but the active record stays readable.
    EXPECT_EQ(g.gm->Progress().levelSaveDatas.count(g.Level("forest", 0).Id()), 0u);
    ASSERT_NE(g.gm->ActiveLevelSaveData(), nullptr);
    EXPECT_EQ(g.gm->ActiveLevelSaveData()->placedPositions.size(), 2u);

    // A replay earns nothing: no star, the counter stays, before equals after.
    g.Solve("forest", 0);
    EXPECT_EQ(g.Currencies().GetAmount("stars"), 1);
    ASSERT_EQ(g.PopupOf("level_complete").shownWith.size(), 2u);
    const DataList& again = *g.PopupOf("level_complete").shownWith[1];
    EXPECT_EQ(*again[0].Get<bool>(), false);
    EXPECT_EQ(*again[2].Get<std::int32_t>(), *again[3].Get<std::int32_t>());
    EXPECT_EQ(order.size(), 2u);  // the hook runs on every completion
}

TEST_F(GameManagerTest, TheRewardCounterPaysOutAtItsLimitAndStartsAgain) {
    GameScene g(data.Path(), {{"forest", "None", 0, 3}});
    // With a limit of 2 the first completion moves the counter from 0 to 1 and pays nothing. The
    // second moves it to 2, which pays the 25 coins and sets it back to 0.
    g.gm->numLevelsForReward = 2;
    g.gm->numCoinsRewarded = 25;
    g.Solve("forest", 0);
    EXPECT_EQ(g.Currencies().GetAmount("coins"), 0);
    g.Solve("forest", 1);
    EXPECT_EQ(g.Currencies().GetAmount("coins"), 25);
    // This counts towards the next reward and is not a total: it reads 0 after two solved levels.
    EXPECT_EQ(g.gm->NumLevelsCompleted(), 0);
    ASSERT_EQ(g.PopupOf("level_complete").shownWith.size(), 2u);
    const DataList& d = *g.PopupOf("level_complete").shownWith[1];
    EXPECT_EQ(*d[2].Get<std::int32_t>(), 1);
    EXPECT_EQ(*d[3].Get<std::int32_t>(), 2);  // after, before the reset
}

TEST_F(GameManagerTest, ThePieceCountDecidesCompletionNotTheNumberOfDrops) {
    GameScene g(data.Path());
    ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 0)));
    // The level has two pieces. Placements are kept by piece index, so the second call replaces
    // (0, 0) with (0, 1) and the count stays at 1 of 2.
    g.gm->PolygonPlacedOnBoard(0, {0, 0});
    g.gm->PolygonPlacedOnBoard(0, {0, 1});  // the same piece again: one placement
    EXPECT_TRUE(g.PopupOf("level_complete").shownWith.empty());
    g.gm->PolygonRemovedFromBoard(0);
    // The third drop, but piece 0 was taken off just before, so only piece 1 is on the board.
    g.gm->PolygonPlacedOnBoard(1, {0, 1});
    EXPECT_TRUE(g.PopupOf("level_complete").shownWith.empty());
    // Now both pieces are placed at once, 2 of 2, and the popup opens.
    g.gm->PolygonPlacedOnBoard(0, {0, 0});
    EXPECT_EQ(g.PopupOf("level_complete").shownWith.size(), 1u);
}

TEST_F(GameManagerTest, PopupChoicesNavigateAndNextLevelStopsAtTheEndOfThePack) {
    GameScene g(data.Path(), {{"forest", "None", 0, 2}});
    // Walks through the two screens that the back choices return to before the level is played.
    ScreenManager::Instance()->Show("bundles");
    ScreenManager::Instance()->Show("pack_levels");
    g.Frames(1);
    g.Solve("forest", 0);
    // The word in the first item of the list selects the action.
    g.gm->OnLevelCompletePopupClosed(false, DataList{"next_level"});
    EXPECT_EQ(g.gm->ActiveLevelData(), &g.Level("forest", 1));
    g.gm->NextLevel();  // last level of the pack: nothing
    EXPECT_EQ(g.gm->ActiveLevelData(), &g.Level("forest", 1));
    g.gm->OnLevelCompletePopupClosed(true, DataList{42});  // not an action word
    g.gm->OnLevelCompletePopupClosed(true, std::nullopt);  // no list
    EXPECT_EQ(g.CurrentScreen(), "game");
    g.gm->OnLevelCompletePopupClosed(false, DataList{"back_to_level_list"});
    EXPECT_EQ(g.CurrentScreen(), "pack_levels");
    // Goes back to the game screen so that the second back choice is also tried from there.
    ScreenManager::Instance()->Show("game");
    g.gm->OnLevelCompletePopupClosed(false, DataList{"back_to_bundle_list"});
    EXPECT_EQ(g.CurrentScreen(), "bundles");
}

TEST_F(GameManagerTest, OperationsWithoutAnActiveLevelLogTheirErrorAndChangeNothing) {
    GameScene g(data.Path());
    // Starts at a value other than -1, so the check after the failed hint proves that the output
    // is overwritten on failure too.
    std::int32_t piece = 7;
    g.gm->NextLevel();
    g.gm->PolygonPlacedOnBoard(0, {0, 0});
    g.gm->PolygonRemovedFromBoard(0);
    EXPECT_FALSE(g.gm->TryUseHint(piece));
    EXPECT_EQ(piece, -1);
    g.gm->ResetActiveLevel();
    // The message carries the name of the operation, so each call is matched to its own error and
    // one cannot stand in for another.
    for (const char* op :
         {"NextLevel", "PolygonPlacedOnBoard", "PolygonRemovedFromBoard", "TryUseHint", "ResetActiveLevel"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("[GameManager] ") + op + " | Data is null")) << op;
    // The failed calls must not leave a record behind, as records are part of the saved progress.
    EXPECT_TRUE(g.gm->Progress().levelSaveDatas.empty());
}

TEST_F(GameManagerTest, HintsCostCoinsSkipCorrectPiecesAndAskForCoinsWhenShort) {
    GameScene g(data.Path());
    g.gm->hintCoinCost = 10;
    g.Currencies().Give("coins", 15);
    ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 0)));
    g.gm->PolygonPlacedOnBoard(0, {0, 0});  // correct
    std::int32_t piece = -1;
    ASSERT_TRUE(g.gm->TryUseHint(piece));
    // Piece 0 lies at its solution and is skipped, which leaves piece 1. The hint costs 10 of the
    // 15 coins.
    EXPECT_EQ(piece, 1);  // the only candidate
    EXPECT_EQ(g.Currencies().GetAmount("coins"), 5);
    EXPECT_EQ(g.gm->ActiveLevelSaveData()->hintsDisplayed, std::set<std::int32_t>{1});
    // No candidate left: false, nothing paid, no popup.
    EXPECT_FALSE(g.gm->TryUseHint(piece));
    EXPECT_EQ(g.Currencies().GetAmount("coins"), 5);
    // The 5 coins left are already below the cost of 10, yet no popup opens. The search for a
    // candidate therefore comes before the payment, and the player is asked for coins only when
    // there is something to buy.
    EXPECT_TRUE(g.PopupOf("not_enough_coins").shownWith.empty());

    // A piece at a wrong place is a candidate again; now the coins are short.
    g.gm->PolygonPlacedOnBoard(0, {0, 1});
    EXPECT_FALSE(g.gm->TryUseHint(piece));
    EXPECT_EQ(g.PopupOf("not_enough_coins").shownWith.size(), 1u);
    EXPECT_EQ(g.Currencies().GetAmount("coins"), 5);

    // Reset drops placements and keeps the hints.
    g.gm->ResetActiveLevel();
    EXPECT_TRUE(g.gm->ActiveLevelSaveData()->placedPositions.empty());
    EXPECT_EQ(g.gm->ActiveLevelSaveData()->hintsDisplayed.size(), 1u);
}

TEST_F(GameManagerTest, PackLocksByCoinsAndStars) {
    GameScene g(data.Path());
    // In the default packs forest is open, shop is bought with coins and sky opens with stars.
    EXPECT_FALSE(g.gm->IsPackLocked(g.Pack("forest")));
    EXPECT_TRUE(g.gm->IsPackLocked(g.Pack("shop")));
    EXPECT_TRUE(g.gm->IsPackLocked(g.Pack("sky")));
    // No coins have been given yet. A refused purchase must leave the pack locked.
    EXPECT_FALSE(g.gm->TryUnlockPackWithCoins(g.Pack("shop")));
    EXPECT_TRUE(g.gm->IsPackLocked(g.Pack("shop")));
    g.Currencies().Give("coins", 40);
    EXPECT_TRUE(g.gm->TryUnlockPackWithCoins(g.Pack("shop")));
    // The pack costs 30, so 10 of the 40 coins remain.
    EXPECT_EQ(g.Currencies().GetAmount("coins"), 10);
    EXPECT_FALSE(g.gm->IsPackLocked(g.Pack("shop")));
    g.Solve("forest", 0);
    // The sky pack is not bought: its lock follows the number of stars. One star is too few and
    // the second, from the next level, opens it.
    EXPECT_TRUE(g.gm->IsPackLocked(g.Pack("sky")));
    g.Solve("forest", 1);
    EXPECT_FALSE(g.gm->IsPackLocked(g.Pack("sky")));  // 2 stars
    EXPECT_EQ(g.gm->GetNumCompletedLevels(g.Pack("forest")), 2);
    // Progress is a fraction of the levels in the pack, here 2 of 3.
    EXPECT_FLOAT_EQ(g.gm->GetPackProgress(g.Pack("forest")), 2.f / 3.f);
    EXPECT_EQ(g.gm->GetNumCompletedLevels(g.Pack("sky")), 0);
}

TEST_F(GameManagerTest, DebugSwitchesApplyOnlyInADevelopmentBuild) {
    for (bool dev : {false, true}) {
        GameScene g(data.Path(), GameScene::DefaultPacks(), dev);
        // The flag belongs to the whole process and not to the scene, so it is switched off again
        // at the end of the pass.
        App::SetDevelopmentBuild(dev);
        g.gm->unlockAllPacks = g.gm->unlockAllLevels = g.gm->freeHints = true;
        // All three switches are on in both passes, so a difference in the results can come only
        // from the kind of build.
        EXPECT_EQ(g.gm->IsPackLocked(g.Pack("shop")), !dev);
        EXPECT_EQ(g.gm->IsLevelLocked(g.Level("forest", 2)), !dev);
        ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 0)));
        std::int32_t piece = -1;
        EXPECT_EQ(g.gm->TryUseHint(piece), dev) << "no coins: only a free hint succeeds";
        App::SetDevelopmentBuild(false);
    }
}

TEST_F(GameManagerTest, ProgressSurvivesARestartAndAStaleRecordIsDropped) {
    {
        GameScene g(data.Path());
        g.gm->numLevelsBetweenAds = 3;
        g.Solve("forest", 0);
        ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 1)));
        // One of two pieces leaves the level unfinished. Its record stays in the save, whereas
        // completing the level would remove it.
        g.gm->PolygonPlacedOnBoard(1, {0, 1});
        g.Currencies().Give("coins", 60);
        ASSERT_TRUE(g.gm->TryUnlockPackWithCoins(g.Pack("shop")));
        g.Close();
    }
    {
        GameScene g(data.Path());
        EXPECT_TRUE(g.gm->IsLevelCompleted(g.Level("forest", 0)));
        EXPECT_FALSE(g.gm->IsPackLocked(g.Pack("shop")));
        EXPECT_EQ(g.Currencies().GetAmount("stars"), 1);
        // Starting a level that has a record with the same timestamp continues from it instead of
        // from an empty board.
        ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 1)));
        EXPECT_EQ(g.gm->ActiveLevelSaveData()->placedPositions.at(1), Vector2(0, 1));
        g.Close();
    }
    // The level file changes (a new timestamp): its old record no longer applies.
    const std::string save = data.Path();
    {
        GameScene g(save);
        // Rewrite the level with another timestamp before it is first read in this run.
        std::string text = kTwoPieces;
        // Both timestamps have 13 digits, so the replacement covers the old one exactly and the
        // rest of the level is unchanged.
        text.replace(text.find("1700000000000"), 13, "1800000000000");
        Files::WriteAllText(Files::AssetsFolder() + "/levels/forest_1.json", text);
        ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 1)));
        // The saved record holds 1700000000000 and the file now says 1800000000000. The mismatch
        // drops the placement of piece 1 and a new record starts with the timestamp of the file.
        EXPECT_TRUE(g.gm->ActiveLevelSaveData()->placedPositions.empty());
        EXPECT_EQ(g.gm->ActiveLevelSaveData()->timestamp, "1800000000000");
    }
}

TEST_F(GameManagerTest, WithoutASaveThePacingStartsFromTheSettingsAndTheWakingTime) {
    // The clock is fixed before the scene is built, because the manager takes the time as it
    // wakes.
    Time::SetUtcSource([] { return 1702900000000.25; });
    GameScene g(data.Path());
    EXPECT_EQ(g.gm->NumLevelsTillAd(), 0);  // the default numLevelsBetweenAds
    // The quarter is exact in a double, so plain equality works, and it also shows that the time
    // is not rounded to a whole number.
    EXPECT_EQ(g.gm->LastAdTimestamp(), 1702900000000.25);
    // The time source is static and would otherwise stay fixed for the tests that follow.
    Time::SetUtcSource({});
}

// Not JSON, or a piece off its 4-cell board (which once drew nothing on the whole screen).
TEST_F(GameManagerTest, AnUnreadableLevelDoesNotStart) {
    // X marks the first number of the bounds, which the helper below fills in.
    const std::string offBoard =
        R"({"timestamp":1,"grid_size":4,"polygons":[{"bounds":[X,0,4,4],"triangle_points":[0,4,4,0,0,0]}]})";
    // Replaces in a copy, so the template keeps its X for the next call. For "10" the bounds
    // become [10,0,4,4], which starts beyond the right edge of a board 4 cells wide.
    const auto at = [&](const std::string& x) { return std::string(offBoard).replace(offBoard.find('X'), 1, x); };
    // The two large values are valid JSON numbers. 1e9 still fits a 32-bit integer, while 1e300
    // exceeds the range of both int and float.
    for (const std::string& text : {std::string("{ not json"), at("10"), at("1e9"), at("1e300")}) {
        // The sink lives for the whole test. Without this, the message of an earlier pass would
        // satisfy the check at the end of a later one.
        log.Clear();
        GameScene g(data.Path());
        // Written before the first start of the level, so that this text is what gets parsed.
        Files::WriteAllText(Files::AssetsFolder() + "/levels/forest_2.json", text);
        EXPECT_FALSE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 2))) << text;
        // A failed start leaves no half-set state: no level becomes active and the game screen is
        // not shown.
        EXPECT_FALSE(g.gm->IsActiveDataAvailable()) << text;
        EXPECT_NE(g.CurrentScreen(), "game") << text;
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "[GameManager] StartLevel | The level file of forest_2 cannot be read"))
            << text;
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
