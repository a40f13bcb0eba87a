/*
 * Runs the level list, the game screen, the tutorial hand and the main screen's save notice.
 * Choosing a pack fills the list, tapping a tile that is not locked asks the game manager to start
 * its level, and the level-started event makes the game screen build the board from the manager's
 * active level and save data. Once hidden, the game screen can drop its pictures and build the
 * board again on the next show. The hand polls that same board every frame and stops for good once
 * a piece has been placed.
 */
#include "orvane/game/LevelScreens.h"

#include <algorithm>
#include <cmath>

#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/engine/Prefs.h"
#include "orvane/engine/Time.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameEventManager.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit {

namespace {
void SetIcon(const Ref<Graphic>& icon, bool shown) {
    if (icon) icon->SetEnabled(shown);
}
}  // namespace

// ---- LevelListItem ----

void LevelListItem::RemapReferences(const CloneMap& m) {
    RecyclableListItem<LevelRef>::RemapReferences(m);
    m.Remap(levelNumberText);
    m.Remap(playIcon);
    m.Remap(completeIcon);
    m.Remap(lockedIcon);
    m.Remap(face);
    m.Remap(dimGroup);
}

// Tiles are recycled between levels, so every call sets icons, colour and alpha afresh instead of
// relying on what the last level left. The number shown is one above the index: level 0 reads as
// 1.
void LevelListItem::Setup(const LevelRef& level) {
    if (!level) return;
    if (levelNumberText) levelNumberText->SetText(levelNumberPrefix + std::to_string(level->LevelIndex() + 1));
    GameManager* gm = GameManager::Instance();
    const bool completed = gm && gm->IsLevelCompleted(*level);
    // Completed wins over locked, so exactly one of the three icons is on. Without a game manager
    // the tile shows as locked.
    const bool locked = !completed && (!gm || gm->IsLevelLocked(*level));
    SetIcon(playIcon, !completed && !locked);
    SetIcon(completeIcon, completed);
    SetIcon(lockedIcon, locked);
    if (face) face->SetColor(completed ? completedColor : locked ? lockedColor : nextColor);
    if (dimGroup) dimGroup->alpha = locked ? lockedAlpha : 1.f;
}

void LevelListItem::Removed() {
    // The tile may stand for another level next, so a shake still under way must not carry over to
    // it.
    shakeLeft_ = 0;
    if (Ref<RectTransform> t = Shaken()) t->anchoredPosition.x = 0;
}

Ref<RectTransform> LevelListItem::Shaken() const {
    // The tile's face moves; the item itself keeps its place in the list.
    if (face) return &face->Transform();
    return Ref<RectTransform>();
}

// A tap during a shake starts it again at full length.
void LevelListItem::Shake() { shakeLeft_ = kShakeDuration; }

void LevelListItem::Update() {
    if (shakeLeft_ <= 0) return;
    shakeLeft_ = std::max(0.f, shakeLeft_ - Time::DeltaTime());
    // t runs from 0 to 1 over the shake. At t = 1/12 the sine is at its first peak and x is 18 *
    // 11/12 = 16.5. The last step has shakeLeft_ clamped to 0 and takes the 0 branch, so the face
    // ends exactly at rest.
    const float t = 1 - shakeLeft_ / kShakeDuration;
    // Three swings that die away.
    const float x = shakeLeft_ > 0 ? 18.f * (1 - t) * std::sin(t * 6.2831853f * 3) : 0.f;
    if (Ref<RectTransform> rt = Shaken()) rt->anchoredPosition.x = x;
}

// ---- LevelListScreen ----

void LevelListScreen::RemapReferences(const CloneMap& m) {
    Screen::RemapReferences(m);
    m.Remap(levelListItemTemplate);
    m.Remap(levelListContainer);
    m.Remap(levelListScrollRect);
    m.Remap(packNameText);
    m.Remap(packPictureImage);
    m.Remap(packProgressBar);
    m.Remap(packProgressText);
}

void LevelListScreen::Initialize() {
    Screen::Initialize();
    if (auto* events = GameEventManager::Instance()) {
        events->RegisterEventHandler(GameEventManager::PackSelectedEventId,
                                     EventHandler::Of(this, &LevelListScreen::OnPackSelected));
    }
}

void LevelListScreen::OnDestroy() {
    // The list's pool lives under the container, which the scene destroys with this screen.
    state_->levelListHandler.reset();
    Screen::OnDestroy();
}

