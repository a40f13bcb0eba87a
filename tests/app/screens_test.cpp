// The game's screens and popups in the real scene: paging bundles, pack cards and their locks, the
// purchase flow, the header texts, the level list's looks, the game screen's buttons and the
// level-complete popup's timing and coins.

#include <gtest/gtest.h>

#include <cmath>

#include "GameRun.h"
#include "TempPath.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Files.h"
#include "orvane/game/BundleScreen.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/LevelCompletePopup.h"
#include "orvane/game/LevelScreens.h"
#include "orvane/ui/ProgressBar.h"

namespace Orvane::Shardfit {
namespace {

using Testing::FindObject;
using Testing::GameRun;
using TestSupport::TempFolder;

// Each test gets its own fixture, and with it an empty temporary data folder and a game started on
// it, so no coin, star or unlocked pack carries over from one test to the next. SetUp starts the
// game first and then looks up the managers, screens and top bar the tests work with. The tests
// drive the game by taps, drags and back presses and let frames run before they look, because
// slides, popups and screen changes take time on the engine's clock.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the pointers that are still
        // null at this point are not used.
        if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
            GTEST_SKIP() << "no shipped catalogue";
        // The screens on their own: no test ads over them.
        GameConfig config;
        config.ads = JsonNode::Parse(R"({"adsEnabled": false})");
        // The run has to exist before the lookups below, which search its scene and the managers
        // that came up with it.
        run = std::make_unique<GameRun>(data.Path(), false, config);
        screens = ScreenManager::Instance();
        popups = PopupManager::Instance();
        bundles = run->Find<BundleScreen>();
        levels = run->Find<LevelListScreen>();
        topBar = run->Find<TopBar>();
    }
    // The 40 frames, two thirds of a second at 60 a second, let the screen change finish, so
    // callers see the screen at rest and can tap it.
    void Show(const char* id) {
        screens->Show(id);
        run->Frames(40);
    }
    // Matches the name of the popup's object in the scene, and only among popups that are open at
    // this moment.
    bool PopupShown(const char* name) {
        for (Popup* p : popups->ActivePopups())
            if (p->GetObject().Name() == name) return true;
        return false;
    }
    // Finds a pack's card in the list that is showing now, so a pack of another bundle gives null,
    // as does an unknown id. Inactive children are passed over even when their data matches.
    PackListItem* Card(const std::string& packId) {
        for (Object* child : bundles->ActivePackListContainer()->GetObject().Children()) {
            auto* item = child->GetComponent<PackListItem>();
            // Given a pointer, any_cast answers null for an empty or differently typed value
            // instead of throwing. What it returns points at the stored PackInfo*, hence the
            // double dereference below.
            auto* pack = item ? std::any_cast<PackInfo*>(&item->Data) : nullptr;
            if (pack && (*pack)->packId == packId && child->ActiveSelf()) return item;
        }
        return nullptr;
    }
    const std::string& Header() { return topBar->headerText->GetText(); }

    // Declared before run, so it is destroyed after it: the game is gone before its data folder is
    // removed.
    TempFolder data;
    std::unique_ptr<GameRun> run;
    ScreenManager* screens = nullptr;
    PopupManager* popups = nullptr;
    BundleScreen* bundles = nullptr;
    LevelListScreen* levels = nullptr;
    TopBar* topBar = nullptr;
};

