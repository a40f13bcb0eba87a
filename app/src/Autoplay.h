#pragma once
// Plays the game as a player would, through the real event system: from the home screen into the
// first pack with an unfinished open level, each piece pressed at its tray cell, dragged in steps to
// its solution place and released, then on through the level-complete popup. A line per completed
// level; the run ends (exit code 0) when nothing open is left.

#include <string>

#include "orvane/engine/Routine.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Ui.h"
#include "orvane/game/BundleScreen.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/LevelCompletePopup.h"
#include "orvane/game/LevelScreens.h"

namespace Orvane::Shardfit {

class LevelData;
class PackInfo;

class Autoplay : public Component {
    ORVANE_COMPONENT(Autoplay)
public:
    // Scene references, set by the scene builder.
    Ref<Button> playButton;
    Ref<BundleScreen> bundleScreen;
    Ref<LevelListScreen> levelListScreen;
    Ref<GameArea> gameArea;
    Ref<LevelCompletePopup> levelCompletePopup;
    Ref<Button> nextLevelButton;
    Ref<Button> backToMenuButton;
    // Seconds between a player's steps, and pointer moves per drag.
    float pause = 0.4f;
    int dragSteps = 8;

    Autoplay() = default;
    void RemapReferences(const CloneMap& m) override;
    int LevelsCompleted() const { return levelsCompleted_; }

protected:
    void Start() override;

private:
    Routine Play();
    // The first pack, in catalogue order, that is open and has an open level not yet completed.
    bool FindNext(PackInfo*& pack, LevelData*& level, int& bundleIndex) const;
    int levelsCompleted_ = 0;
};

}  // namespace Orvane::Shardfit
