/*
 * Shows the result of a finished level: the star, the progress towards the coin reward, and a
 * summary when the pack ends. The game manager has already paid everything when OnShowing runs, so
 * the animations only catch the display up with balances that are final. Timed routines let the
 * star fly to its counter and the coins fly out, with input blocked during the coin reward.
 * LandStar settles the flight whether it ends normally, the popup hides early, or it is shown
 * again.
 */
#include "orvane/game/LevelCompletePopup.h"

#include <string>

#include "orvane/core/CurrencyManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit {

namespace {
// Falls back when the position is past the end or holds another type, so a mismatch in the data
// shows a default instead of dereferencing null.
template <class T>
T ValueAt(const DataList& data, std::size_t i, T fallback) {
    if (i >= data.size()) return fallback;
    const T* v = data[i].Get<T>();
    return v ? *v : fallback;
}
}  // namespace

// Points the copied references at the clone's own objects. A new reference field needs a line here
// too, or a cloned popup would go on using the object of its source.
void LevelCompletePopup::RemapReferences(const CloneMap& m) {
    Popup::RemapReferences(m);
    m.Remap(coinRewardObject);
    m.Remap(nextLevelButton);
    m.Remap(backToMenuButton);
    m.Remap(starImage);
    m.Remap(rewardProgressBar);
    m.Remap(rewardProgressText);
    m.Remap(rewardCoinContainer);
    m.Remap(rewardCoinAmountText);
    m.Remap(coinAnimationController);
    m.Remap(titleText);
    m.Remap(subtitleText);
    m.Remap(levelListButton);
    m.Remap(starFlightMarker);
    m.Remap(starFlightContainer);
    m.Remap(starCounter);
}

// Both flags change together, so the popup either takes input fully or not at all.
void LevelCompletePopup::SetTakesInput(bool takesInput) {
    CanvasGroup* group = CG();
    group->interactable = takesInput;
    group->blocksRaycasts = takesInput;
}

void LevelCompletePopup::OnShowing(const std::optional<DataList>& inData) {
    Popup::OnShowing(inData);
    if (!inData || inData->size() < 6) return;  // the game manager always sends six values
    const DataList& data = *inData;
    const float A = animDuration;
    const bool starEarned = ValueAt(data, 0, false);
    const bool lastOfPack = ValueAt(data, 1, false);
    const std::int32_t before = ValueAt<std::int32_t>(data, 2, 0);
    const std::int32_t after = ValueAt<std::int32_t>(data, 3, 0);
    const std::int32_t N = ValueAt<std::int32_t>(data, 4, 1);
    const std::int32_t coins = ValueAt<std::int32_t>(data, 5, 0);
    // Keeps the bar's divisions defined when the reward interval is zero or negative.
    const float denominator = N > 0 ? static_cast<float>(N) : 1.f;

    // The popup can be shown repeatedly, so the next lines undo what CoinReward left behind: the
    // faded container, the hidden coin object and the blocked input.
    if (coinAnimationController) coinAnimationController->ResetUI();
    if (coinRewardObject) coinRewardObject->SetActive(true);
    if (rewardCoinContainer) rewardCoinContainer->alpha = 1;
    if (nextLevelButton) nextLevelButton->SetActive(!lastOfPack);
    if (backToMenuButton) backToMenuButton->SetActive(lastOfPack);
    if (rewardCoinAmountText) rewardCoinAmountText->SetText("x" + std::to_string(coins));
    if (rewardProgressText) rewardProgressText->SetText(std::to_string(after) + " / " + std::to_string(N));
    SetTakesInput(true);
    ShowPackComplete(lastOfPack, starEarned);
    LandStar();  // a flight of an earlier showing lands at once

    if (!starEarned) {
        if (starImage) {
            // A fade or scale still running from an earlier showing would overwrite the resting
            // look set below, so it is removed first.
            UIAnimation::DestroyAllAnimations(starImage->GetObject());
            Color c = starImage->GetColor();
            c.a = 1;
            starImage->SetColor(c);
            starImage->Transform().localScale = Vector3(1, 1, 1);
        }
        // A replayed level earns nothing, so the bar stands still at its current share.
        if (rewardProgressBar) rewardProgressBar->SetProgress(static_cast<float>(before) / denominator);
        return;
    }
    AnimateStar(A + 0.25f);
    // The counter shows the star only when it arrives.
    if (starCounter && starFlightMarker && starFlightContainer && starImage) {
        // The balance already includes the new star, so one is taken off: with 30 stars the
        // counter waits at 29 until the flight lands.
        if (auto* currencies = CurrencyManager::Instance())
            starCounter->SetValueImmediate(currencies->GetAmount("stars") - 1);
        // Marks the counter as one behind. LandStar clears it and brings the counter up to date.
        starPending_ = true;
        // The flight starts 0.1 seconds after the star's own animation has finished, so the copy
        // is taken from the star at rest.
        StartRoutine(StarFlight(A + 0.25f + StarEarnedAnimDuration + 0.1f));
    }
    if (rewardProgressBar)
        rewardProgressBar->SetProgressAnimated(static_cast<float>(before) / denominator,
                                               static_cast<float>(after) / denominator, RewardProgressAnimDuration,
                                               A + 1.25f);
    // The manager pays coins when the count reaches N. Input is blocked here until CoinReward
    // gives it back, so the buttons cannot interrupt the coins.
    if (after == N) {
        SetTakesInput(false);
        StartRoutine(CoinReward(A + 2.0f, coins));
    }
}

