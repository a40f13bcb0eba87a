// The whole game, headless, as a player meets it: autoplay through the first levels, progress found
// again after a restart, a level left half done coming back with its pieces and its hint.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Autoplay.h"
#include "GameRun.h"
#include "GameScene.h"
#include "TempPath.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Texture.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameManager.h"
#include "orvane/game/LevelScreens.h"

namespace Orvane::Shardfit {
namespace {

using TestSupport::TempFolder;

using Testing::GameRun;

// Drives the whole game in-process through GameRun: a test shows screens, starts levels, sends
// input and lets frames pass, then reads the outcome from the managers, the GameArea and the
// scene. Every GameRun of a test gets the path of the same temporary folder, so a second run there
// acts as a restart that finds what the first one saved. The first run must be destroyed before
// the second is made, which is why it sits in a block of its own.
class GameFlow : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so the tests need not check for the
    // catalogue themselves.
    void SetUp() override {
        if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
            GTEST_SKIP() << "no shipped catalogue";
    }
    // Through the bundles and the level list into the first level of the first pack, as a player goes.
    static PackInfo* IntoFirstLevel(GameRun& run) {
        ScreenManager* screens = ScreenManager::Instance();
        PackInfo* pack = run.Gm().FindPack("first_steps");
        // The screens are shown one after the other rather than starting the level at once,
        // because the back key test expects to meet them again in reverse order.
        screens->Show("bundles");
        run.Frames(30);
        screens->Show("pack_levels");
        run.Frames(30);
        // The pack is tested before it is dereferenced. A null result stands for both a missing
        // pack and a level that did not start, so callers assert on it before going on.
        if (!pack || !run.Gm().StartLevel(*pack, pack->LevelDatas()[0])) return nullptr;
        run.Frames(30);
        return pack;
    }
    // The test framework builds a new fixture for each test, so saved progress is shared by the
    // runs within one test but not between tests.
    TempFolder data;
};

TEST_F(GameFlow, AutoplayCompletesThreeLevelsAndARestartFindsTheStarsAndTheNextLevelOpen) {
    {
        // The block ends this run before the next one opens the same folder. This run passes true
        // and expects an Autoplay component; the runs that are steered by hand pass false.
        GameRun run(data.Path(), true);
        Autoplay* player = run.Find<Autoplay>();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(run.Until([&] { return player->LevelsCompleted() >= 3; }))
            << "autoplay completed " << player->LevelsCompleted();
    }
    GameRun again(data.Path(), false);
    // The amount is exact while the wait above is for three or more: one star for each completed
    // level, so the run has to stop before a fourth is finished.
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount("stars"), 3);
    PackInfo* first = again.Gm().FindPack("first_steps");
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(again.Gm().IsLevelCompleted(first->LevelDatas()[static_cast<std::size_t>(i)])) << i;
    // Together with the loop above this fixes the border: levels 0 to 2 are completed, level 3 is
    // open but not completed, and level 4 is still locked.
    EXPECT_FALSE(again.Gm().IsLevelLocked(first->LevelDatas()[3]));
    EXPECT_FALSE(again.Gm().IsLevelCompleted(first->LevelDatas()[3]));
    EXPECT_TRUE(again.Gm().IsLevelLocked(first->LevelDatas()[4]));
}

