// How the game looks and moves in the real scene: pieces lifted, settled and gliding back, the
// completion of a level, the pack cards' progress on a first view. With SHARDFIT_SHOTS=DIR the walk
// through every screen also writes its frames there (portrait, landscape and tablet), to be looked at.

#include <gtest/gtest.h>

#include <cmath>

#include "GameRun.h"
#include "TempPath.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/Files.h"
#include "orvane/game/BundleScreen.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameEventManager.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/LevelCompletePopup.h"
#include "orvane/game/LevelScreens.h"
#include "orvane/ui/ProgressBar.h"
#include "orvane/ui/SwipePager.h"

namespace Orvane::Shardfit {
namespace {

using Testing::FindObject;
using Testing::GameRun;
using TestSupport::TempFolder;

// Each test drives the whole game through this fixture. Start builds a run on a temporary data
// folder, the helpers press, move and release at screen points or ask the managers for a screen,
// and time passes in whole frames. The tests then read the live scene objects. The data folder
// outlives a run, so a test can destroy the run, call Start again and meet its own saved progress.
class Look : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene is built from the shipped assets. Skipping in SetUp keeps the test body from
        // running, so a checkout without them reports a skip and not a failure.
        if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
            GTEST_SKIP() << "no shipped catalogue";
    }
    void Start(int width = 540, int height = 960) {
        // An existing folder is kept, so a second Start continues with the same save data. A test
        // that wants a new player has to replace the folder itself.
        if (!data) data = std::make_unique<TempFolder>();
        GameConfig config;
        config.ads = JsonNode::Parse(R"({"adsEnabled": false})");
        // The assignment builds the new run before it destroys the old one, so tests that start
        // twice reset run first and two games do not overlap. The manager pointers below are
        // fetched anew for the new run.
        run = std::make_unique<GameRun>(data->Path(), false, config, width, height);
        screens = ScreenManager::Instance();
        popups = PopupManager::Instance();
    }
    void Show(const char* id) {
        screens->Show(id);
        // Forty frames are two thirds of a second at the 60 frames a second that Seconds counts
        // with, time for the change of screen to play out.
        run->Frames(40);
    }
    // Time is counted in frames and not by the clock, so results do not depend on the machine.
    // Rounding keeps a product slightly under a whole number from losing a frame: 0.15 s is 9
    // frames.
    void Seconds(float s) { run->Frames(static_cast<int>(std::lround(s * 60.f))); }
    GameArea& Area() { return *run->Find<GameArea>(); }
    void StartLevel(const char* packId, int index) {
        PackInfo& pack = *run->Gm().FindPack(packId);
        // The pack must exist and the index must lie within its levels, counted from 0. A failed
        // assertion returns from this helper alone, and the calling test goes on.
        ASSERT_TRUE(run->Gm().StartLevel(pack, pack.LevelDatas()[static_cast<std::size_t>(index)]));
        run->Frames(40);
    }
    // Drags piece i to its solution place, all but the release; the caller releases.
    void DragToSolution(std::int32_t i, int steps = 8) {
        // Both points are read before the press, so the path stays fixed while the piece moves.
        const Vector2 from = Area().MarkerScreenPoint(i), to = Area().SolutionScreenPoint(i);
        run->E().PointerDown(from);
        run->Frames(1);
        for (int k = 1; k <= steps; ++k) {
            // With 8 steps the pointer goes to 1/8, 2/8 and so on, and the last step is the target
            // itself. The frame after each move lets the game see it as a separate movement.
            run->E().PointerMove(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
            run->Frames(1);
        }
    }
    void PlaceAllBut(std::size_t left) {
        const std::size_t n = Area().PolygonObjects().size();
        // Pieces are placed in index order and the last ones stay in the tray: of 5 pieces with
        // left = 1, pieces 0 to 3 are placed. Adding left to i, not subtracting it from n, avoids
        // unsigned wrap-around when left is larger than n.
        for (std::size_t i = 0; i + left < n; ++i)
            run->Drag(Area().MarkerScreenPoint(static_cast<std::int32_t>(i)),
                      Area().SolutionScreenPoint(static_cast<std::int32_t>(i)));
    }
    void CompleteLevel(const char* packId, int index) {
        StartLevel(packId, index);
        // With nothing left over, the last drop completes the level. The completion popup may be
        // up afterwards, which is why callers hide popups before they go on.
        PlaceAllBut(0);
        run->Frames(30);
    }
    void HidePopups() {
        // No frame runs here. The tests run frames after this call, so that the closing can play
        // before the next step.
        for (Popup* p : popups->ActivePopups()) p->Hide(true);
    }
    bool PopupShown(const char* name) {
        // The comparison is with the name of the scene object, such as popup_settings, and not
        // with the shorter id that popups->Show takes, such as settings.
        for (Popup* p : popups->ActivePopups())
            if (p->GetObject().Name() == name) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the run goes before the folder it saves into.
    // Keep data declared above run.
    std::unique_ptr<TempFolder> data;
    std::unique_ptr<GameRun> run;
    ScreenManager* screens = nullptr;
    PopupManager* popups = nullptr;
};

// Lifting changes how a piece is drawn (scale, shadow, offset) and leaves its transform alone.
// Placement works with the transform, so a lift scale that leaked into it would change the size
// the board reckons with.
TEST_F(Look, ALiftedPieceIsDrawnLargerWithAShadowWhileItsPlacementSizeStaysTheBoards) {
    Start();
    StartLevel("first_steps", 0);
    const Vector2 marker = Area().MarkerScreenPoint(0);
    run->E().PointerDown(marker);
    run->Frames(1);
    PolygonImage& image = *Area().PolygonObjects()[0].polygonImage;
    // Growing from the tray size: drawn smaller than board size on the first frame.
    EXPECT_LT(image.DrawScale().x, 1.f);
    // Twelve more frames without moving the pointer let the growth reach its end value, and the
    // drawing then sits on the piece with no offset left.
    Seconds(0.2f);
    EXPECT_NEAR(image.DrawScale().x, Area().liftScale, 1e-4);
    EXPECT_NEAR(image.ShadowAlpha(), 1, 1e-4);
    EXPECT_NEAR(image.DrawOffset().x, 0, 1e-3);
    // The placement geometry sees the board scale alone.
    EXPECT_NEAR(image.Transform().localScale.x, 1, 1e-6);
    // The size stands on both sides, so this really compares two scales down the parent chain: the
    // held piece must have the same one as the container of the placed pieces.
    EXPECT_NEAR(image.Transform().LossyScale().x * image.Transform().Size().x,
                Area().PlacedPolygonsContainer()->LossyScale().x * image.Transform().Size().x, 1e-3);
    run->E().PointerUp(marker);
    run->Frames(2);
}

TEST_F(Look, AnInvalidDropIsInItsTrayCellAtOnceAndOnlyItsDrawingGlidesThere) {
    Start();
    StartLevel("first_steps", 0);
    // Lifted over the board, then let go low over the tray: no cell takes it there.
    DragToSolution(0);
    // The point lies 40 below the tray cell of the last piece, so the drop is far from the cell of
    // piece 0 and leaves a distance to glide.
    const Vector2 overTray =
        Area().MarkerScreenPoint(static_cast<std::int32_t>(Area().PolygonObjects().size() - 1)) - Vector2(0, 40);
    run->E().PointerMove(overTray);
    run->Frames(1);
    run->E().PointerUp(overTray);
    run->Frames(1);
    const PolygonObject& piece = Area().PolygonObjects()[0];
    ASSERT_FALSE(piece.isOnBoard);
    // One frame after the release the piece already belongs to its tray cell, and the save holds
    // no position for it. The remaining distance exists in the draw offset alone, so game state
    // does not wait for the animation.
    EXPECT_EQ(piece.polygonImage->GetObject().Parent(), piece.polygonContainerMarker.Get());
    EXPECT_TRUE(run->Gm().ActiveLevelSaveData()->placedPositions.count(0) == 0);
    const float away = std::hypot(piece.polygonImage->DrawOffset().x, piece.polygonImage->DrawOffset().y);
    EXPECT_GT(away, 10.f) << "drawn where it was dropped, gliding";
    Seconds(0.1f);
    // Six frames later the offset must be smaller but not yet zero, which tells a glide from a
    // jump. After 9 more frames, a quarter of a second in total, it must be gone.
    const float halfway = std::hypot(piece.polygonImage->DrawOffset().x, piece.polygonImage->DrawOffset().y);
    EXPECT_LT(halfway, away);
    EXPECT_GT(halfway, 0.f);
    Seconds(0.15f);
    EXPECT_NEAR(piece.polygonImage->DrawOffset().x, 0, 1e-4);
    EXPECT_NEAR(piece.polygonImage->DrawOffset().y, 0, 1e-4);
    EXPECT_FALSE(Area().IsMoving());
}

TEST_F(Look, ReducedMotionDrawsPiecesWhereTheyAre) {
    Start();
    StartLevel("first_steps", 0);
    // Set after the level has started and before the press, so the whole drag runs under the
    // setting.
    Area().reducedMotion = true;
    DragToSolution(0);
    PolygonImage& image = *Area().PolygonObjects()[0].polygonImage;
    EXPECT_NEAR(image.DrawOffset().x, 0, 1e-6);
    run->E().PointerUp(Area().SolutionScreenPoint(0));
    // A single frame after the release is enough: scale, shadow and movement are already at rest,
    // where an animated piece would still be settling.
    run->Frames(1);
    EXPECT_NEAR(image.DrawScale().x, 1, 1e-6);
    EXPECT_NEAR(image.ShadowAlpha(), 0, 1e-6);
    EXPECT_FALSE(Area().IsMoving());
}

TEST_F(Look, TheFinishedPictureLosesItsTintsAndGridLinesAndALightCrossesIt) {
    Start();
    StartLevel("first_steps", 0);
    // The last piece is placed in separate steps and not through CompleteLevel, so that the times
    // below count from the release that completes the level.
    PlaceAllBut(1);
    const auto last = static_cast<std::int32_t>(Area().PolygonObjects().size() - 1);
    DragToSolution(last);
    run->E().PointerUp(Area().SolutionScreenPoint(last));
    run->Frames(2);
    ASSERT_TRUE(PopupShown("popup_level_complete"));
    // After half a second the piece colours must have reached 1, 1, 1, which leaves the picture
    // untinted, and the grid must be fully transparent. The light is still crossing at that moment
    // and must have ended 0.8 s later.
    Seconds(0.5f);
    for (const PolygonObject& p : Area().PolygonObjects()) {
        const Color c = p.polygonImage->GetColor();
        EXPECT_NEAR(c.r, 1, 1e-3);
        EXPECT_NEAR(c.g, 1, 1e-3);
        EXPECT_NEAR(c.b, 1, 1e-3);
    }
    EXPECT_NEAR(Area().Grid()->GetColor().a, 0, 1e-3);
    ASSERT_NE(Area().Sweep(), nullptr);
    EXPECT_TRUE(Area().Sweep()->IsPlaying());
    Seconds(0.8f);
    EXPECT_FALSE(Area().Sweep()->IsPlaying());
}

TEST(GridLines, LinesOfABigBoardLieOnWholePixelsAndAreEquallyWide) {
    // 29 cells over 486 pixels: cells of 16.76 pixels, lines 1.5 units at 0.45 pixels a unit.
    const float pixelsPerUnit = 0.45f, origin = 27.3f, cell = 1080.f / 29.f;
    for (int i = 1; i < 29; ++i) {
        auto [x0, x1] = GridImage::SnappedLine(cell * static_cast<float>(i), 3, pixelsPerUnit, origin);
        // Snapping holds in screen pixels, so the edges are converted with the same origin and
        // scale that were passed in. A width of 3 units is 1.35 pixels, which has to come out as
        // exactly 1.
        const float p0 = origin + x0 * pixelsPerUnit, p1 = origin + x1 * pixelsPerUnit;
        EXPECT_NEAR(p0, std::round(p0), 1e-3) << "line " << i;
        EXPECT_NEAR(p1 - p0, 1, 1e-3) << "line " << i;
        EXPECT_LT(std::fabs((p0 + p1) / 2 - (origin + cell * static_cast<float>(i) * pixelsPerUnit)), 0.51f)
            << "line " << i;
    }
    // A screen of one pixel a unit keeps the lines as drawn.
    auto [a, b] = GridImage::SnappedLine(200, 4, 1, 0);
    // The edges 200 - 2 and 200 + 2 already are whole pixels, so snapping must not move them.
    EXPECT_FLOAT_EQ(a, 198);
    EXPECT_FLOAT_EQ(b, 202);
}

TEST_F(Look, PackCardsShowTheirProgressOnTheFirstViewOfTheBundles) {
    Start();
    CompleteLevel("first_steps", 0);
    if (PopupShown("popup_level_complete")) HidePopups();
    run->Frames(10);
    // A fresh start on the same data: the first view of the bundle page already shows it.
    run.reset();
    Start();
    Show("bundles");
    PackListItem* card = nullptr;
    // Items are recognised by the pack they carry, not by their place in the list. Data has to
    // hold exactly a PackInfo*, because any_cast throws on a different type.
    for (Object* child : run->Find<BundleScreen>()->ActivePackListContainer()->GetObject().Children())
        if (auto* item = child->GetComponent<PackListItem>(); item && child->ActiveSelf())
            if (std::any_cast<PackInfo*>(item->Data)->packId == "first_steps") card = item;
    ASSERT_NE(card, nullptr);
    ProgressBar& bar = *card->progressBarContainer;
    EXPECT_EQ(card->progressText->GetText(), "1 / 30");
    // The bar is measured against its own width at zero progress, so the test does not depend on
    // the layout. The margin of 1 makes sure that 1 level of 30 is really visible.
    EXPECT_GT(bar.bar->sizeDelta.x, bar.GetBarWidth(0) + 1) << "one level of the pack done";
}

TEST_F(Look, AShortfallSaysHowManyMoreAreNeededForWhatAndHowToGetThem) {
    Start();
    Show("bundles");
    auto* bundles = run->Find<BundleScreen>();
    // The search wants a pack that opens with stars and is still locked. If several match, the
    // last one is used.
    PackInfo* starPack = nullptr;
    for (Object* child : bundles->ActivePackListContainer()->GetObject().Children())
        if (auto* item = child->GetComponent<PackListItem>(); item && child->ActiveSelf())
            if (PackInfo* pack = std::any_cast<PackInfo*>(item->Data);
                pack->unlockType == PackUnlockType::Stars && run->Gm().IsPackLocked(*pack))
                starPack = pack;
    ASSERT_NE(starPack, nullptr);
    // The selection handler is called directly, so the card need not be scrolled into view to be
    // tapped.
    bundles->OnPackItemSelected(0, starPack);
    run->Frames(30);
    ASSERT_TRUE(PopupShown("popup_not_enough_stars"));
    // A new folder has no stars, so the shortfall equals the full price. A pack for 20 stars would
    // read "You need 20 more stars" and "(0 of 20)".
    const std::string need = "You need " + std::to_string(starPack->unlockAmount) + " more stars to open " +
                             starPack->packName + " (0 of " + std::to_string(starPack->unlockAmount) + ").";
    ShortfallPopup* shown = nullptr;
    for (Popup* p : popups->ActivePopups())
        if (auto* s = dynamic_cast<ShortfallPopup*>(p)) shown = s;
    ASSERT_NE(shown, nullptr);
    // rfind with position 0 tries the start of the text alone, so this means "begins with". The
    // hint on how to earn stars may follow and is checked separately.
    EXPECT_EQ(shown->messageText->GetText().rfind(need, 0), 0u) << shown->messageText->GetText();
    EXPECT_NE(shown->messageText->GetText().find("earns a star"), std::string::npos);
    HidePopups();
    run->Frames(30);
    // Coins short for a hint on the game screen.
    StartLevel("first_steps", 0);
    // Everything but 10 coins is spent, which fixes the purse whatever the game starts with. At a
    // hint cost of 25 the text would have to say 15 more, 10 of 25.
    CurrencyManager::Instance()->TrySpend("coins", CurrencyManager::Instance()->GetAmount("coins") - 10);
    // The popup gets no data here, so it has to find the purse and the hint cost by itself.
    popups->Show("not_enough_coins");
    run->Frames(30);
    for (Popup* p : popups->ActivePopups())
        if (auto* s = dynamic_cast<ShortfallPopup*>(p)) shown = s;
    const std::int32_t cost = run->Gm().HintCoinCost();
    EXPECT_EQ(shown->messageText->GetText().rfind("You need " + std::to_string(cost - 10) +
                                                      " more coins for a hint (10 of " + std::to_string(cost) + ").",
                                                  0),
              0u)
        << shown->messageText->GetText();
}

TEST_F(Look, ALockedTileShakesAndStartsNothingAndTheHeaderShowsThePacksProgress) {
    Start();
    CompleteLevel("first_steps", 0);
    HidePopups();
    run->Frames(30);
    // The event tells the listeners which pack was chosen, as a tap on its card would. It is sent
    // before the screen is shown, so the list can be filled for that pack.
    GameEventManager::Instance()->SendEvent(GameEventManager::PackSelectedEventId,
                                            DataList{run->Gm().FindPack("first_steps")});
    Show("pack_levels");
    auto* list = run->Find<LevelListScreen>();
    EXPECT_EQ(list->packProgressText->GetText(), "1 / 30");
    // Items are counted from 0. With level 0 completed, level 1 is the open one, and the item at 5
    // is still locked.
    auto* locked = dynamic_cast<LevelListItem*>(list->ListHandler()->ItemAt(5));
    ASSERT_NE(locked, nullptr);
    EXPECT_LT(locked->dimGroup->alpha, 1.f);
    const std::string before = screens->CurrentScreenId();
    run->Tap(locked->GetObject());
    EXPECT_TRUE(locked->IsShaking());
    EXPECT_NE(locked->face->Transform().anchoredPosition.x, 0.f);
    Seconds(0.4f);
    EXPECT_FALSE(locked->IsShaking());
    // This compares exactly and not nearly: the shake must put the tile back on 0, or repeated
    // taps could let it wander.
    EXPECT_EQ(locked->face->Transform().anchoredPosition.x, 0.f);
    EXPECT_EQ(screens->CurrentScreenId(), before);
    // The next open level is the highlighted one.
    auto* next = dynamic_cast<LevelListItem*>(list->ListHandler()->ItemAt(1));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->face->GetColor(), next->nextColor);
}

TEST_F(Look, ResetAsksFirstWithMoreThanOnePieceOnTheBoardAndThePiecesGlideBack) {
    Start();
    StartLevel("first_steps", 0);
    Object& reset = *FindObject(run->E().GetScene(), "reset_button");
    run->Drag(Area().MarkerScreenPoint(0), Area().SolutionScreenPoint(0));
    // One piece: at once.
    run->Tap(reset);
    EXPECT_FALSE(PopupShown("popup_confirm"));
    EXPECT_FALSE(Area().PolygonObjects()[0].isOnBoard);
    // The pieces glide back after a reset. Waiting for the end lets the next drag pick piece 0 up
    // at rest in its cell.
    Seconds(0.3f);
    run->Drag(Area().MarkerScreenPoint(0), Area().SolutionScreenPoint(0));
    run->Drag(Area().MarkerScreenPoint(1), Area().SolutionScreenPoint(1));
    ASSERT_TRUE(Area().PolygonObjects()[1].isOnBoard);
    run->Tap(reset);
    run->Frames(30);
    ASSERT_TRUE(PopupShown("popup_confirm"));
    EXPECT_TRUE(Area().PolygonObjects()[1].isOnBoard) << "nothing moves before the answer";
    run->Tap(*FindObject(run->E().GetScene(), "confirm_button"));
    EXPECT_FALSE(Area().PolygonObjects()[0].isOnBoard);
    EXPECT_FALSE(Area().PolygonObjects()[1].isOnBoard);
    // The board and the save are empty as soon as the answer is given, while the drawings are
    // still on their way. Leaving the level in the middle of the glide would thus not bring the
    // pieces back.
    EXPECT_TRUE(run->Gm().ActiveLevelSaveData()->placedPositions.empty());
    EXPECT_TRUE(Area().IsMoving()) << "the pieces glide back to the tray";
    Seconds(0.3f);
    EXPECT_FALSE(Area().IsMoving());
}

TEST_F(Look, ResetProgressInTheSettingsForgetsLevelsAndStarsAfterAConfirmation) {
    Start();
    CompleteLevel("first_steps", 0);
    HidePopups();
    run->Frames(30);
    ASSERT_TRUE(run->Gm().IsLevelCompleted(run->Gm().FindPack("first_steps")->LevelDatas()[0]));
    // The coins are read after the completion, so whatever it paid is included. The reset must
    // clear levels and stars but leave this amount alone.
    const std::int32_t coins = CurrencyManager::Instance()->GetAmount("coins");
    popups->Show("settings");
    run->Frames(30);
    run->Tap(*FindObject(run->E().GetScene(), "reset_progress_button"));
    run->Frames(30);
    ASSERT_TRUE(PopupShown("popup_confirm"));
    run->Tap(*FindObject(run->E().GetScene(), "confirm_button"));
    run->Frames(30);
    EXPECT_FALSE(run->Gm().IsLevelCompleted(run->Gm().FindPack("first_steps")->LevelDatas()[0]));
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount("stars"), 0);
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount("coins"), coins);
    EXPECT_EQ(screens->CurrentScreenId(), "main");
}

