/*
 * Keeps an on/off state and shows it through an optional knob and track. A click flips the state,
 * animates it and notifies listeners, while SetToggle jumps there silently.
 */
#include "orvane/ui/ToggleSlider.h"

#include "orvane/core/UIAnimation.h"

namespace Orvane {

void ToggleSlider::SetToggle(bool isOn) {
    isOn_ = isOn;
    Place(false);
}

void ToggleSlider::Toggle() {
    isOn_ = !isOn_;
    Place(true);
    OnValueChanged.Invoke(isOn_);
}

void ToggleSlider::OnPointerClick(PointerEventData&) {
    if (!interactable || !CombinedGroupState(GetObject()).interactable) return;
    Toggle();
}

void ToggleSlider::Place(bool animate) {
    float x = isOn_ ? knobTravel : -knobTravel;
    Color c = isOn_ ? onColor : offColor;
    if (knob) {
        // Under an inactive hierarchy the knob jumps to its end position even when animation is
        // asked for.
        if (animate && GetObject().ActiveInHierarchy()) {
            Ref<UIAnimation> a = UIAnimation::PositionX(*knob, x, animDuration);
            a->style = UIAnimation::Style::EaseOut;
            a->Play();
        } else {
            // Running animations go first, or an earlier slide could still move the knob away from
            // x.
            UIAnimation::DestroyAllAnimations(knob->GetObject());
            knob->anchoredPosition.x = x;
        }
    }
    if (track) {
        if (animate && GetObject().ActiveInHierarchy()) {
            Ref<UIAnimation> a = UIAnimation::Color(*track, c, animDuration);
            a->Play();
        } else {
            UIAnimation::DestroyAllAnimations(track->GetObject());
            track->SetColor(c);
        }
    }
}

}  // namespace Orvane