TEST_F(GameFlow, ALevelLeftWithTwoPiecesAndAHintComesBackAfterARestart) {
    const std::string levelId = "first_steps_0";
    // Kept outside the block because the first run's objects are gone by the time the restored
    // hint is compared. -1 matches no piece.
    std::int32_t hinted = -1;
    {
        GameRun run(data.Path(), false);
        PackInfo* pack = run.Gm().FindPack("first_steps");
        ASSERT_NE(pack, nullptr);
        LevelData& level = pack->LevelDatas()[0];
        // Two pieces are placed below, so a third is needed to leave the level unfinished.
        ASSERT_GE(level.PolygonDatas().size(), 3u);
        ASSERT_TRUE(run.Gm().StartLevel(*pack, level));
        run.Frames(30);
        GameArea* area = run.Find<GameArea>();
        ASSERT_NE(area, nullptr);
        // Addresses are compared: the board must work on the pack's own LevelData, not on a copy
        // of it.
        ASSERT_EQ(area->ActiveLevelData(), &level);
        run.Drag(area->MarkerScreenPoint(0), area->SolutionScreenPoint(0));
        run.Drag(area->MarkerScreenPoint(1), area->SolutionScreenPoint(1));
        ASSERT_TRUE(area->PolygonObjects()[0].isOnBoard);
        ASSERT_TRUE(area->PolygonObjects()[1].isOnBoard);
        // The hint through its button, paid with the starting coins.
        const std::int32_t coins = CurrencyManager::Instance()->GetAmount("coins");
        // The button is looked for by object name in every root of the scene. Once a root has
        // yielded it, the roots after that are passed over.
        Object* hintButton = nullptr;
        for (Object* r : run.E().GetScene().Roots())
            if (!hintButton) {
                std::vector<Button*> buttons;
                r->GetComponentsInChildren(buttons, true);
                for (Button* b : buttons)
                    if (b->GetObject().Name() == "hint_button") hintButton = &b->GetObject();
            }
        ASSERT_NE(hintButton, nullptr);
        // A tap goes through the button as a player's would, so the payment is tested along with
        // the hint.
        run.Tap(*hintButton);
        ASSERT_EQ(area->HintPolygonObjects().size(), 1u);
        hinted = area->HintPolygonObjects()[0].index;
        EXPECT_EQ(CurrencyManager::Instance()->GetAmount("coins"), coins - run.Gm().HintCoinCost());
        App::Quit(0);  // as the window's close button does
        // One more frame lets the game loop meet the quit request before the run is destroyed at
        // the end of the block.
        run.Frames(1);
    }
    GameRun again(data.Path(), false);
    PackInfo* pack = again.Gm().FindPack("first_steps");
    // Looked up afresh: the pack and the level of the first run belonged to a game that no longer
    // exists.
    LevelData& level = pack->LevelDatas()[0];
    ASSERT_TRUE(again.Gm().StartLevel(*pack, level));
    again.Frames(10);
    GameArea* area = again.Find<GameArea>();
    ASSERT_NE(area, nullptr);
    const auto& pieces = area->PolygonObjects();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pieces[static_cast<std::size_t>(i)].isOnBoard) << i;
        // The x and y of the solution's bounds are the grid position the piece was dropped on, so
        // the restored position must equal them exactly, not merely lie somewhere on the board.
        const Rect& solution = level.PolygonDatas()[static_cast<std::size_t>(i)].gridBounds;
        EXPECT_EQ(pieces[static_cast<std::size_t>(i)].gridPosition, Vector2(solution.x, solution.y)) << i;
    }
    // Just the placed pieces return to the board; the restored hint does not place a piece.
    for (std::size_t i = 2; i < pieces.size(); ++i) EXPECT_FALSE(pieces[i].isOnBoard) << i;
    ASSERT_EQ(area->HintPolygonObjects().size(), 1u);
    EXPECT_EQ(area->HintPolygonObjects()[0].index, hinted);
    EXPECT_EQ(level.Id(), levelId);
}

// The board shows the started level's own picture: two levels of a pack, and a level of another.
TEST_F(GameFlow, EachLevelStartsWithItsOwnPicture) {
    GameRun run(data.Path(), false);
    GameArea* area = run.Find<GameArea>();
    ASSERT_NE(area, nullptr);
    std::set<const Texture*> seen;
    // Level 4 of another pack is included so that a picture chosen by index alone, or by pack
    // alone, would be caught.
    for (const auto& [packId, index] :
         {std::pair<std::string, std::size_t>{"first_steps", 0}, {"first_steps", 1}, {"starfall", 4}}) {
        PackInfo* pack = run.Gm().FindPack(packId);
        ASSERT_NE(pack, nullptr) << packId;
        ASSERT_TRUE(run.Gm().StartLevel(*pack, pack->LevelDatas()[index])) << packId << " " << index;
        run.Frames(2);
        ASSERT_EQ(area->polygonTextures.size(), 1u);
        ASSERT_NE(area->polygonTextures.front(), nullptr);
        EXPECT_EQ(area->polygonTextures.front()->Name(), LevelPicturePath(packId, static_cast<std::int32_t>(index)));
        // The set holds bare addresses: it tells the textures apart without reading through them
        // or keeping them alive.
        seen.insert(area->polygonTextures.front().get());
    }
    EXPECT_EQ(seen.size(), 3u);
}