TEST_F(Look, TheFirstLevelShowsTheDragUntilAPieceIsPlacedAndNeverAgain) {
    Start();
    StartLevel("first_steps", 0);
    auto* tutorial = run->Find<TutorialHand>();
    ASSERT_NE(tutorial, nullptr);
    // StartLevel has already run 40 frames, so the idle time has surely passed by the end of this
    // wait.
    Seconds(TutorialHand::kIdleBeforeShowing);
    EXPECT_TRUE(tutorial->IsShowing());
    const Vector2 start = tutorial->hand->Position();
    Seconds(0.6f);
    // The distance is measured in both directions together, so the check holds whichever way the
    // solution lies. The threshold of 20 rules out mere jitter.
    EXPECT_GT(std::hypot(tutorial->hand->Position().x - start.x, tutorial->hand->Position().y - start.y), 20.f)
        << "the finger moves";
    run->Drag(Area().MarkerScreenPoint(0), Area().SolutionScreenPoint(0));
    run->Frames(2);
    EXPECT_FALSE(tutorial->IsShowing());
    // Back on the first level later (a reset board): not shown again.
    screens->Show("main");
    run->Frames(40);
    StartLevel("first_steps", 0);
    run->Frames(2);
    EXPECT_FALSE(tutorial->IsShowing());
}

