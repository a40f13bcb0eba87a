/*
 * Shows and hides a screen by fading it, sliding it or switching its canvas group at once. Show
 * and Hide both run Transition first, which starts the tween and fires the transition's own event,
 * then the hook shared by all screens, then the screen's OnShowing or OnHiding.
 */
#include "orvane/core/Screen.h"

namespace Orvane {

Event<Screen&, bool>& Screen::ScreenHook() {
    static Event<Screen&, bool> hook;
    return hook;
}

void Screen::Show(bool back, bool immediate) {
    Transition(showTransition, back, immediate, true);
    ScreenHook().Invoke(*this, true);
    OnShowing();
}

void Screen::Hide(bool back, bool immediate) {
    Transition(hideTransition, back, immediate, false);
    ScreenHook().Invoke(*this, false);
    OnHiding();
}

void Screen::SetVisibility(bool visible) {
    CanvasGroup& cg = *CG();
    cg.alpha = visible ? 1.f : 0.f;
    cg.interactable = visible;
    cg.blocksRaycasts = visible;
}

void Screen::Transition(TransitionInfo& info, bool back, bool immediate, bool show) {
    if (!info.animate) {
        SetVisibility(show);
    } else {
        // A screen being hidden has to stay visible too while its tween runs.
        SetVisibility(true);
        float duration = immediate ? 0.f : info.animationDuration;
        Ref<UIAnimation> anim;
        if (info.animationType == TransitionInfo::Type::Fade) {
            anim = UIAnimation::Alpha(*CG(), show ? 0.f : 1.f, show ? 1.f : 0.f, duration);
        } else {
            float w = RectT()->GetRect().width;
            // With a width of 1080, a forward show slides from 1080 to 0 and a forward hide from 0
            // to -1080; going back mirrors both.
            float from = show ? (back ? -w : w) : 0.f;
            float to = show ? 0.f : (back ? w : -w);
            anim = UIAnimation::PositionX(*RectT(), from, to, duration);
        }
        anim->style = info.animationStyle;
        anim->animationCurve = info.animationCurve;
        anim->startOnFirstFrame = true;
        // The tween is reused by the next transition of its kind: its finishing action is this
        // transition's, not an accumulation of every earlier one.
        anim->OnAnimationFinished.Clear();
        if (!show) anim->OnAnimationFinished.AddListener(*this, [this](Object*) { SetVisibility(false); });
        anim->Play();
        // An immediate hide turns the screen off before onTransition fires, without waiting for
        // the tween to finish.
        if (immediate && !show) SetVisibility(false);
    }
    info.onTransition.Invoke();
}

}  // namespace Orvane