TEST_F(Screens, ArrowsPageThroughBundlesWithASlideAndIgnorePressesMeanwhile) {
    Show("bundles");
    GameManager& gm = run->Gm();
    // An assertion rather than an expectation, as the test indexes bundle 1 further down.
    ASSERT_GE(gm.BundleInfos().size(), 2u);
    EXPECT_FALSE(bundles->leftBundleButton->interactable);
    EXPECT_TRUE(bundles->rightBundleButton->interactable);
    EXPECT_EQ(bundles->bundleText->GetText(), gm.BundleInfos()[0].bundleName);
    // Kept from before the tap, because the active container changes to the incoming list as soon
    // as the slide starts, not when it ends.
    RectTransform* first = bundles->ActivePackListContainer();
    run->Tap(bundles->rightBundleButton->GetObject());
    // Five frames land in the middle of the slide, when both lists are off their resting places
    // and the sign of x tells which way each one moves.
    run->Frames(5);
    EXPECT_TRUE(bundles->IsAnimatingContainers());
    RectTransform* second = bundles->ActivePackListContainer();
    EXPECT_NE(first, second);
    EXPECT_LT(first->anchoredPosition.x, 0);            // the old list leaves to the left
    EXPECT_GT(second->anchoredPosition.x, 0);           // the new one comes in from the right
    run->Tap(bundles->rightBundleButton->GetObject());  // during the slide: nothing
    run->Frames(40);
    EXPECT_FALSE(bundles->IsAnimatingContainers());
    // One step from 0 although the button was tapped twice: the second tap was neither acted on
    // nor kept for after the slide.
    EXPECT_EQ(bundles->CurrentBundleIndex(), 1);
    EXPECT_EQ(second->anchoredPosition.x, 0);
    EXPECT_EQ(second->anchoredPosition.y, 0);  // the new list starts at its top
    EXPECT_EQ(bundles->bundleText->GetText(), gm.BundleInfos()[1].bundleName);
    EXPECT_TRUE(bundles->leftBundleButton->interactable);
    // Back again: the slide mirrors.
    run->Tap(bundles->leftBundleButton->GetObject());
    run->Frames(5);
    // The second list is now the one leaving, and going back it leaves to the right.
    EXPECT_GT(second->anchoredPosition.x, 0);
    run->Frames(40);
    EXPECT_EQ(bundles->CurrentBundleIndex(), 0);
}

TEST_F(Screens, PackCardsShowProgressOrWhatOpensThem) {
    Show("bundles");
    GameManager& gm = run->Gm();
    // First bundle: an open pack, a pack locked by stars and one locked by coins.
    for (auto& pack : gm.BundleInfos()[0].packInfos) {
        PackListItem* card = Card(pack->packId);
        ASSERT_NE(card, nullptr) << pack->packId;
        EXPECT_EQ(card->nameText->GetText(), pack->packName);
        const bool locked = gm.IsPackLocked(*pack);
        EXPECT_EQ(card->lockedContainer->ActiveSelf(), locked) << pack->packId;
        EXPECT_EQ(card->progressBarContainer->GetObject().ActiveSelf(), !locked) << pack->packId;
        if (!locked) {
            // The data folder is new, so no level is complete and an open pack of, say, 12 levels
            // reads "0 / 12".
            EXPECT_EQ(card->progressText->GetText(), "0 / " + std::to_string(pack->levelFiles.size()));
        } else if (pack->unlockType == PackUnlockType::Stars) {
            EXPECT_TRUE(card->starsLockedContainer->ActiveSelf());
            EXPECT_FALSE(card->coinsLockedContainer->ActiveSelf());
            EXPECT_EQ(card->starsUnlockAmountText->GetText(), std::to_string(pack->unlockAmount));
        } else {
            EXPECT_TRUE(card->coinsLockedContainer->ActiveSelf());
            EXPECT_EQ(card->coinsUnlockAmountText->GetText(), std::to_string(pack->unlockAmount));
        }
    }
}

