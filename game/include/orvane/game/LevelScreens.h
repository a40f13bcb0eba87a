#pragma once
// The level list of a pack, the game screen around the play board, and the home screen.

#include <functional>
#include <memory>
#include <string>

#include "orvane/core/DataList.h"
#include "orvane/core/Screen.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/Ui.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/LevelData.h"
#include "orvane/ui/ProgressBar.h"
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
    // Optional looks of a tile: its face takes the colour of its state, and a locked tile dims.
    Ref<Graphic> face;
    Color completedColor = Color::White(), nextColor = Color::White(), lockedColor = Color::White();
    Ref<CanvasGroup> dimGroup;
    float lockedAlpha = 0.55f;
    static constexpr float kShakeDuration = 0.32f;

    LevelListItem() = default;
    void RemapReferences(const CloneMap& m) override;
    void Initialize(const LevelRef& /*dataObject*/) override {}
    void Setup(const LevelRef& level) override;
    void Removed() override;
    // A short sideways shake: "this one is locked".
    void Shake();
    bool IsShaking() const { return shakeLeft_ > 0; }

protected:
    void Update() override;

private:
    Ref<RectTransform> Shaken() const;
    float shakeLeft_ = 0;
};

class LevelListScreen : public Screen {
    ORVANE_COMPONENT(LevelListScreen)
public:
    Ref<LevelListItem> levelListItemTemplate;
    Ref<RectTransform> levelListContainer;
    Ref<ScrollRect> levelListScrollRect;
    Ref<Text> packNameText;
    // Optional header of the pack: its picture (looked up by pack id) and its progress.
    Ref<Image> packPictureImage;
    std::function<TexturePtr(const std::string& packId)> packPicture;
    Ref<ProgressBar> packProgressBar;
    Ref<Text> packProgressText;
    // Sounds of a tap on an open level and on a locked one; empty plays none.
    std::string levelTapSoundId = "row-tap";
    std::string lockedTapSoundId = "locked";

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
    void UpdateHeader();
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
    // The board picture of a level, loaded when it starts and released once the screen has hidden;
    // none keeps the game area's textures.
    std::function<TexturePtr(const LevelData& level)> levelTexture;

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

// The first level's lesson: a finger drags the first piece from the tray to its place, again and
// again, until the player has placed a piece; then it is never shown again (kept in the preferences).
class TutorialHand : public Component {
    ORVANE_COMPONENT(TutorialHand)
public:
    Ref<GameArea> gameArea;
    Ref<RectTransform> hand;  // the finger, moved in screen space; hidden when not showing
    std::string prefKey = "tutorial_done";
    std::string packId;  // the pack whose first level teaches; empty: any pack's first level
    static constexpr float kDragDuration = 1.1f;
    static constexpr float kPause = 0.5f;
    static constexpr float kIdleBeforeShowing = 0.8f;

    void RemapReferences(const CloneMap& m) override {
        m.Remap(gameArea);
        m.Remap(hand);
    }
    bool IsShowing() const { return showing_; }
    // The see-through copy of the first piece that the finger carries.
    PolygonImage* Carried() const { return carried_.Get(); }

protected:
    void Update() override;

private:
    bool ShouldShow() const;
    void MakeCarried();
    Ref<PolygonImage> carried_;
    bool showing_ = false;
    float time_ = 0;
    float idle_ = 0;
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