void LevelListScreen::Show(bool back, bool immediate) {
    Screen::Show(back, immediate);
    // Levels finished since the last show change locks and progress, so the tiles and the header
    // are both brought up to date here.
    if (state_->levelListHandler) state_->levelListHandler->Refresh();
    UpdateHeader();
}

void LevelListScreen::UpdateHeader() {
    PackInfo* pack = state_->currentPackInfo;
    GameManager* gm = GameManager::Instance();
    if (!pack || !gm) return;
    if (packPictureImage && packPicture) {
        TexturePtr picture = packPicture(pack->packId);
        // The null test has to come before the move below, which may leave picture empty. A pack
        // without a picture hides the image.
        packPictureImage->SetEnabled(picture != nullptr);
        packPictureImage->SetTexture(std::move(picture));
    }
    // With 3 of 12 levels done the bar stands at 0.25 and the text reads "3 / 12". A pack without
    // levels gives 0 rather than a division by zero.
    const std::int32_t done = gm->GetNumCompletedLevels(*pack);
    const auto total = static_cast<std::int32_t>(pack->levelFiles.size());
    if (packProgressBar)
        packProgressBar->SetProgress(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.f);
    if (packProgressText) packProgressText->SetText(std::to_string(done) + " / " + std::to_string(total));
}

void LevelListScreen::OnPackSelected(const std::string& /*eventId*/, const DataList& data) {
    if (data.empty()) return;
    PackInfo* const* packPtr = data[0].Get<PackInfo*>();
    // Get yields a pointer to the stored pointer, so both are checked. Choosing the current pack
    // again changes nothing here; Show does the refreshing.
    if (!packPtr || !*packPtr || *packPtr == state_->currentPackInfo) return;
    state_->currentPackInfo = *packPtr;
    if (packNameText) packNameText->SetText(state_->currentPackInfo->packName);
    UpdateHeader();
    std::vector<LevelRef> levels;
    // The list holds pointers to the pack's own LevelData objects, so these must stay at their
    // addresses for as long as the list uses them.
    for (LevelData& level : state_->currentPackInfo->LevelDatas()) levels.push_back(&level);
    // The handler is built for the first pack and only given new data after that, which keeps its
    // click callback in place.
    if (state_->levelListHandler) {
        state_->levelListHandler->UpdateDataObjects(std::move(levels));
        return;
    }
    if (!levelListItemTemplate || !levelListContainer || !levelListScrollRect) return;
    state_->levelListHandler = std::make_unique<RecyclableListHandler<LevelRef>>(
        std::move(levels), *levelListItemTemplate, *levelListContainer, *levelListScrollRect);
    // The callback captures this, so the handler must not outlive the screen; OnDestroy resets it.
    state_->levelListHandler->OnListItemClicked = [this](const LevelRef& level) { OnLevelListItemClicked(level); };
    state_->levelListHandler->Setup();
}

void LevelListScreen::OnLevelListItemClicked(const LevelRef& level) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !level || !state_->currentPackInfo) return;
    // An empty sound id means silence.
    auto play = [](const std::string& soundId) {
        if (auto* sounds = soundId.empty() ? nullptr : SoundManager::Instance()) sounds->Play(soundId);
    };
    if (gm->IsLevelLocked(*level)) {
        // Nothing starts; the tile answers with a shake and a dull sound.
        play(lockedTapSoundId);
        // The click hands over a level, not its tile, so the visible rows are searched for the one
        // showing that level. The size check guards the index into DataObjects, and a row without
        // a LevelListItem gives null and is passed over.
        if (auto* list = state_->levelListHandler.get())
            for (int row = list->TopItemIndex(); row <= list->BottomItemIndex(); ++row)
                if (auto* item = dynamic_cast<LevelListItem*>(list->ItemAt(row));
                    item && row < static_cast<int>(list->DataObjects().size()) &&
                    list->DataObjects()[static_cast<std::size_t>(row)] == level)
                    item->Shake();
        return;
    }
    play(levelTapSoundId);
    gm->StartLevel(*state_->currentPackInfo, *level);
}

// ---- GameScreen ----

void GameScreen::RemapReferences(const CloneMap& m) {
    Screen::RemapReferences(m);
    m.Remap(gameArea);
    m.Remap(hintCostText);
}