TEST_F(Screens, LockedPacksExplainOrOfferThemselvesAndCoinsOpenThem) {
    Show("bundles");
    GameManager& gm = run->Gm();
    PackInfo* starsPack = nullptr;
    PackInfo* coinsPack = nullptr;
    for (auto& pack : gm.BundleInfos()[0].packInfos) {
        // The null checks keep the first pack of each kind and ignore later ones.
        if (pack->unlockType == PackUnlockType::Stars && !starsPack) starsPack = pack.get();
        if (pack->unlockType == PackUnlockType::Coins && !coinsPack) coinsPack = pack.get();
    }
    ASSERT_TRUE(starsPack && coinsPack);
    run->Tap(Card(starsPack->packId)->GetObject());
    run->Frames(30);
    EXPECT_TRUE(PopupShown("popup_not_enough_stars"));
    popups->CloseActivePopup();
    run->Frames(30);

    // Too few coins: the offer, then "not enough coins"; the card stays locked.
    CurrencyManager& coins = *CurrencyManager::Instance();
    // Spending the whole balance makes the pack's price too high whatever the game gives a new
    // player, and fixes the starting point for the sum checked at the end.
    coins.TrySpend("coins", coins.GetAmount("coins"));
    run->Tap(Card(coinsPack->packId)->GetObject());
    run->Frames(30);
    ASSERT_TRUE(PopupShown("popup_purchase_pack"));
    auto* purchase = run->Find<PurchasePackPopup>();
    EXPECT_EQ(purchase->messageText->GetText(),
              "Unlock pack " + gm.BundleInfos()[0].bundleName + " - " + coinsPack->packName + " for:");
    EXPECT_EQ(purchase->amountText->GetText(), "x " + std::to_string(coinsPack->unlockAmount));
    run->Tap(*FindObject(run->E().GetScene(), "unlock_button"));
    run->Frames(30);
    EXPECT_TRUE(PopupShown("popup_not_enough_coins"));
    // The refused purchase must leave the pack as it was; the second half of the test buys this
    // same pack.
    EXPECT_TRUE(gm.IsPackLocked(*coinsPack));
    popups->CloseActivePopup();
    run->Frames(30);

    // Enough coins: unlocked for good, the level list of that pack opens.
    coins.Give("coins", coinsPack->unlockAmount + 5);
    run->Tap(Card(coinsPack->packId)->GetObject());
    run->Frames(30);
    run->Tap(*FindObject(run->E().GetScene(), "unlock_button"));
    run->Frames(40);
    EXPECT_FALSE(gm.IsPackLocked(*coinsPack));
    EXPECT_EQ(coins.GetAmount("coins"), 5);
    EXPECT_EQ(screens->CurrentScreenId(), "pack_levels");
    EXPECT_EQ(levels->CurrentPackInfo(), coinsPack);
    EXPECT_EQ(levels->packNameText->GetText(), coinsPack->packName);
}

TEST_F(Screens, TheHeaderNamesEachScreen) {
    EXPECT_EQ(Header(), "");
    Show("bundles");
    EXPECT_EQ(Header(), "BUNDLES");
    run->Tap(Card("first_steps")->GetObject());
    run->Frames(40);
    EXPECT_EQ(screens->CurrentScreenId(), "pack_levels");
    // The level list is headed by the name of the bundle, not of the pack, which has its own text
    // on that screen.
    EXPECT_EQ(Header(), run->Gm().BundleInfos()[0].bundleName);
    PackInfo& pack = *run->Gm().FindPack("first_steps");
    // Levels are indexed from 0 and shown from 1, so index 2 reads "LEVEL 3".
    ASSERT_TRUE(run->Gm().StartLevel(pack, pack.LevelDatas()[2]));
    run->Frames(40);
    EXPECT_EQ(Header(), "LEVEL 3");
    // The next level starts on the game screen: the text changes at once.
    ASSERT_TRUE(run->Gm().StartLevel(pack, pack.LevelDatas()[3]));
    // No frame runs between the start and this check, so the text has to change within StartLevel
    // itself and not in a later update.
    EXPECT_EQ(Header(), "LEVEL 4");
    // Three presses lead from the game through the level list and the bundles to the main screen.
    // The second StartLevel must not add a step of its own, or the third press would stop short of
    // main.
    run->E().PressBackKey();
    run->Frames(40);
    run->E().PressBackKey();
    run->Frames(40);
    run->E().PressBackKey();
    run->Frames(40);
    EXPECT_EQ(screens->CurrentScreenId(), "main");
    EXPECT_EQ(Header(), "");
}