TEST_F(Look, ASidewaysSwipeOverThePackListTurnsTheBundlePageAndItsDot) {
    Start();
    Show("bundles");
    auto* bundles = run->Find<BundleScreen>();
    ASSERT_GE(run->Gm().BundleInfos().size(), 2u);
    ASSERT_EQ(bundles->pageDots.size(), run->Gm().BundleInfos().size());
    EXPECT_EQ(bundles->pageDots[0]->GetColor(), bundles->pageDotOn);
    const Rect view = bundles->packListScrollRect->Transform().WorldRect();
    // The points are fractions of the visible list, so the swipe covers 70% of its width in
    // whatever window the test runs. Both lie at the same height, which makes the drag purely
    // sideways.
    const Vector2 right(view.x + view.width * 0.85f, view.y + view.height * 0.6f),
        left(view.x + view.width * 0.15f, right.y);
    run->Drag(right, left);
    run->Frames(40);
    EXPECT_EQ(bundles->CurrentBundleIndex(), 1);
    EXPECT_EQ(bundles->pageDots[1]->GetColor(), bundles->pageDotOn);
    EXPECT_EQ(bundles->pageDots[0]->GetColor(), bundles->pageDotOff);
    // Back with a swipe the other way; a vertical drag only scrolls.
    run->Drag(left, right);
    run->Frames(40);
    EXPECT_EQ(bundles->CurrentBundleIndex(), 0);
    run->Drag(right, right + Vector2(0, 200));
    run->Frames(40);
    EXPECT_EQ(bundles->CurrentBundleIndex(), 0);
}

