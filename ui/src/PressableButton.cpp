#include "orvane/ui/PressableButton.h"

#include <vector>

#include "orvane/core/UIAnimation.h"

namespace Orvane {

// The face's movement is the press feedback; LateUpdate tints the whole button instead of the base's
// tint of one graphic.
PressableButton::PressableButton() { tint = false; }

PressableButton::PressableButton(const PressableButton& o)
    : Button(o),
      face(o.face),
      label(o.label),
      icon(o.icon),
      faceUpY(o.faceUpY),
      travel(o.travel),
      releaseDuration(o.releaseDuration),
      pressedTint(o.pressedTint),
      disabledTint(o.disabledTint) {}

void PressableButton::RemapReferences(const CloneMap& m) {
    Button::RemapReferences(m);
    m.Remap(face);
    m.Remap(label);
    m.Remap(icon);
}

void PressableButton::OnPointerDown(PointerEventData& e) {
    Button::OnPointerDown(e);
    if (!IsInteractable()) return;
    pressed_ = true;
    Sink(true, false);  // at once: the finger must feel it go down
}

void PressableButton::OnPointerUp(PointerEventData& e) {
    Button::OnPointerUp(e);
    if (!pressed_) return;
    pressed_ = false;
    Sink(false, true);
}

void PressableButton::SetPressedLook(bool pressed) {
    pressed_ = pressed;
    Sink(pressed, false);
}

void PressableButton::OnDisable() {
    if (pressed_) SetPressedLook(false);
    lookState_ = -1;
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
    if (Ref<UIAnimation> a = UIAnimation::GetAnimation(f, UIAnimation::Type::PositionY)) a->Stop();
    face->anchoredPosition.y = y;
}

void PressableButton::LateUpdate() {
    const int state = !IsInteractable() ? 2 : pressed_ ? 1 : 0;
    if (state == lookState_) return;
    lookState_ = state;
    std::vector<Graphic*> graphics;
    GetObject().GetComponentsInChildren(graphics, true);
    for (Graphic* g : graphics) g->SetTint(state == 2 ? disabledTint : Color::White());
    if (state == 1 && face)
        if (auto* g = face->GetObject().GetComponent<Graphic>()) g->SetTint(pressedTint);
}

}  // namespace Orvane