TEST_F(Screens, LevelRowsShowTheirStateAndRefreshOnReturn) {
    Show("bundles");
    run->Tap(Card("first_steps")->GetObject());
    run->Frames(40);
    auto* handler = levels->ListHandler();
    ASSERT_NE(handler, nullptr);
    // Asks the handler again on each call, so the checks after the return read whichever row
    // object then stands at that index.
    auto row = [&](int i) { return static_cast<LevelListItem*>(handler->ItemAt(i)); };
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->levelNumberText->GetText(), "LVL 1");
    EXPECT_TRUE(row(0)->playIcon->Enabled());
    EXPECT_FALSE(row(0)->lockedIcon->Enabled());
    // With nothing completed only the first level of the pack is open, and completing it further
    // down opens the second.
    EXPECT_TRUE(row(1)->lockedIcon->Enabled());
    // A locked row does nothing; the open one starts its level.
    run->Tap(row(1)->GetObject());
    EXPECT_EQ(screens->CurrentScreenId(), "pack_levels");
    run->Tap(row(0)->GetObject());
    run->Frames(40);
    ASSERT_EQ(screens->CurrentScreenId(), "game");
    GameArea* area = run->Find<GameArea>();
    // Dragging every piece from its marker to its solution place completes the level, which is
    // what changes the two rows checked at the end.
    for (std::size_t i = 0; i < area->PolygonObjects().size(); ++i)
        run->Drag(area->MarkerScreenPoint(static_cast<std::int32_t>(i)),
                  area->SolutionScreenPoint(static_cast<std::int32_t>(i)));
    run->Frames(60);
    run->Tap(*FindObject(run->E().GetScene(), "levels_button"));
    run->Frames(40);
    EXPECT_EQ(screens->CurrentScreenId(), "pack_levels");
    EXPECT_TRUE(row(0)->completeIcon->Enabled());
    EXPECT_FALSE(row(0)->playIcon->Enabled());
    EXPECT_TRUE(row(1)->playIcon->Enabled());
    EXPECT_FALSE(row(1)->lockedIcon->Enabled());
}

TEST_F(Screens, HintAndResetButtonsOfTheGameScreen) {
    PackInfo& pack = *run->Gm().FindPack("first_steps");
    ASSERT_TRUE(run->Gm().StartLevel(pack, pack.LevelDatas()[0]));
    run->Frames(40);
    auto* game = run->Find<GameScreen>();
    EXPECT_EQ(game->hintCostText->GetText(), std::to_string(run->Gm().HintCoinCost()));
    GameArea* area = game->gameArea.Get();
    // Puts one piece on the board so that the reset has something to take back.
    run->Drag(area->MarkerScreenPoint(0), area->SolutionScreenPoint(0));
    run->Tap(*FindObject(run->E().GetScene(), "hint_button"));
    ASSERT_EQ(area->HintPolygonObjects().size(), 1u);
    run->Tap(*FindObject(run->E().GetScene(), "reset_button"));
    EXPECT_FALSE(area->PolygonObjects()[0].isOnBoard);
    EXPECT_EQ(area->HintPolygonObjects().size(), 1u);  // hints stay
    // The reset has to clear the saved positions as well as the board, or the piece would be back
    // in place when the level is next loaded.
    EXPECT_TRUE(run->Gm().ActiveLevelSaveData()->placedPositions.empty());
}

TEST_F(Screens, TheResetButtonWithoutALevelLetsTheGameManagerSaySo) {
    // Has to exist before the click to catch its message. The comparison with a list of one also
    // fails on any further error.
    CaptureSink log;
    auto* game = run->Find<GameScreen>();
    ASSERT_EQ(run->Gm().ActiveLevelData(), nullptr);
    // Calls the handler directly, since the game screen is not the one showing and its button
    // cannot be tapped.
    game->OnResetClicked();
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"[GameManager] ResetActiveLevel | Data is null"});
}

