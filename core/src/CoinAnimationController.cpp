/*
 * Shows a reward as a burst of coin copies that fly to a marker while the currency text counts up.
 * Play turns the amount into a number of coins and starts one AnimateCoin routine for each; the
 * routine scatters its copy, then sends it off, and the end of the flight calls Arrived. A coin
 * counts as arrived only while animatingCoins lists it, and ResetUI empties that list.
 */
#include "orvane/core/CoinAnimationController.h"

#include <algorithm>
#include <cmath>

#include "orvane/core/CurrencyManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"

namespace Orvane {

namespace {
constexpr const char* kCoins = "coins";
}

void CoinAnimationController::RemapReferences(const CloneMap& m) {
    m.Remap(animateToMarker);
    m.Remap(coinAnimationContainer);
}

// The point as an offset from the centre of the container's rect, which is how anchoredPosition
// counts for a coin anchored at (0.5, 0.5). Play has checked both references before a routine gets
// here.
Vector2 CoinAnimationController::InContainer(const RectTransform& from, Vector2 local) const {
    const Vector2 inContainer = coinAnimationContainer->InverseTransformPoint(from.TransformPoint(local));
    return inContainer - coinAnimationContainer->GetRect().center();
}

void CoinAnimationController::Play(Object& coinObject, std::int32_t amount, CoinFinished onCoinFinishedAnimating) {
    State& st = *state_;
    if (!st.played) {
        st.played = true;
        st.animatingCoins.clear();
        // At least 1, or the division below could be by zero.
        amountPerCoin = std::max<std::int32_t>(amountPerCoin, 1);
    }
    st.onCoinFinishedAnimating = std::move(onCoinFinishedAnimating);
    st.amountOfCoinsGiven = amount;
    if (auto* sounds = SoundManager::Instance()) sounds->Play("coins_rewarded");
    // Rounded up, so a remainder gets a coin: 25 at 10 per coin makes 3.
    const int n = static_cast<int>(std::ceil(static_cast<float>(amount) / static_cast<float>(amountPerCoin)));
    st.numCoinsFinished = 0;
    if (!coinAnimationContainer || !animateToMarker) {
        // Nothing to fly in or to: the coins arrive at once, so whoever waits for them goes on.
        Log::Warning("CoinAnimationController", std::string("Play | no ") +
                                                    (coinAnimationContainer ? "marker" : "container") +
                                                    " to animate the coins with, they arrive at once");
        st.numCoinsFinished = n;
        if (auto* currencies = CurrencyManager::Instance()) currencies->UpdateCurrencyText(kCoins, -1);
        if (st.onCoinFinishedAnimating) st.onCoinFinishedAnimating(n, n);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (RoutineId id = StartRoutine(AnimateCoin(&coinObject, n))) st.routines.push_back(id);
    }
}

Routine CoinAnimationController::AnimateCoin(Object* coinObject, int total) {
    Scene& scene = GetObject().GetScene();
    Object& copy = scene.Instantiate(*coinObject, &coinAnimationContainer->GetObject());
    copy.SetActive(true);
    state_->animatingCoins.emplace_back(copy);
    UIAnimation::DestroyAllAnimations(copy);
    RectTransform& rt = copy.Transform();
    const RectTransform& source = coinObject->Transform();
    rt.anchorMin = rt.anchorMax = Vector2(0.5f, 0.5f);
    rt.localScale = Vector3(1, 1, 1);
    // The copy's scale is reset to 1, so its size has to absorb the difference: 100 wide at scale
    // 2 becomes 400 in a container of scale 0.5.
    const Vector2 sourceScale = source.LossyScale(), containerScale = coinAnimationContainer->LossyScale();
    rt.sizeDelta =
        Vector2(source.Size().x * sourceScale.x / containerScale.x, source.Size().y * sourceScale.y / containerScale.y);
    // InContainer gives the centre, anchoredPosition places the pivot: with pivot 0 and width 100
    // the x is 50 less.
    rt.anchoredPosition =
        InContainer(source, source.GetRect().center()) - (Vector2(0.5f, 0.5f) - rt.pivot) * rt.sizeDelta;

    // Burst: the draws in a fixed order, so a seeded run repeats.
    Vector2 direction(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Only the angle of the draw counts: (0.3, 0.4) becomes (0.6, 0.8). A draw at almost zero has
    // no angle and leaves the coin in place.
    direction = length < 0.00001f ? Vector2(0, 0) : Vector2(direction.x / length, direction.y / length);
    const float distance = Random::Range(minExpodeForce, maxExpodeForce);
    const float jitterX = Random::Range(-0.05f, 0.05f), jitterY = Random::Range(-0.05f, 0.05f);
    const Vector2 start = rt.anchoredPosition;
    if (Ref<UIAnimation> x =
            UIAnimation::PositionX(rt, start.x, start.x + direction.x * distance, explodeAnimationDuration + jitterX)) {
        x->style = UIAnimation::Style::EaseOut;
        x->Play();
    }
    if (Ref<UIAnimation> y =
            UIAnimation::PositionY(rt, start.y, start.y + direction.y * distance, explodeAnimationDuration + jitterY)) {
        y->style = UIAnimation::Style::EaseOut;
        y->Play();
    }
    while (true) {
        Ref<UIAnimation> y = UIAnimation::GetAnimation(copy, UIAnimation::Type::PositionY);
        if (!y || !y->IsPlaying()) break;
        co_await NextFrame();
    }

    // One draw for all four tweens, so a coin's size and position arrive together while the coins
    // themselves spread out.
    const float d = animationDuration + Random::Range(-0.1f, 0.1f);
    const Vector2 target = InContainer(*animateToMarker, animateToMarker->GetRect().center());
    const Vector2 markerSize = animateToMarker->Size();
    // The coin has the marker's size on landing, so the pivot shift uses that size and not the
    // present one.
    Ref<UIAnimation> tweens[4] = {UIAnimation::Width(rt, markerSize.x, d), UIAnimation::Height(rt, markerSize.y, d),
                                  UIAnimation::PositionX(rt, target.x - (0.5f - rt.pivot.x) * markerSize.x, d),
                                  UIAnimation::PositionY(rt, target.y - (0.5f - rt.pivot.y) * markerSize.y, d)};
    Object* coin = &copy;
    for (const Ref<UIAnimation>& t : tweens) {
        if (!t) continue;
        t->style = UIAnimation::Style::EaseIn;
        if (t == tweens[3])
            t->OnAnimationFinished.AddListener(*this, [this, coin, total](Object*) { Arrived(*coin, total); });
        t->Play();
    }
}

void CoinAnimationController::Arrived(Object& coin, int total) {
    State& st = *state_;
    auto it = std::find_if(st.animatingCoins.begin(), st.animatingCoins.end(),
                           [&](const Ref<Object>& c) { return c.Get() == &coin; });
    if (it == st.animatingCoins.end()) return;  // already cleared by ResetUI
    st.animatingCoins.erase(it);
    coin.Destroy();
    // Copied before the callback, which may call Play and so reset the field.
    const int numCoinsFinished = ++st.numCoinsFinished;
    if (auto* sounds = SoundManager::Instance()) sounds->Play("coin");
    if (st.onCoinFinishedAnimating) st.onCoinFinishedAnimating(numCoinsFinished, total);
    if (auto* currencies = CurrencyManager::Instance()) {
        if (numCoinsFinished >= total) {
            currencies->UpdateCurrencyText(kCoins, -1);
        } else {
            // The stored amount is taken to include the whole reward already, so the share of the
            // coins still in flight is taken off. With 125 stored, 25 given and 3 coins, perCoin
            // is 8 and the text runs 109, 117; the last coin shows the exact 125 above.
            const std::int32_t perCoin = total > 0 ? st.amountOfCoinsGiven / total : 0;
            currencies->UpdateCurrencyText(kCoins,
                                           currencies->GetAmount(kCoins) - perCoin * (total - numCoinsFinished));
        }
    }
}

void CoinAnimationController::ResetUI() {
    State& st = *state_;
    // Routines first: one still waiting would go on to animate a destroyed coin.
    for (RoutineId id : st.routines) StopRoutine(id);
    st.routines.clear();
    for (Ref<Object>& coin : st.animatingCoins)
        if (coin) coin->Destroy();
    st.animatingCoins.clear();
}

}  // namespace Orvane