// The star shrinks from double size to normal while it fades in; all three animations share the
// same delay and duration so that they stay together.
void LevelCompletePopup::AnimateStar(float delay) {
    if (!starImage) return;
    RectTransform& rt = starImage->Transform();
    for (const Ref<UIAnimation>& scale : {UIAnimation::ScaleX(rt, 2, 1, StarEarnedAnimDuration),
                                          UIAnimation::ScaleY(rt, 2, 1, StarEarnedAnimDuration)}) {
        if (!scale) continue;
        scale->style = UIAnimation::Style::Custom;
        scale->animationCurve = starEarnedAnimCurve;
        scale->startDelay = delay;
        scale->startOnFirstFrame = true;
        scale->Play();
    }
    Color opaque = starImage->GetColor();
    opaque.a = 1;
    Color clear = opaque;
    // Same colour with zero alpha, so the fade changes opacity and not the tint.
    clear.a = 0;
    if (Ref<UIAnimation> fade = UIAnimation::Color(*starImage, clear, opaque, StarEarnedAnimDuration)) {
        fade->style = UIAnimation::Style::EaseIn;
        fade->startDelay = delay;
        fade->startOnFirstFrame = true;
        fade->Play();
    }
}

Routine LevelCompletePopup::CoinReward(float delay, std::int32_t coins) {
    co_await WaitSeconds(delay);
    if (rewardCoinContainer) {
        if (Ref<UIAnimation> fade = UIAnimation::Alpha(*rewardCoinContainer, rewardCoinContainer->alpha, 0, 1))
            fade->Play();
    }
    // Hidden as the flying coins take its place; it is still passed on below as the object they
    // belong to.
    if (coinRewardObject) coinRewardObject->SetActive(false);
    if (coinAnimationController && coinRewardObject) {
        coinAnimationController->Play(*coinRewardObject, coins, [this](int arrived, int total) {
            // Called as coins arrive; the last one unblocks the popup.
            if (arrived == total) SetTakesInput(true);
        });
    } else {
        // Without a coin animation no arrival would be reported, so input is given back directly.
        SetTakesInput(true);
    }
}

void LevelCompletePopup::ShowPackComplete(bool lastOfPack, bool starEarned) {
    if (levelListButton) levelListButton->SetActive(!lastOfPack);
    if (titleText) titleText->SetText(lastOfPack ? packCompleteTitle : levelCompleteTitle);
    if (!subtitleText) return;
    std::string opened;
    // A star pack opens when the stars reach its amount: the star just earned opened those at it.
    GameManager* gm = GameManager::Instance();
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (lastOfPack && starEarned && gm && currencies) {
        const std::int32_t stars = currencies->GetAmount("stars");
        // Looks for an exact match, not for at least: going from 29 to 30 stars opens the packs
        // that ask for 30, while those asking for 25 were open before and are not named.
        for (const BundleInfo& bundle : gm->BundleInfos())
            for (const auto& pack : bundle.packInfos)
                if (pack->unlockType == PackUnlockType::Stars && pack->unlockAmount == stars)
                    opened += (opened.empty() ? "" : ", ") + pack->packName;
    }
    subtitleText->GetObject().SetActive(lastOfPack);
    PackInfo* pack = gm ? gm->ActivePackInfo() : nullptr;
    // The completed count already includes this level, because the manager updates it before
    // showing the popup.
    const bool allSolved =
        pack && gm->GetNumCompletedLevels(*pack) >= static_cast<std::int32_t>(pack->levelFiles.size());
    if (!opened.empty())
        subtitleText->SetText("Opened: " + opened);
    else
        subtitleText->SetText(allSolved ? "Every level of this pack is solved." : "The last level of this pack.");
}