// Adds the means to finish a level at an exactly known frame, so that tests can check the popup's
// animations against times counted from its opening.
class CompletePopup : public Screens {
protected:
    // Completes level `index` of first_steps through the board.
    void Complete(int index) {
        PackInfo& pack = *run->Gm().FindPack("first_steps");
        ASSERT_TRUE(run->Gm().StartLevel(pack, pack.LevelDatas()[static_cast<std::size_t>(index)]));
        run->Frames(40);
        GameArea* area = run->Find<GameArea>();
        const std::size_t n = area->PolygonObjects().size();
        // Stops before the last piece, whose drop completes the level. Writing i + 1 < n also
        // avoids n - 1, which would wrap round for an empty board.
        for (std::size_t i = 0; i + 1 < n; ++i)
            run->Drag(area->MarkerScreenPoint(static_cast<std::int32_t>(i)),
                      area->SolutionScreenPoint(static_cast<std::int32_t>(i)));
        popup = run->Find<LevelCompletePopup>();
        // The last drop, and the frame of its release: time 0 of the popup.
        const auto last = static_cast<std::int32_t>(n - 1);
        const Vector2 from = area->MarkerScreenPoint(last), to = area->SolutionScreenPoint(last);
        // The last drag is spelled out so that exactly one frame follows the release, and the
        // times in the tests count from there.
        run->E().PointerDown(from);
        run->Frames(1);
        for (int i = 1; i <= 8; ++i) {
            // One eighth of the way per frame: i = 4 is halfway and i = 8 is exactly the point
            // where the pointer is released.
            run->E().PointerMove(from + (to - from) * (static_cast<float>(i) / 8.f));
            run->Frames(1);
        }
        run->E().PointerUp(to);
        run->Frames(1);
    }
    // Frames for a span of seconds on the engine's clock.
    void Seconds(float s) { run->Frames(static_cast<int>(std::lround(s * 60.f))); }
    // Null until Complete has run, which sets it before the last drop.
    LevelCompletePopup* popup = nullptr;
};

TEST_F(CompletePopup, AnEarnedStarArrivesAfterThePopupAndTheBarFillsAfterIt) {
    Complete(0);
    ASSERT_TRUE(PopupShown("popup_level_complete"));
    Graphic& star = *popup->starImage;
    // Hidden and large until 0.55 s (show animation 0.3 s + 0.25 s).
    Seconds(0.45f);
    EXPECT_NEAR(star.GetColor().a, 0, 1e-3);
    EXPECT_NEAR(star.Transform().localScale.x, 2, 1e-3);
    Seconds(0.95f);  // 1.4 s: the star has landed (it ends at 1.3 s)
    EXPECT_NEAR(star.GetColor().a, 1, 1e-3);
    EXPECT_NEAR(star.Transform().localScale.x, 1, 1e-3);
    EXPECT_TRUE(popup->nextLevelButton->ActiveSelf());
    EXPECT_FALSE(popup->backToMenuButton->ActiveSelf());
    EXPECT_EQ(popup->rewardProgressText->GetText(), "1 / 10");
    EXPECT_EQ(popup->rewardCoinAmountText->GetText(), "x100");
    // The bar moves from 1.55 s to 2.05 s, from 0 to a tenth of its range.
    ProgressBar& bar = *popup->rewardProgressBar;
    // Brings the clock to 1.4 + 0.8 = 2.2 s, past the end of the bar's movement.
    Seconds(0.8f);
    EXPECT_NEAR(bar.bar->sizeDelta.x, bar.GetBarWidth(0.1f), 0.5f);
}