void GameScreen::Initialize() {
    Screen::Initialize();
    GameManager* gm = GameManager::Instance();
    if (hintCostText && gm) hintCostText->SetText(std::to_string(gm->HintCoinCost()));
    // The game area is initialised before the handler is registered, so a level start finds it
    // ready.
    if (gameArea) gameArea->Initialize();
    if (auto* events = GameEventManager::Instance()) {
        events->RegisterEventHandler(GameEventManager::LevelStartedEventId,
                                     EventHandler::Of(this, &GameScreen::OnLevelStarted));
    }
}

void GameScreen::SetupBoard() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gameArea || !gm->ActiveLevelData() || !gm->ActiveLevelSaveData()) return;
    // The picture is optional: without a callback, or when it returns null, polygonTextures keeps
    // what it had.
    if (levelTexture)
        if (TexturePtr picture = levelTexture(*gm->ActiveLevelData())) gameArea->polygonTextures = {std::move(picture)};
    // Cleared only after the checks above pass. If there was no active level to build from, the
    // flag stays set and the next show tries again.
    state_->released = false;
    gameArea->SetupLevel(*gm->ActiveLevelData(), *gm->ActiveLevelSaveData());
}

void GameScreen::OnShowing() {
    state_->shown = true;
    // Shown again without a level start: the board comes back as saved.
    if (state_->released) SetupBoard();
}

void GameScreen::OnHiding() {
    state_->shown = false;
    // Pictures are released only where levelTexture can supply them again.
    if (levelTexture && gameArea) StartRoutine(ReleasePictureOnceHidden());
}

// The full picture is only for the level being played: once the hide transition is over, the
// board goes, and with it the last use of the picture.
Routine GameScreen::ReleasePictureOnceHidden() {
    co_await WaitSeconds(hideTransition.animate ? hideTransition.animationDuration : 0.f);
    // If the screen came back during the wait, the board is in use again and has to stay.
    if (state_->shown || !gameArea) co_return;
    gameArea->ReleasePictures();
    state_->released = true;
}

void GameScreen::OnLevelStarted(const std::string& /*eventId*/, const DataList& /*data*/) { SetupBoard(); }

void GameScreen::OnHintClicked() {
    GameManager* gm = GameManager::Instance();
    std::int32_t piece = -1;
    // TryUseHint stands last in the condition, so it is not called when there is no board to show
    // the hint on.
    if (gm && gameArea && gm->TryUseHint(piece)) gameArea->DisplayHint(piece);
}

void GameScreen::OnResetClicked() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Without an active level the game manager says so; the board set-up then does nothing.
    // The board is rebuilt from the record; the pieces that lay on it glide back to the tray.
    const std::vector<GameArea::DrawnPiece> before =
        gameArea ? gameArea->DrawnPieces() : std::vector<GameArea::DrawnPiece>{};
    // The order matters. The drawn places are taken above, before the rebuild replaces the pieces;
    // then the record is reset, the board is built from it, and only then can GlideFrom move the
    // new pieces from the old places.
    gm->ResetActiveLevel();
    SetupBoard();
    if (gameArea) gameArea->GlideFrom(before);
}

}  // namespace Orvane::Shardfit

