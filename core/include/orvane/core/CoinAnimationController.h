#pragma once
// Coins that burst from a coin icon and fly to the coin counter, counting it up coin by coin. Used
// by the level-complete popup's reward and by the reward notice after a rewarded advertisement.

#include <cstdint>
#include <functional>
#include <vector>

#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Routine.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class CoinAnimationController : public Component {
    ORVANE_COMPONENT(CoinAnimationController)
public:
    using CoinFinished = std::function<void(int arrived, int total)>;

    Ref<RectTransform> animateToMarker;
    Ref<RectTransform> coinAnimationContainer;
    std::int32_t amountPerCoin = 0;
    float animationDuration = 0;
    float explodeAnimationDuration = 0;
    float minExpodeForce = 0;
    float maxExpodeForce = 0;

    CoinAnimationController() = default;
    void RemapReferences(const CloneMap& m) override;

    void Play(Object& coinObject, std::int32_t amount, CoinFinished onCoinFinishedAnimating);
    void ResetUI();

    std::size_t AnimatingCoinCount() const { return state_->animatingCoins.size(); }
    int NumCoinsFinished() const { return state_->numCoinsFinished; }

protected:
    void OnDestroy() override { ResetUI(); }

private:
    Routine AnimateCoin(Object* coinObject, int total);
    void Arrived(Object& coin, int total);
    // A point of `from`'s frame in the coin container's frame, as an anchored position there.
    Vector2 InContainer(const RectTransform& from, Vector2 local) const;

    struct State {
        std::vector<Ref<Object>> animatingCoins;
        std::vector<RoutineId> routines;
        CoinFinished onCoinFinishedAnimating;
        int numCoinsFinished = 0;
        std::int32_t amountOfCoinsGiven = 0;
        bool played = false;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