TEST_F(CompletePopup, AReplayShowsTheStarAtOnceAndTheBarStandsStill) {
    Complete(0);
    popup->HideWithAction("back_to_level_list");
    run->Frames(40);
    // The same level again, whose star is already earned and which therefore adds nothing towards
    // the reward.
    Complete(0);
    // Two frames are about 0.03 s, long before the 0.55 s at which a newly earned star would begin
    // to appear, so a visible star here was not animated.
    run->Frames(2);
    EXPECT_NEAR(popup->starImage->GetColor().a, 1, 1e-3);
    EXPECT_NEAR(popup->starImage->Transform().localScale.x, 1, 1e-3);
    run->Frames(4);
    // Still a tenth after six frames: the bar starts where the first completion left it, neither
    // refilling from 0 nor moving on to two tenths.
    EXPECT_NEAR(popup->rewardProgressBar->bar->sizeDelta.x, popup->rewardProgressBar->GetBarWidth(0.1f), 0.5f);
}

TEST_F(CompletePopup, AReachedRewardLocksThePopupUntilTheLastCoinLandsAndCountsTheCounterUp) {
    // Set before the level is completed, so that this single completion reaches the reward. An
    // amount that does not divide evenly also exercises the rounding of the coins.
    run->Gm().numLevelsForReward = 1;
    run->Gm().numCoinsRewarded = 25;
    const std::int32_t before = CurrencyManager::Instance()->GetAmount("coins");
    Complete(0);
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount("coins"), before + 25);  // in the balance at once
    EXPECT_EQ(popup->rewardProgressText->GetText(), "1 / 1");
    EXPECT_FALSE(CombinedGroupState(popup->GetObject()).interactable);
    CoinAnimationController& coins = *popup->coinAnimationController;
    // The counts below rest on this value: 25 at 10 a coin needs 2.5 coins, rounded up to 3.
    ASSERT_EQ(coins.amountPerCoin, 10);
    // Coins start at 2.3 s: three of them for 25 at 10 a coin.
    Seconds(2.4f);
    EXPECT_EQ(coins.AnimatingCoinCount(), 3u);
    Text* counter = nullptr;
    for (auto& info : CurrencyManager::Instance()->currencyInfos)
        if (info.id == "coins") counter = info.settings.currencyText.Get();
    ASSERT_NE(counter, nullptr);
    std::vector<std::string> shown;
    // At most 300 frames, or 5 s, so a coin that never lands fails the check after the loop
    // instead of hanging the test.
    for (int i = 0; i < 300 && coins.AnimatingCoinCount() > 0; ++i) {
        run->Frames(1);
        // Records only changes of the text, which leaves the sequence of amounts the player sees.
        if (shown.empty() || shown.back() != counter->GetText()) shown.push_back(counter->GetText());
    }
    EXPECT_EQ(coins.AnimatingCoinCount(), 0u);
    EXPECT_EQ(coins.NumCoinsFinished(), 3);
    // 8 coins a flying coin (25 / 3): the counter climbs to the balance coin by coin.
    const std::int32_t after = before + 25;
    // From a balance of 100 the counter passes 109 and 117 on its way to 125: the first step
    // carries the odd coin left over from 25 / 3, and the later ones are 8 each.
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(after - 16)), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(after - 8)), shown.end());
    EXPECT_EQ(shown.back(), std::to_string(after));
    // Checked with no further frame after the last coin is gone, so the popup must unlock in that
    // same frame.
    EXPECT_TRUE(CombinedGroupState(popup->GetObject()).interactable);
}

TEST_F(CompletePopup, TheLastLevelOfAPackOffersOnlyTheWayBack) {
    PackInfo& pack = *run->Gm().FindPack("first_steps");
    // The index of the last level, one less than the count, as Complete counts from 0.
    const int last = static_cast<int>(pack.levelFiles.size()) - 1;
    Complete(last);  // started directly: the game manager starts what it is given
    run->Frames(30);
    EXPECT_FALSE(popup->nextLevelButton->ActiveSelf());
    EXPECT_TRUE(popup->backToMenuButton->ActiveSelf());
}

}  // namespace
}  // namespace Orvane::Shardfit
