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

    Object* coinRewardObject = nullptr;
    Object* nextLevelButton = nullptr;
    Object* backToMenuButton = nullptr;
    Graphic* starImage = nullptr;
    AnimationCurve starEarnedAnimCurve = AnimationCurve::Overshoot();
    ProgressBar* rewardProgressBar = nullptr;
    Text* rewardProgressText = nullptr;
    CanvasGroup* rewardCoinContainer = nullptr;
    Text* rewardCoinAmountText = nullptr;
    CoinAnimationController* coinAnimationController = nullptr;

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
