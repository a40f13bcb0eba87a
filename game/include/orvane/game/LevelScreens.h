#pragma once
// The level list of a pack, the game screen around the play board, and the home screen.

#include <functional>
#include <memory>
#include <string>

#include "orvane/core/DataList.h"
#include "orvane/core/Screen.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Ui.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/LevelData.h"
#include "orvane/ui/RecyclableListHandler.h"
#include "orvane/ui/RecyclableListItem.h"

namespace Orvane::Shardfit {

class PackInfo;

// List rows hold a level by address: the catalogue owns it for the whole run.
using LevelRef = LevelData*;

class LevelListItem : public RecyclableListItem<LevelRef> {
    ORVANE_COMPONENT(LevelListItem)
public:
    std::string levelNumberPrefix = "LVL ";
    Ref<Text> levelNumberText;
    Ref<Graphic> playIcon;
    Ref<Graphic> completeIcon;
    Ref<Graphic> lockedIcon;

    LevelListItem() = default;
    void RemapReferences(const CloneMap& m) override;
    void Initialize(const LevelRef& /*dataObject*/) override {}
    void Setup(const LevelRef& level) override;
    void Removed() override {}
};

class LevelListScreen : public Screen {
    ORVANE_COMPONENT(LevelListScreen)
public:
    Ref<LevelListItem> levelListItemTemplate;
    Ref<RectTransform> levelListContainer;
    Ref<ScrollRect> levelListScrollRect;
    Ref<Text> packNameText;

    LevelListScreen() = default;
    void RemapReferences(const CloneMap& m) override;

    void Initialize() override;
    void Show(bool back, bool immediate) override;
    void OnPackSelected(const std::string& eventId, const DataList& data);
    void OnLevelListItemClicked(const LevelRef& level);

    PackInfo* CurrentPackInfo() const { return state_->currentPackInfo; }
    RecyclableListHandler<LevelRef>* ListHandler() const { return state_->levelListHandler.get(); }

protected:
    void OnDestroy() override;

private:
    struct State {
        PackInfo* currentPackInfo = nullptr;
        std::unique_ptr<RecyclableListHandler<LevelRef>> levelListHandler;
    };
    NotCopied<State> state_;
};

class GameScreen : public Screen {
    ORVANE_COMPONENT(GameScreen)
public:
    Ref<GameArea> gameArea;
    Ref<Text> hintCostText;
    // The board picture of a level, loaded when it starts; none keeps the game area's textures.
    std::function<TexturePtr(const LevelData& level)> levelTexture;

    GameScreen() = default;
    void RemapReferences(const CloneMap& m) override;

    void Initialize() override;
    void OnLevelStarted(const std::string& eventId, const DataList& data);
    void OnHintClicked();
    void OnResetClicked();

private:
    void SetupBoard();
};

class MainScreen : public Screen {
    ORVANE_COMPONENT(MainScreen)
public:
    // Shown once when the save could not be read and a copy of it was kept.
    static constexpr const char* kSaveNotReadPopupId = "save_not_read";
    MainScreen() = default;

protected:
    void OnShowing() override;
};

}  // namespace Orvane::Shardfit
