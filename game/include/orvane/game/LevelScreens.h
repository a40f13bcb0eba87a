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
    // The board picture of a pack, loaded when its level starts and released once the screen has
    // hidden; none keeps the game area's textures.
    std::function<TexturePtr(const std::string& packId)> packTexture;

    GameScreen() = default;
    void RemapReferences(const CloneMap& m) override;

    void Initialize() override;
    void OnLevelStarted(const std::string& eventId, const DataList& data);
    void OnHintClicked();
    void OnResetClicked();

protected:
    void OnShowing() override;
    void OnHiding() override;

private:
    void SetupBoard();
    Routine ReleasePictureOnceHidden();
    struct State {
        bool shown = false;
        bool released = false;  // the board was cleared with its picture
    };
    NotCopied<State> state_;
};

class MainScreen : public Screen {
    ORVANE_COMPONENT(MainScreen)
public:
    MainScreen() = default;
};

}  // namespace Orvane::Shardfit