namespace Orvane::Shardfit {

// ---- TutorialHand ----

void TutorialHand::MakeCarried() {
    if (!gameArea || gameArea->PolygonObjects().empty() || !hand) return;
    const PolygonImage* piece = gameArea->PolygonObjects()[0].polygonImage.Get();
    if (!piece || !piece->polygonData) return;
    // The copy is created once and reused. The steps after this block run on each call, because
    // the first piece may belong to another level by now.
    if (!carried_) {
        // Under the finger, in the finger's layer.
        Object& o = GetObject().GetScene().CreateObject("tutorial_piece");
        o.SetParent(hand->GetObject().Parent(), false);
        o.SetSiblingIndex(hand->GetObject().SiblingIndex());
        carried_ = &o.AddComponent<PolygonImage>();
        // The copy must not catch the pointer meant for the real pieces beneath it.
        carried_->raycastTarget = false;
    }
    // The texture goes in before Setup, which measures it to work out the picture's scale.
    carried_->SetTexture(piece->GetTexture());
    carried_->SetColor(piece->GetColor());
    carried_->Setup(*piece->polygonData, piece->scale, piece->boardSize);
    // Board size in the layer's units, whatever the two scales are.
    const float layer = carried_->Transform().LossyScale().x / std::max(carried_->Transform().localScale.x, 1e-6f);
    const float board =
        gameArea->PlacedPolygonsContainer() ? gameArea->PlacedPolygonsContainer()->LossyScale().x : layer;
    // Lossy scale divided by local scale leaves the parent's scale, so calling this again does not
    // compound the factor. A board at 0.9 in a layer at 0.6 gives k = 1.5. With no container, or a
    // layer scale of 0, k is 1.
    const float k = layer > 0 ? board / layer : 1.f;
    carried_->Transform().localScale = Vector3(k, k, 1);
}

// Shows the hand only on level index 0 of the given pack, with an empty packId accepting every
// pack, while the pref is still 0. The board must be active, the current screen "game" and no
// popup open; a missing screen or popup manager does not stand in the way.
bool TutorialHand::ShouldShow() const {
    if (!gameArea || !hand || Prefs::GetInt(prefKey, 0) != 0) return false;
    LevelData* level = gameArea->ActiveLevelData();
    if (!level || level->LevelIndex() != 0 || (!packId.empty() && level->PackId() != packId)) return false;
    if (!gameArea->GetObject().ActiveInHierarchy() || gameArea->PolygonObjects().empty()) return false;
    ScreenManager* screens = ScreenManager::Instance();
    if (screens && screens->CurrentScreenId() != "game") return false;
    PopupManager* popups = PopupManager::Instance();
    return !popups || popups->ActivePopups().empty();
}

void TutorialHand::Update() {
    if (!hand) return;
    // The lesson ends with the first piece the player puts on the board.
    if (gameArea && gameArea->ActiveLevelData() && Prefs::GetInt(prefKey, 0) == 0)
        for (const PolygonObject& p : gameArea->PolygonObjects())
            if (p.isOnBoard) {
                // A placed piece on any level counts, not just on the first. ShouldShow reads the
                // pref further down, so the hand goes in this same frame.
                Prefs::SetInt(prefKey, 1);
                break;
            }
    // It waits for a moment of calm: not over a drag, nor over a piece gliding back from one.
    idle_ = gameArea && (gameArea->IsPointerActive() || gameArea->IsMoving()) ? 0.f : idle_ + Time::DeltaTime();
    // idle_ keeps growing while ShouldShow is false, so after a long enough calm the hand returns
    // as soon as a popup closes.
    const bool show = ShouldShow() && idle_ >= kIdleBeforeShowing;
    // Only a change of state resets the cycle and refreshes the copy, so each appearance starts at
    // the tray with the current piece.
    if (show != showing_) {
        showing_ = show;
        time_ = 0;
        if (show) MakeCarried();
        hand->GetObject().SetActive(show);
        if (carried_) carried_->GetObject().SetActive(show);
    }
    if (!show) return;
    time_ += Time::DeltaTime();
    const float cycle = kDragDuration + kPause;
    // t counts in drag lengths: 0 to 1 is the drag, 1 and above the pause, when e stays at 1. The
    // curve eases in and out: t = 0.25 gives 0.156, t = 0.5 gives 0.5.
    const float t = std::fmod(time_, cycle) / kDragDuration;
    const float e = t >= 1 ? 1.f : t * t * (3 - 2 * t);
    // show is true only if ShouldShow found a game area with at least one piece, so neither is
    // checked again here.
    const Vector2 from = gameArea->MarkerScreenPoint(0), to = gameArea->SolutionScreenPoint(0);
    const Vector2 finger = from + (to - from) * e;
    hand->SetPosition(finger);
    // The piece floats above the finger as a dragged one does, and fades in the pause.
    if (carried_) {
        const RectTransform& rt = carried_->Transform();
        // Raised by half its height on screen: a height of 200 at scale 0.5 lifts it by 50. With a
        // centred pivot its lower edge then rests at the finger.
        carried_->Transform().SetPosition(finger + Vector2(0, rt.Size().y * rt.LossyScale().y * 0.5f));
        Color c = carried_->GetColor();
        c.a = t >= 1 ? 0.f : 0.7f;
        carried_->SetColor(c);
    }
    // Pressed (smaller) while it drags, lifted during the pause.
    const float s = t >= 1 ? 1.f : 0.85f;
    hand->localScale = Vector3(s, s, 1);
}

void MainScreen::OnShowing() {
    // Without a save manager there is no notice to ask for, and no popup appears.
    SaveManager* saves = SaveManager::Exists() ? SaveManager::Instance() : nullptr;
    if (saves && saves->TakeCorruptCopyNotice() && PopupManager::Exists())
        PopupManager::Instance()->Show(kSaveNotReadPopupId);
}

}  // namespace Orvane::Shardfit
