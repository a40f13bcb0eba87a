/*
 * Two routines start together: one plays, the other taps away whatever the ads or the consent
 * popup put over the game. They meet in one question, whether anything covers the game, which the
 * playing routine waits on before its gestures while the other brings the answer about. Play goes
 * round from the search for a level, through the bundle and level list screens, to the pieces and
 * the completion popup, and then searches again. Success is judged by the game's own state, not by
 * the taps made; a missing card, unstarted level or missed completion ends the run with exit code
 * 1.
 */
#include "Autoplay.h"

#include <cmath>

#include "TestAdViews.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Gesture.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "orvane/game/BundleScreen.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameManager.h"
#include "orvane/game/LevelCompletePopup.h"
#include "orvane/game/LevelScreens.h"
#include "orvane/game/PolygonImage.h"

namespace Orvane::Shardfit {

namespace {
constexpr const char* kTag = "Autoplay";

Vector2 Centre(const RectTransform& rt) { return rt.TransformPoint(rt.GetRect().center()); }

// Empty without a screen manager, which matches none of the screen names that Play compares it
// with.
std::string CurrentScreen() {
    ScreenManager* screens = ScreenManager::Instance();
    return screens ? screens->CurrentScreenId() : std::string();
}

// A null popup counts as not shown, so a scene without the consent popup needs no special case in
// the callers.
bool PopupShown(const Popup* popup) {
    if (!popup) return false;
    for (Popup* p : PopupManager::Instance()->ActivePopups())
        if (p == popup) return true;
    return false;
}

// A point a finger can press: inside the window and inside the object's visible rectangle.
bool Visible(const RectTransform& rt, const RectTransform& viewport) {
    // Only the vertical extent is compared, with one unit of slack at each end: in a viewport from
    // 100 to 700, an item from 99 to 701 still passes.
    const Rect r = rt.WorldRect(), v = viewport.WorldRect();
    return r.y >= v.y - 1 && r.y + r.height <= v.y + v.height + 1;
}
}  // namespace

// Each Ref of the class has its line here, so that a cloned component is remapped through the
// clone map; a new Ref field needs one too.
void Autoplay::RemapReferences(const CloneMap& m) {
    m.Remap(consentPopup);
    m.Remap(consentAnswerButton);
    m.Remap(playButton);
    m.Remap(bundleScreen);
    m.Remap(levelListScreen);
    m.Remap(gameArea);
    m.Remap(levelCompletePopup);
    m.Remap(nextLevelButton);
    m.Remap(backToMenuButton);
}

void Autoplay::Start() {
    // Both must run: Play stands still while something covers the game, and it is HandleAds that
    // takes the cover away.
    StartRoutine(HandleAds());
    StartRoutine(Play());
}

bool Autoplay::NothingInTheWay() const {
    const TestAdViews* ads = TestAdViews::Current();
    if (ads && (ads->FullScreenShown() || ads->InspectorShown() || ads->ConsentFormShown())) return false;
    // Stricter than the test in HandleAds: the popup is in the way as soon as it is active, but
    // gets its tap only in state Shown, so Play also holds still while it is on its way in.
    return !PopupShown(consentPopup.Get());
}

Routine Autoplay::HandleAds() {
    Engine* engine = Engine::Current();
    while (engine) {
        co_await NextFrame();
        const TestAdViews* ads = TestAdViews::Current();
        Button* target = nullptr;
        if (ads && ads->FullScreenShown()) {
            const bool rewarded =
                ads->ShownFormat() == AdFormat::Rewarded || ads->ShownFormat() == AdFormat::RewardedInterstitial;
            // Back to the next frame without a target; closing is not tried until the views report
            // the reward as granted.
            if (rewarded && !ads->RewardWasGranted()) continue;  // watched to its reward first
            target = ads->CloseButton();
        } else if (ads && ads->InspectorShown()) {
            target = ads->InspectorCloseButton();
        } else if (ads && ads->ConsentFormShown()) {
            target = ads->ConsentButton(false);
        } else if (PopupShown(consentPopup.Get()) && consentPopup->GetState() == Popup::State::Shown) {
            target = consentAnswerButton.Get();
        }
        // Nothing to answer, or something whose button is missing: look again next frame.
        if (!target) continue;
        co_await WaitSeconds(pause);  // a player takes a moment to find the button
        const Vector2 p = Centre(target->Transform());
        co_await Tap(p);
        // Two frames for the tap to take effect before the loop looks again, or the same button
        // could be answered twice.
        co_await NextFrame();
        co_await NextFrame();
        // Counts every answer given, those to the consent form and the consent popup included.
        ++adsClosed_;
        Log::Info(kTag, std::string("Answered ") + target->GetObject().Name());
    }
}

// Searches afresh from the first bundle on each call, so progress and unlocks since the last one
// are seen. On false the out parameters are left as they were; on true they point into the game
// manager's own data.
bool Autoplay::FindNext(PackInfo*& pack, LevelData*& level, int& bundleIndex) const {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    int b = 0;
    for (BundleInfo& bundle : gm->BundleInfos()) {
        for (auto& p : bundle.packInfos) {
            if (gm->IsPackLocked(*p)) continue;
            for (LevelData& l : p->LevelDatas()) {
                if (gm->IsLevelCompleted(l) || gm->IsLevelLocked(l)) continue;
                pack = p.get();
                level = &l;
                bundleIndex = b;
                return true;
            }
        }
        // Bundles with nothing open are counted too, because the index is compared with the bundle
        // screen's own: a find in the third bundle gives 2.
        ++b;
    }
    return false;
}

Routine Autoplay::Tap(Vector2 point) {
    // An outside driver, where the platform has one, performs the whole gesture; otherwise the
    // pointer events go straight to the engine.
    if (GestureDriver* outside = Platform::OutsideGestureDriver()) {
        co_await outside->Perform({Gesture::Kind::Tap, point, point, 0});
        co_return;
    }
    Engine* engine = Engine::Current();
    if (!engine) co_return;
    engine->PointerDown(point);
    // Press and release fall in different frames, so the press is processed before the finger
    // lifts.
    co_await NextFrame();
    engine->PointerUp(point);
}

Routine Autoplay::Drag(Vector2 from, Vector2 to) const {
    if (GestureDriver* outside = Platform::OutsideGestureDriver()) {
        co_await outside->Perform({Gesture::Kind::Drag, from, to, dragSteps});
        co_return;
    }
    Engine* engine = Engine::Current();
    if (!engine) co_return;
    engine->PointerDown(from);
    for (int i = 1; i <= dragSteps; ++i) {
        co_await NextFrame();
        // The share of the way is computed in floats, as an integer division would give 0 until
        // the last step. With 8 steps from x 100 to x 500 the moves go to 150, 200 and so on, and
        // the eighth lands exactly on the target.
        engine->PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(dragSteps)));
    }
    // The last move gets a frame of its own before the release, so the piece is let go at its
    // target and not one step short.
    co_await NextFrame();
    engine->PointerUp(to);
}