TEST(Swipes, OnlyLongMostlySidewaysDragsTurnAPage) {
    // Moving left gives +1, the next page, and moving right gives -1. A drag of 50 is too short.
    // With 200 sideways and 80 in height the page still turns, but with 150 and 100 the drag is
    // too steep.
    struct Case {
        Vector2 from, to;
        int direction;
    } cases[] = {{{400, 500}, {100, 500}, +1}, {{100, 500}, {400, 520}, -1}, {{400, 500}, {350, 500}, 0},
                 {{400, 500}, {200, 420}, +1}, {{400, 500}, {250, 600}, 0},  {{300, 200}, {300, 900}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SwipePager::SwipeDirection(c.from, c.to, 0.5f, 120), c.direction) << c.from.x << " -> " << c.to.x;
}

TEST_F(Look, ContinueAppearsOnceALevelIsPlayedAndStartsTheNextOpenLevelOfThatPack) {
    Start();
    // The lookup finds the button although it is inactive. The reference belongs to this run, so
    // the button is looked up again after the second Start.
    Object& button = *FindObject(run->E().GetScene(), "continue_button");
    EXPECT_FALSE(button.ActiveSelf()) << "nothing played yet: Play alone";
    CompleteLevel("first_steps", 0);
    HidePopups();
    run->Frames(30);
    Show("main");
    run->Shot("portrait_16_home_with_continue");
    ASSERT_TRUE(button.ActiveSelf());
    run->Tap(button);
    run->Frames(40);
    EXPECT_EQ(screens->CurrentScreenId(), "game");
    ASSERT_NE(run->Gm().ActiveLevelData(), nullptr);
    EXPECT_EQ(run->Gm().ActiveLevelData()->PackId(), "first_steps");
    // Level 0 is completed, so the next open one is index 1.
    EXPECT_EQ(run->Gm().ActiveLevelData()->LevelIndex(), 1);
    // Kept across runs.
    run.reset();
    Start();
    EXPECT_TRUE(FindObject(run->E().GetScene(), "continue_button")->ActiveSelf());
}

// Every screen and popup as a player sees it, at three window shapes.
TEST_F(Look, AWalkThroughEveryScreen) {
    struct Size {
        const char* name;
        int w, h;
    };
    for (Size size : {Size{"portrait", 540, 960}, Size{"landscape", 1280, 720}, Size{"tablet", 1536, 2048}}) {
        SCOPED_TRACE(size.name);
        // The run is released before its folder is replaced, so no game is left using the deleted
        // one. The new folder makes each window shape begin as a new player, without progress on
        // the first view of the bundles.
        run.reset();
        data = std::make_unique<TempFolder>();
        Start(size.w, size.h);
        const std::string p = std::string(size.name) + "_";
        run->Frames(20);
        run->Shot(p + "01_home");
        Show("bundles");
        run->Shot(p + "02_bundles_first_view");
        StartLevel("first_steps", 0);
        run->Shot(p + "03_game_tutorial_a");
        for (const char* name : {"03_game_tutorial_b", "03_game_tutorial_c", "03_game_tutorial_d"}) {
            Seconds(0.4f);
            run->Shot(p + name);
        }
        // A piece lifted, halfway through its growth and then lifted.
        const Vector2 m0 = Area().MarkerScreenPoint(0);
        run->E().PointerDown(m0);
        // Three frames are well inside the growth, which the lift test allows 0.2 s, or 12 frames,
        // to finish.
        run->Frames(3);
        run->Shot(p + "04_piece_lifting");
        // Lifted low over the tray, where no cell takes it, and let go there: it glides back.
        const Vector2 lowOverTray =
            m0 + Vector2(static_cast<float>(size.w) * 0.3f, -static_cast<float>(size.h) * 0.05f);
        run->E().PointerMove(lowOverTray);
        run->Frames(12);
        run->Shot(p + "05_piece_lifted");
        run->E().PointerUp(lowOverTray);
        run->Frames(2);
        EXPECT_FALSE(Area().PolygonObjects()[0].isOnBoard);
        // Together with the 2 frames above this is 5 frames after the release, while the glide
        // still has some way to go.
        run->Frames(3);
        run->Shot(p + "06_invalid_drop_mid_glide");
        run->Frames(20);
        // Completion, frame by frame.
        PlaceAllBut(1);
        const auto last = static_cast<std::int32_t>(Area().PolygonObjects().size() - 1);
        DragToSolution(last);
        run->Shot(p + "07_last_piece_over_its_place");
        run->E().PointerUp(Area().SolutionScreenPoint(last));
        int frame = 0;
        // The numbers are frames since the release, and the loop runs just the difference to the
        // previous one: 1, then 5, then 6, then 9. The list must stay ascending.
        for (int at : {1, 6, 12, 21, 30, 42, 54, 66, 84, 110, 140}) {
            run->Frames(at - frame);
            frame = at;
            char name[64];
            // Padding to three digits keeps the files in time order when sorted by name:
            // 08_complete_006 comes before 08_complete_110.
            std::snprintf(name, sizeof name, "08_complete_%03d", at);
            run->Shot(p + name);
        }
        HidePopups();
        run->Frames(30);
        GameEventManager::Instance()->SendEvent(GameEventManager::PackSelectedEventId,
                                                DataList{run->Gm().FindPack("first_steps")});
        Show("pack_levels");
        run->Shot(p + "09_level_list");
        Show("bundles");
        run->Shot(p + "10_bundles_with_progress");
        // The last level of the pack: pack complete.
        PackInfo& pack = *run->Gm().FindPack("first_steps");
        // The last level is started directly through the manager, without playing the levels
        // before it.
        CompleteLevel("first_steps", static_cast<int>(pack.levelFiles.size()) - 1);
        Seconds(2.5f);
        run->Shot(p + "11_pack_complete");
        HidePopups();
        run->Frames(30);
        for (const char* id : {"not_enough_stars", "not_enough_coins", "settings"}) {
            popups->Show(id);
            run->Frames(30);
            run->Shot(p + "12_popup_" + id);
            HidePopups();
            run->Frames(30);
        }
        Show("bundles");
        for (const auto& bundle : run->Gm().BundleInfos())
            for (const auto& packInfo : bundle.packInfos)
                if (packInfo->unlockType == PackUnlockType::Coins) {
                    popups->Show("purchase_pack", DataList{const_cast<BundleInfo*>(&bundle), packInfo.get()}, nullptr);
                    run->Frames(30);
                    run->Shot(p + "12_popup_purchase_pack");
                    HidePopups();
                    run->Frames(30);
                    // One purchase popup is enough. The jump leaves both loops at once, where a
                    // break would leave the inner one alone; with no coin pack in the catalogue
                    // the loops simply run out.
                    goto shownPurchase;
                }
    shownPurchase:
        run->Frames(1);
        // A big board on a dark picture: grid lines, tray slivers, and the ghost of a lifted piece.
        StartLevel("starfall", 18);
        run->Shot(p + "13_big_board");
        const Vector2 m = Area().MarkerScreenPoint(0), to = Area().SolutionScreenPoint(0);
        run->E().PointerDown(m);
        run->Frames(1);
        for (int k = 1; k <= 10; ++k) {
            // The path ends 6 to the side and 6 above the solution point, so the held piece does
            // not exactly cover the place it is meant for. The release below is on the point
            // itself.
            run->E().PointerMove(m + (to - m) * (static_cast<float>(k) / 10.f) + Vector2(6, 6));
            run->Frames(1);
        }
        run->Frames(10);
        run->Shot(p + "14_ghost_on_a_dark_picture");
        run->E().PointerUp(to);
        run->Frames(5);
        run->Shot(p + "15_settled_on_a_big_board");
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
