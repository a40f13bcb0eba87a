#pragma once
// The level list of a pack, the game screen around the play board, and the home screen.

#include <functional>
#include <memory>
#include <string>

#include "orvane/core/DataList.h"
#include "orvane/core/Screen.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/Ui.h"
#include "orvane/game/LevelData.h"
#include "orvane/ui/RecyclableListHandler.h"
#include "orvane/ui/RecyclableListItem.h"

namespace Orvane::Shardfit {

class PackInfo;
class GameArea;

// List rows hold a level by address: the catalogue owns it for the whole run.
using LevelRef = LevelData*;

class LevelListItem : public RecyclableListItem<LevelRef> {
    ORVANE_COMPONENT(LevelListItem)
public:
    std::string levelNumberPrefix = "LVL ";
    Text* levelNumberText = nullptr;
    Graphic* playIcon = nullptr;
    Graphic* completeIcon = nullptr;
    Graphic* lockedIcon = nullptr;

    LevelListItem() = default;
    void RemapReferences(const CloneMap& m) override;
    void Initialize(const LevelRef& /*dataObject*/) override {}
    void Setup(const LevelRef& level) override;
    void Removed() override {}
};

class LevelListScreen : public Screen {
    ORVANE_COMPONENT(LevelListScreen)
public:
    LevelListItem* levelListItemTemplate = nullptr;
    RectTransform* levelListContainer = nullptr;
    ScrollRect* levelListScrollRect = nullptr;
    Text* packNameText = nullptr;

    LevelListScreen() = default;
    LevelListScreen(const LevelListScreen& o);
    ~LevelListScreen() override;
    void RemapReferences(const CloneMap& m) override;

    void Initialize() override;
    void Show(bool back, bool immediate) override;
    void OnPackSelected(const std::string& eventId, const DataList& data);
    void OnLevelListItemClicked(const LevelRef& level);

    PackInfo* CurrentPackInfo() const { return currentPackInfo_; }
    RecyclableListHandler<LevelRef>* ListHandler() const { return levelListHandler_.get(); }

protected:
    void OnDestroy() override;

private:
    PackInfo* currentPackInfo_ = nullptr;
    std::unique_ptr<RecyclableListHandler<LevelRef>> levelListHandler_;
    bool listening_ = false;
};

class GameScreen : public Screen {
    ORVANE_COMPONENT(GameScreen)
public:
    GameArea* gameArea = nullptr;
    Text* hintCostText = nullptr;
    // The board picture of a pack, loaded when its first level starts; none keeps the game area's
    // textures.
    std::function<TexturePtr(const std::string& packId)> packTexture;

    GameScreen() = default;
    void RemapReferences(const CloneMap& m) override;

    void Initialize() override;
    void OnLevelStarted(const std::string& eventId, const DataList& data);
    void OnHintClicked();
    void OnResetClicked();

protected:
    void OnDestroy() override;

private:
    void SetupBoard();
    bool listening_ = false;
};

class MainScreen : public Screen {
    ORVANE_COMPONENT(MainScreen)
public:
    MainScreen() = default;
};

}  // namespace Orvane::Shardfit