// The browser fetches the level pictures after the first screens: a level whose picture is not
// there yet shows its pack's cover, and its own picture once it has arrived.
TEST_F(GameFlow, ALevelWhosePictureIsNotThereYetShowsItsPacksCoverUntilItArrives) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(SHARDFIT_SOURCE_DIR) / "assets";
    const std::string later = LevelPicturePath("first_steps", 1);
    // The shipped assets through links, but for that one picture.
    TempFolder assets;
    // Everything except the textures can be linked at the top level, since nothing in there has to
    // be left out.
    for (const fs::directory_entry& top : fs::directory_iterator(shipped))
        if (top.path().filename() != "textures")
            fs::create_directory_symlink(top.path(), fs::path(assets.Path()) / top.path().filename());
    // The pack folders are real directories with one link per file. Linking a whole folder would
    // bring the left-out picture along, and adding it later would write into the shipped assets.
    for (const fs::directory_entry& pack : fs::directory_iterator(shipped / "textures")) {
        const fs::path into = fs::path(assets.Path()) / "textures" / pack.path().filename();
        fs::create_directories(into);
        for (const fs::directory_entry& file : fs::directory_iterator(pack.path()))
            if (fs::relative(file.path(), shipped).generic_string() != later)
                fs::create_symlink(file.path(), into / file.path().filename());
    }
    // Makes sure the filter matched: if the path built by LevelPicturePath were spelt differently
    // from the relative one, all pictures would have been linked.
    ASSERT_FALSE(fs::exists(fs::path(assets.Path()) / later));

    GameRun run(data.Path(), false, {}, 540, 960, assets.Path());
    GameArea* area = run.Find<GameArea>();
    ASSERT_NE(area, nullptr);
    PackInfo* pack = run.Gm().FindPack("first_steps");
    ASSERT_NE(pack, nullptr);
    // Gives back text instead of asserting, because the ASSERT macros return without a value and
    // cannot be used in a lambda that returns a string. The words in brackets are no picture's
    // path, so a failed comparison shows which step went wrong.
    const auto boardPicture = [&](std::size_t index) -> std::string {
        if (!run.Gm().StartLevel(*pack, pack->LevelDatas()[index])) return "(not started)";
        run.Frames(2);
        if (area->polygonTextures.size() != 1 || !area->polygonTextures.front()) return "(none)";
        return area->polygonTextures.front()->Name();
    };
    EXPECT_EQ(boardPicture(0), LevelPicturePath("first_steps", 0));
    // The levels before and after show their own pictures, so the cover stands in for the missing
    // one alone.
    EXPECT_EQ(boardPicture(1), PackCoverPath("first_steps"));
    EXPECT_EQ(boardPicture(2), LevelPicturePath("first_steps", 2));
    // The picture arrives while the game runs; the level shows it when started again.
    fs::create_symlink(shipped / later, fs::path(assets.Path()) / later);
    // Starting the level again has to look for the picture anew; had the cover been remembered as
    // this level's picture, it would still be shown.
    EXPECT_EQ(boardPicture(1), later);
}

