#pragma once
// Plays the game as a player would, through the real event system: from the home screen into the
// first pack with an unfinished open level, each piece pressed at its tray cell, dragged in steps to
// its solution place and released, then on through the level-complete popup. A line per completed
// level; the run ends (exit code 0) when nothing open is left. Ads are dealt with as a player
// would: an interstitial or app-open ad is closed by its close button, a rewarded ad runs to its
// reward first, and the consent popup gets an answer.

#include <string>

#include "orvane/core/Popup.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Routine.h"
#include "orvane/engine/Scene.h"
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
    Ref<Popup> consentPopup;  // answered with consentAnswerButton when it shows
    Ref<Button> consentAnswerButton;
    // Seconds between a player's steps, and pointer moves per drag.
    float pause = 0.4f;
    int dragSteps = 8;

    Autoplay() = default;
    void RemapReferences(const CloneMap& m) override;
    int LevelsCompleted() const { return levelsCompleted_; }
    int AdsClosed() const { return adsClosed_; }

protected:
    void Start() override;

private:
    Routine Play();
    // A finger's gestures: a tap, and a press dragged in dragSteps moves and released.
    static Routine Tap(Vector2 point);
    Routine Drag(Vector2 from, Vector2 to) const;
    // Watches for ads and the consent popup all along and answers them with taps.
    Routine HandleAds();
    // Nothing of the ads covers the game.
    bool NothingInTheWay() const;
    // The first pack, in catalogue order, that is open and has an open level not yet completed.
    bool FindNext(PackInfo*& pack, LevelData*& level, int& bundleIndex) const;
    int levelsCompleted_ = 0;
    int adsClosed_ = 0;
};

}  // namespace Orvane::Shardfit