Routine LevelCompletePopup::StarFlight(float delay) {
    co_await WaitSeconds(delay);
    if (!starImage || !starFlightMarker || !starFlightContainer) co_return;
    // The copy lives in the flight container, so it can move on its own while the star in the
    // popup stays where it is.
    Object& copy = GetObject().GetScene().Instantiate(starImage->GetObject(), &starFlightContainer->GetObject());
    // The copy may carry the star's animations along, and these would compete with the flight for
    // its scale and colour.
    UIAnimation::DestroyAllAnimations(copy);
    // Stored before the first wait, so LandStar can remove the copy if the popup closes in
    // mid-flight.
    flyingStar_ = &copy;
    RectTransform& rt = copy.Transform();
    RectTransform& container = *starFlightContainer;
    const RectTransform& from = starImage->Transform();
    auto localOf = [&container](Vector2 world) {
        // Measured from the container's centre, because the copy is anchored there with its pivot
        // in its own middle.
        return container.InverseTransformPoint(world) - container.GetRect().center();
    };
    rt.anchorMin = rt.anchorMax = rt.pivot = Vector2(0.5f, 0.5f);
    rt.localScale = Vector3(1, 1, 1);
    const float toContainer = container.LossyScale().x > 0 ? 1.f / container.LossyScale().x : 1.f;
    // Converts the size between scales so that the copy looks as large as the star. A width of 100
    // at scale 0.5, in a container of scale 0.25, becomes 100 * 0.5 * 4 = 200. The x scale serves
    // both axes.
    rt.sizeDelta = from.Size() * (from.LossyScale().x * toContainer);
    rt.anchoredPosition = localOf(from.TransformPoint(from.GetRect().center()));
    const Vector2 target = localOf(starFlightMarker->TransformPoint(starFlightMarker->GetRect().center()));
    const Vector2 size = starFlightMarker->Size() * (starFlightMarker->LossyScale().x * toContainer);
    for (Ref<UIAnimation> a :
         {UIAnimation::PositionX(rt, target.x, StarFlightDuration),
          UIAnimation::PositionY(rt, target.y, StarFlightDuration), UIAnimation::Width(rt, size.x, StarFlightDuration),
          UIAnimation::Height(rt, size.y, StarFlightDuration)}) {
        if (!a) continue;
        a->style = UIAnimation::Style::EaseIn;
        a->Play();
    }
    co_await WaitSeconds(StarFlightDuration);
    LandStar();
}

// Can be called repeatedly: the copy is removed if there is one, and the counter and sound follow
// only while a star is pending, so a star is not counted in twice.
void LevelCompletePopup::LandStar() {
    if (flyingStar_) flyingStar_->Destroy();
    flyingStar_ = Ref<Object>();
    if (!starPending_) return;
    starPending_ = false;
    // Reads the real balance instead of adding one, so the counter is right even if the stars
    // changed during the flight.
    if (starCounter)
        if (auto* currencies = CurrencyManager::Instance()) starCounter->SetValue(currencies->GetAmount("stars"));
    if (auto* sounds = SoundManager::Instance()) sounds->Play("coin");
}

void LevelCompletePopup::OnHiding(bool cancelled) {
    Popup::OnHiding(cancelled);
    // Landing first puts the counter right, since the routine that would have done it is stopped
    // below.
    LandStar();
    // The coin flight runs on its own controller, which StopAllRoutines on this popup does not
    // reach.
    if (coinAnimationController) coinAnimationController->StopAllRoutines();
    StopAllRoutines();
}

}  // namespace Orvane::Shardfit
