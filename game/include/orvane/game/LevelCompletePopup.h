#pragma once
// The popup that celebrates a solved level: the star (animated when earned now), the progress
// towards the next coin reward and, when it is reached, coins flying to the counter.

#include <optional>

#include "orvane/core/CoinAnimationController.h"
#include "orvane/core/Popup.h"
#include "orvane/engine/AnimationCurve.h"
#include "orvane/engine/Graphic.h"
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

    LevelCompletePopup() = default;
    void RemapReferences(const CloneMap& m) override;

protected:
    void OnShowing(const std::optional<DataList>& inData) override;
    void OnHiding(bool cancelled) override;

private:
    void AnimateStar(float delay);
    Routine CoinReward(float delay, std::int32_t coins);
    void SetTakesInput(bool takesInput);
};

}  // namespace Orvane::Shardfit
