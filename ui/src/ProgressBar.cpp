#include "orvane/ui/ProgressBar.h"

#include "orvane/core/UIAnimation.h"

namespace Orvane {

float ProgressBar::GetBarWidth(float progress) const {
    float full = barFillArea ? barFillArea->GetRect().width : 0.f;
    // With a full width of 400 and a minimum of 40, a progress of 0.5 gives 220.
    return minSize + (full - minSize) * progress;
}

void ProgressBar::SetProgress(float progress) {
    // The latest value wins over one still waiting for the bar's first active frame: a copy of a
    // template set while inactive (a pooled pack card) carries that wait, and its first frame must
    // not empty a bar set since.
    setOnUpdate = false;
    setProgress = progress;
    if (GetObject().ActiveInHierarchy()) {
        StartRoutine(SetAtEndOfFrame(progress));
    } else {
        setOnUpdate = true;
    }
}

Routine ProgressBar::SetAtEndOfFrame(float progress) {
    // Waits for the layout of this frame, so that the fill area's width is current.
    co_await EndOfFrame();
    if (bar) bar->sizeDelta.x = GetBarWidth(progress);
}

void ProgressBar::Update() {
    if (!setOnUpdate) return;
    setOnUpdate = false;
    StartRoutine(SetAtEndOfFrame(setProgress));
}

void ProgressBar::SetProgressAnimated(float fromProgress, float toProgress, float animDuration, float startDelay) {
    if (!bar) return;
    // Stops earlier animations from changing the width too.
    UIAnimation::DestroyAllAnimations(bar->GetObject());
    float w0 = GetBarWidth(fromProgress), w1 = GetBarWidth(toProgress);
    bar->sizeDelta.x = w0;
    Ref<UIAnimation> a = UIAnimation::Width(*bar, w0, w1, animDuration);
    a->startDelay = startDelay;
    a->Play();
}

}  // namespace Orvane