TEST_F(GameFlow, TheBackKeyWalksBackFromTheGameToTheHomeScreen) {
    GameRun run(data.Path(), false);
    ScreenManager* screens = ScreenManager::Instance();
    PackInfo* pack = IntoFirstLevel(run);
    ASSERT_TRUE(pack);
    EXPECT_EQ(screens->CurrentScreenId(), "game");
    // One press for each step, with frames in between: from the game to pack_levels, then to
    // bundles, then to main.
    for (const char* expected : {"pack_levels", "bundles", "main"}) {
        run.E().PressBackKey();
        run.Frames(30);
        EXPECT_EQ(screens->CurrentScreenId(), expected);
    }
    // A popup closes first.
    PopupManager::Instance()->Show("settings");
    run.Frames(30);
    run.E().PressBackKey();
    run.Frames(30);
    EXPECT_TRUE(PopupManager::Instance()->ActivePopups().empty());
    // The single press was used up by the popup, and the screen beneath has not changed.
    EXPECT_EQ(screens->CurrentScreenId(), "main");
}

// The board's full picture lives only while its level is seen; the cards and the home screen show
// small versions.
TEST_F(GameFlow, TheBoardPictureGoesWhenTheGameScreenHidesAndComesBackWithTheLevel) {
    // The second level: the first one's picture is also the home screen's, which keeps it.
    App::SetDevelopmentBuild(true);
    GameRun run(data.Path(), false);
    // The data folder is new and no level has been completed in it, so this opens the second level
    // without playing the first.
    run.Gm().unlockAllLevels = true;
    ScreenManager* screens = ScreenManager::Instance();
    PackInfo* pack = IntoFirstLevel(run);
    ASSERT_TRUE(pack);
    ASSERT_GE(pack->LevelDatas().size(), 2u);
    ASSERT_TRUE(run.Gm().StartLevel(*pack, pack->LevelDatas()[1]));
    run.Frames(30);
    GameArea* area = run.Find<GameArea>();
    ASSERT_TRUE(area);
    ASSERT_EQ(area->polygonTextures.size(), 1u);
    // A weak pointer watches the texture without owning it. A shared one would keep the picture
    // alive and the check for its release below could not succeed.
    std::weak_ptr<Texture> board = area->polygonTextures.front();
    EXPECT_EQ(board.lock()->Name(), LevelPicturePath(pack->packId, 1));
    EXPECT_EQ(board.lock()->Width(), 512);
    ASSERT_FALSE(area->PolygonObjects().empty());
    // The pieces draw from the very same texture object, so it can go only when their images let
    // go of it as well as the area's list.
    EXPECT_EQ(area->PolygonObjects().front().polygonImage->MainTexture(), board.lock().get());
    // Remembered so that the board rebuilt later can be compared with this one.
    const std::size_t pieces = area->PolygonObjects().size();

    run.E().PressBackKey();
    run.Frames(30);
    ASSERT_EQ(screens->CurrentScreenId(), "pack_levels");
    // Expired means that the last owner is gone, whether that was the area, a piece's image or a
    // cache.
    EXPECT_TRUE(board.expired()) << "nothing holds the full picture once the game screen has hidden";
    for (const char* screen : {"screen_main", "screen_bundles"}) {
        Object* o = Testing::FindObject(run.E().GetScene(), screen);
        ASSERT_TRUE(o) << screen;
        std::vector<Image*> images;
        o->GetComponentsInChildren(images, true);
        for (Image* image : images) {
            const TexturePtr& t = image->GetTexture();
            // rfind with position 0 can match at the start only, so this asks whether the name
            // begins with "textures/". Images without a texture, or with one named otherwise, are
            // not measured.
            if (t && t->Name().rfind("textures/", 0) == 0) {
                // The longer side is what counts, so a tall picture is held to the same limit as a
                // wide one.
                EXPECT_LE(std::max(t->Width(), t->Height()), kHomePictureSide) << t->Name();
            }
        }
    }

    // The same level again: the picture and the board come back.
    ASSERT_TRUE(run.Gm().StartLevel(*pack, pack->LevelDatas()[1]));
    run.Frames(30);
    ASSERT_EQ(area->polygonTextures.size(), 1u);
    // Compared by name, because the earlier texture object was released and this is a newly loaded
    // one.
    EXPECT_EQ(area->polygonTextures.front()->Name(), LevelPicturePath(pack->packId, 1));
    EXPECT_EQ(area->PolygonObjects().size(), pieces);
    App::SetDevelopmentBuild(false);
}

}  // namespace
}  // namespace Orvane::Shardfit