Routine Autoplay::Play() {
    Engine* engine = Engine::Current();
    GameManager* gm = GameManager::Instance();
    // Only what no round can do without is demanded here; the buttons and the consent popup are
    // tested where they are used.
    if (!engine || !gm || !bundleScreen || !levelListScreen || !gameArea || !levelCompletePopup) {
        Log::Error(kTag, "The scene lacks what autoplay plays with");
        App::Quit(1);
        co_return;
    }
    co_await WaitSeconds(pause);
    while (true) {
        PackInfo* pack = nullptr;
        LevelData* level = nullptr;
        int bundleIndex = 0;
        if (!FindNext(pack, level, bundleIndex)) {
            Log::Info(kTag, "Nothing open is left to play");
            App::Quit(0);
            co_return;
        }
        // Back to the bundle screen, by the home screen's Play button or the back key.
        while (CurrentScreen() != "bundles") {
            co_await WaitUntil([this] { return NothingInTheWay(); });
            if (CurrentScreen() == "main" && playButton) {
                const Vector2 p = Centre(playButton->Transform());
                co_await Tap(p);
            } else {
                engine->PressBackKey();
            }
            // The screen is read again only after this wait, 0.7 s with the default pause, which
            // gives the change of screen time to happen.
            co_await WaitSeconds(pause + 0.3f);
        }
        // Page to the pack's bundle with the arrows.
        while (bundleScreen->CurrentBundleIndex() != bundleIndex) {
            co_await WaitUntil([this] { return NothingInTheWay(); });
            Button* arrow = (bundleScreen->CurrentBundleIndex() < bundleIndex ? bundleScreen->rightBundleButton
                                                                              : bundleScreen->leftBundleButton)
                                .Get();
            if (!arrow) break;
            const Vector2 p = Centre(arrow->Transform());
            co_await Tap(p);
            // One press pages one bundle, and the slide must be over before the index is compared
            // again: from bundle 0 to 2 takes two presses of the right arrow.
            co_await WaitSeconds(BundleScreen::kSlideDuration + pause);
        }
        // The pack's card, scrolled into view if it is below the fold.
        PackListItem* card = nullptr;
        // Each attempt looks for the card from scratch and scrolls at most once, so 40 bounds the
        // scrolling.
        for (int attempt = 0; attempt < 40 && !card; ++attempt) {
            RectTransform* list = bundleScreen->ActivePackListContainer();
            for (Object* child : list ? list->GetObject().Children() : std::vector<Object*>{}) {
                auto* item = child->GetComponent<PackListItem>();
                // The pointer form of any_cast gives null for Data of another type instead of
                // throwing.
                auto* data = item ? std::any_cast<PackInfo*>(&item->Data) : nullptr;
                if (data && *data == pack && child->ActiveInHierarchy()) card = item;
            }
            // The search covers all children of the list, on view or not, so scrolling could not
            // bring up a card that is missing here.
            if (!card) break;
            RectTransform& viewport = bundleScreen->packListScrollRect->ViewportRect();
            if (Visible(card->Transform(), viewport)) break;
            co_await WaitUntil([this] { return NothingInTheWay(); });
            const bool below = card->Transform().WorldRect().y < viewport.WorldRect().y;
            const Vector2 from = Centre(viewport);
            // World y grows upward, so a card below the viewport is reached by dragging up. The
            // drag is 0.4 of the height, 240 units in a viewport of 600, and so starts and ends
            // inside it.
            const Vector2 to = from + Vector2(0, (below ? 1.f : -1.f) * viewport.WorldRect().height * 0.4f);
            co_await Drag(from, to);
            // Stops what movement the drag left in the list, so that the next look finds it at
            // rest.
            bundleScreen->packListScrollRect->StopMovement();
            co_await WaitSeconds(pause);
            // Cleared so that the loop condition allows another look; if the attempts run out
            // while scrolling, the null also leads to the error below.
            card = nullptr;
            (void)attempt;
        }
        if (!card) {
            Log::Error(kTag, "The card of pack " + pack->packId + " is not on the bundle screen");
            App::Quit(1);
            co_return;
        }
        {
            co_await WaitUntil([this] { return NothingInTheWay(); });
            const Vector2 p = Centre(card->Transform());
            co_await Tap(p);
        }
        co_await WaitSeconds(pause + 0.3f);

        // On the level list: the level's row, scrolled into view, then tapped.
        bool started = false;
        for (int attempt = 0; attempt < 60 && !started; ++attempt) {
            auto* handler = levelListScreen->ListHandler();
            if (!handler) break;
            // The row can be null, and is then taken to lie further down the list.
            RecyclableListItem<LevelRef>* row = handler->ItemAt(level->LevelIndex());
            RectTransform& viewport = levelListScreen->levelListScrollRect->ViewportRect();
            co_await WaitUntil([this] { return NothingInTheWay(); });
            if (row && Visible(row->Transform(), viewport)) {
                const Vector2 p = Centre(row->Transform());
                co_await Tap(p);
                co_await WaitSeconds(pause);
                // The tap alone proves nothing: both the screen and the active level must match,
                // otherwise the next attempt looks for the row and taps again.
                started = CurrentScreen() == "game" && gm->ActiveLevelData() == level;
                continue;
            }
            const bool below = !row || row->Transform().WorldRect().y < viewport.WorldRect().y;
            const Vector2 from = Centre(viewport);
            const Vector2 to = from + Vector2(0, (below ? 1.f : -1.f) * viewport.WorldRect().height * 0.4f);
            co_await Drag(from, to);
            levelListScreen->levelListScrollRect->StopMovement();
            co_await WaitSeconds(pause * 0.5f);
        }
        if (!started) {
            Log::Error(kTag, "Level " + level->Id() + " could not be started from its list");
            App::Quit(1);
            co_return;
        }

        // Levels of this pack, one after the other, through the popup's next button.
        while (true) {
            co_await WaitSeconds(pause);
            // Kept for the whole round, because the active level may be another one after the tap
            // on the next button.
            LevelData* playing = gm->ActiveLevelData();
            const std::size_t pieces = playing ? playing->PolygonDatas().size() : 0;
            // The area's level is tested before each piece, as the pieces are read only while one
            // is set up; the loop ends early if the level does.
            for (std::size_t i = 0; i < pieces && gameArea->ActiveLevelData(); ++i) {
                // Pieces already on the board stay where they are, so a level that was begun
                // earlier can be finished.
                if (gameArea->PolygonObjects()[i].isOnBoard) continue;
                const auto index = static_cast<std::int32_t>(i);
                co_await WaitUntil([this] { return NothingInTheWay(); });
                const Vector2 from = gameArea->MarkerScreenPoint(index);
                const Vector2 to = gameArea->SolutionScreenPoint(index);
                co_await Drag(from, to);
                co_await NextFrame();
                co_await NextFrame();
            }
            // The popup, once its coins have landed and it takes input again.
            for (int wait = 0; wait < 600; ++wait) {
                if (PopupShown(levelCompletePopup.Get()) && levelCompletePopup->GetState() == Popup::State::Shown &&
                    CombinedGroupState(levelCompletePopup->GetObject()).interactable)
                    break;
                co_await NextFrame();
            }
            if (!playing || !gm->IsLevelCompleted(*playing)) {
                Log::Error(kTag, "Level " + (playing ? playing->Id() : std::string("?")) + " did not complete");
                App::Quit(1);
                co_return;
            }
            ++levelsCompleted_;
            Log::Info(kTag, "Completed " + playing->Id() + " (" + gm->ActivePackInfo()->packName + ", level " +
                                std::to_string(playing->LevelIndex() + 1) + ")");
            co_await WaitSeconds(pause);
            // Without an active next button the way on is back to the menu.
            Button* choice = (nextLevelButton && nextLevelButton->GetObject().ActiveInHierarchy() ? nextLevelButton
                                                                                                  : backToMenuButton)
                                 .Get();
            if (!choice) {
                App::Quit(1);
                co_return;
            }
            co_await WaitUntil([this] { return NothingInTheWay(); });
            const Vector2 p = Centre(choice->Transform());
            co_await Tap(p);
            co_await WaitSeconds(pause + 0.3f);
            // Leaves for a new search after the menu button, and also when the next button left
            // the same level active, which would otherwise be played again.
            if (choice != nextLevelButton.Get() || gm->ActiveLevelData() == playing) break;
        }
    }
}

}  // namespace Orvane::Shardfit
