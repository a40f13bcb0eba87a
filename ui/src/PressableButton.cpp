/*
 * Moves a button's face down on press and back on release, and tints all graphics below it by
 * state. The pointer handlers set the pressed flag and move the face; LateUpdate compares the
 * state with the last one drawn and retints only on a change.
 */
#include "orvane/ui/PressableButton.h"

#include <vector>

#include "orvane/core/UIAnimation.h"

namespace Orvane {

// The face's movement is the press feedback; LateUpdate tints the whole button instead of the base's
// tint of one graphic.
PressableButton::PressableButton() { tint = false; }

void PressableButton::RemapReferences(const CloneMap& m) {
    Button::RemapReferences(m);
    m.Remap(face);
    m.Remap(label);
    m.Remap(icon);
}

void PressableButton::OnPointerDown(PointerEventData& e) {
    Button::OnPointerDown(e);
    if (!IsInteractable()) return;
    state_->pressed = true;
    Sink(true, false);  // at once: the finger must feel it go down
}

void PressableButton::OnPointerUp(PointerEventData& e) {
    Button::OnPointerUp(e);
    // Checks the flag, not interactability, so a button disabled while held still comes back up.
    if (!state_->pressed) return;
    state_->pressed = false;
    Sink(false, true);
}

void PressableButton::SetPressedLook(bool pressed) {
    state_->pressed = pressed;
    Sink(pressed, false);
}

void PressableButton::OnDisable() {
    if (state_->pressed) SetPressedLook(false);
    // Matches no real state, so the first LateUpdate after enabling tints again, including
    // graphics added meanwhile.
    state_->lookState = -1;
}

void PressableButton::Sink(bool down, bool animate) {
    if (!face) return;
    const float y = down ? faceUpY - travel : faceUpY;
    Object& f = face->GetObject();
    if (animate && f.ActiveInHierarchy() && releaseDuration > 0) {
        Ref<UIAnimation> a = UIAnimation::PositionY(*face, y, releaseDuration);
        a->style = UIAnimation::Style::EaseOut;
        a->Play();
        return;
    }
    // A release slide still running would move the face again after y is set.
    if (Ref<UIAnimation> a = UIAnimation::GetAnimation(f, UIAnimation::Type::PositionY)) a->Stop();
    face->anchoredPosition.y = y;
}

void PressableButton::LateUpdate() {
    const int state = !IsInteractable() ? 2 : state_->pressed ? 1 : 0;
    if (state == state_->lookState) return;
    state_->lookState = state;
    std::vector<Graphic*> graphics;
    GetObject().GetComponentsInChildren(graphics, true);
    // Resets everything first, so the face alone keeps the pressed tint set below.
    for (Graphic* g : graphics) g->SetTint(state == 2 ? disabledTint : Color::White());
    if (state == 1 && face)
        if (auto* g = face->GetObject().GetComponent<Graphic>()) g->SetTint(pressedTint);
}

}  // namespace Orvane
