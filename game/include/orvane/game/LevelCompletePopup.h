#pragma once
// The popup that celebrates a solved level: the star (animated when earned now), the progress
// towards the next coin reward and, when it is reached, coins flying to the counter.

#include <optional>
#include <string>

#include "orvane/core/CoinAnimationController.h"
#include "orvane/core/Popup.h"
#include "orvane/engine/AnimationCurve.h"
#include "orvane/engine/Graphic.h"
#include "orvane/ui/NumberCounter.h"
#include "orvane/ui/ProgressBar.h"

namespace Orvane::Shardfit {

class LevelCompletePopup : public Popup {
    ORVANE_COMPONENT(LevelCompletePopup)
public:
    static constexpr float StarEarnedAnimDuration = 0.75f;
    static constexpr float RewardProgressAnimDuration = 0.5f;

    Ref<Object> coinRewardObject;
    Ref<Object> nextLevelButton;
    Ref<Object> backToMenuButton;
    Ref<Graphic> starImage;
    AnimationCurve starEarnedAnimCurve = AnimationCurve::Overshoot();
    Ref<ProgressBar> rewardProgressBar;
    Ref<Text> rewardProgressText;
    Ref<CanvasGroup> rewardCoinContainer;
    Ref<Text> rewardCoinAmountText;
    Ref<CoinAnimationController> coinAnimationController;

    // Presentation of this scene (all optional). The title reads `levelCompleteTitle`, or
    // `packCompleteTitle` after a pack's last level, with `subtitleText` saying what it opened.
    Ref<Text> titleText;
    Ref<Text> subtitleText;
    std::string levelCompleteTitle = "Level complete!";
    std::string packCompleteTitle = "Pack complete";
    // Hidden after a pack's last level, so the way back is the one main action.
    Ref<Object> levelListButton;
    // An earned star flies from the popup's star to the stars counter, which counts up when it lands.
    Ref<RectTransform> starFlightMarker;
    Ref<RectTransform> starFlightContainer;
    Ref<NumberCounter> starCounter;
    static constexpr float StarFlightDuration = 0.55f;

    LevelCompletePopup() = default;
    void RemapReferences(const CloneMap& m) override;

protected:
    void OnShowing(const std::optional<DataList>& inData) override;
    void OnHiding(bool cancelled) override;

    // The star copy on its way to the counter, if any (for tests).
    Object* FlyingStar() const { return flyingStar_.Get(); }

private:
    void AnimateStar(float delay);
    void ShowPackComplete(bool lastOfPack, bool starEarned);
    Routine StarFlight(float delay);
    void LandStar();
    Ref<Object> flyingStar_;
    bool starPending_ = false;
    Routine CoinReward(float delay, std::int32_t coins);
    void SetTakesInput(bool takesInput);
};

}  // namespace Orvane::Shardfit
