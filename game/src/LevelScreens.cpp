#include "orvane/game/LevelScreens.h"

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
}

void LevelListItem::Setup(const LevelRef& level) {
    if (!level) return;
    if (levelNumberText) levelNumberText->SetText(levelNumberPrefix + std::to_string(level->LevelIndex() + 1));
    GameManager* gm = GameManager::Instance();
    const bool completed = gm && gm->IsLevelCompleted(*level);
    const bool locked = !completed && (!gm || gm->IsLevelLocked(*level));
    SetIcon(playIcon, !completed && !locked);
    SetIcon(completeIcon, completed);
    SetIcon(lockedIcon, locked);
}

// ---- LevelListScreen ----

void LevelListScreen::RemapReferences(const CloneMap& m) {
    Screen::RemapReferences(m);
    m.Remap(levelListItemTemplate);
    m.Remap(levelListContainer);
    m.Remap(levelListScrollRect);
    m.Remap(packNameText);
}

void LevelListScreen::Initialize() {
    Screen::Initialize();
    if (auto* events = GameEventManager::Instance()) {
        events->RegisterEventHandler(GameEventManager::PackSelectedEventId, EventHandler::Of(this, &LevelListScreen::OnPackSelected));
    }
}

void LevelListScreen::OnDestroy() {
    // The list's pool lives under the container, which the scene destroys with this screen.
    state_->levelListHandler.reset();
    Screen::OnDestroy();
}

void LevelListScreen::Show(bool back, bool immediate) {
    Screen::Show(back, immediate);
    if (state_->levelListHandler) state_->levelListHandler->Refresh();
}

void LevelListScreen::OnPackSelected(const std::string& /*eventId*/, const DataList& data) {
    if (data.empty()) return;
    PackInfo* const* packPtr = data[0].Get<PackInfo*>();
    if (!packPtr || !*packPtr || *packPtr == state_->currentPackInfo) return;
    state_->currentPackInfo = *packPtr;
    if (packNameText) packNameText->SetText(state_->currentPackInfo->packName);
    std::vector<LevelRef> levels;
    for (LevelData& level : state_->currentPackInfo->LevelDatas()) levels.push_back(&level);
    if (state_->levelListHandler) {
        state_->levelListHandler->UpdateDataObjects(std::move(levels));
        return;
    }
    if (!levelListItemTemplate || !levelListContainer || !levelListScrollRect) return;
    state_->levelListHandler = std::make_unique<RecyclableListHandler<LevelRef>>(std::move(levels), *levelListItemTemplate,
                                                                          *levelListContainer, *levelListScrollRect);
    state_->levelListHandler->OnListItemClicked = [this](const LevelRef& level) { OnLevelListItemClicked(level); };
    state_->levelListHandler->Setup();
}

void LevelListScreen::OnLevelListItemClicked(const LevelRef& level) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !level || !state_->currentPackInfo || gm->IsLevelLocked(*level)) return;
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
    if (gameArea) gameArea->Initialize();
    if (auto* events = GameEventManager::Instance()) {
        events->RegisterEventHandler(GameEventManager::LevelStartedEventId, EventHandler::Of(this, &GameScreen::OnLevelStarted));
    }
}

void GameScreen::SetupBoard() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gameArea || !gm->ActiveLevelData() || !gm->ActiveLevelSaveData()) return;
    if (gm->ActivePackInfo() && packTexture)
        if (TexturePtr picture = packTexture(gm->ActivePackInfo()->packId)) gameArea->polygonTextures = {std::move(picture)};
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
    if (packTexture && gameArea) StartRoutine(ReleasePictureOnceHidden());
}

// The full picture is only for the level being played: once the hide transition is over, the
// board goes, and with it the last use of the picture.
Routine GameScreen::ReleasePictureOnceHidden() {
    co_await WaitSeconds(hideTransition.animate ? hideTransition.animationDuration : 0.f);
    if (state_->shown || !gameArea) co_return;
    gameArea->ReleasePictures();
    state_->released = true;
}

void GameScreen::OnLevelStarted(const std::string& /*eventId*/, const DataList& /*data*/) { SetupBoard(); }

void GameScreen::OnHintClicked() {
    GameManager* gm = GameManager::Instance();
    std::int32_t piece = -1;
    if (gm && gameArea && gm->TryUseHint(piece)) gameArea->DisplayHint(piece);
}

void GameScreen::OnResetClicked() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsActiveDataAvailable()) return;
    gm->ResetActiveLevel();
    SetupBoard();
}

}  // namespace Orvane::Shardfit
