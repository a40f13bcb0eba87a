// The button and the vertical scroll view.

#include <algorithm>
#include <cmath>

#include "orvane/engine/Engine.h"
#include "orvane/engine/Time.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

// ---------------------------------------------------------------- Button

bool Button::IsInteractable() const { return interactable && CombinedGroupState(GetObject()).interactable; }

// A press on a disabled button is not recorded, but the release clears the flag regardless, so
// disabling a button while it is held cannot leave it pressed.
void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) state_->pressed = true;
}
void Button::OnPointerUp(PointerEventData&) { state_->pressed = false; }
void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::LateUpdate() {
    State& s = *state_;
    if (!tint) return;
    // Disabled takes precedence over pressed. The last state is remembered, so the tint is set
    // only on a change.
    int state = !IsInteractable() ? 2 : s.pressed ? 1 : 0;
    if (state == s.tintState) return;
    s.tintState = state;
    if (auto* g = GetComponent<Graphic>())
        g->SetTint(state == 0 ? normalColor : state == 1 ? pressedColor : disabledColor);
}

// ---------------------------------------------------------------- ScrollRect

float ScrollRect::MaxOffset() const {
    if (!content) return 0;
    // Content 900 high in a 600 high viewport can move 300; content that fits cannot move.
    return std::max(0.f, content->GetRect().height - ViewportRect().GetRect().height);
}

// Offset 0 shows the top and MaxOffset the bottom. Being clamped at an edge ends any glide.
// Listeners run only on a real change, after the new position is stored.
void ScrollRect::SetContentY(float y) {
    if (!content) return;
    float clamped = std::clamp(y, 0.f, MaxOffset());
    if (clamped != y) state_->velocity = 0;
    if (clamped == content->anchoredPosition.y) return;
    content->anchoredPosition.y = clamped;
    onValueChanged.Invoke({0, VerticalNormalizedPosition()});
}

float ScrollRect::VerticalNormalizedPosition() const {
    float max = MaxOffset();
    // Content that fits counts as being at the top, which also avoids dividing by zero. With a
    // maximum of 300, an offset of 75 gives 0.75.
    if (!content || max <= 0) return 1;
    return 1 - content->anchoredPosition.y / max;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) { SetContentY((1 - v) * MaxOffset()); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { state_->velocity = 0; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    State& s = *state_;
    if (!content) return;
    s.dragging = true;
    s.velocity = 0;
    ScreenPointToLocalPointInRectangle(ViewportRect(), e.position, s.dragStartLocal);
    s.dragStartContentY = content->anchoredPosition.y;
    s.lastY = s.dragStartContentY;
    s.lastMoveTime = Time::TimeSinceStart();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    State& s = *state_;
    if (!s.dragging || !content) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(ViewportRect(), e.position, local)) return;
    // Measured from the drag's start rather than summed from steps, so a pull past an edge must be
    // undone before the content moves again.
    float y = s.dragStartContentY + (local.y - s.dragStartLocal.y);
    SetContentY(y);
    double now = Time::TimeSinceStart();
    float dt = static_cast<float>(now - s.lastMoveTime);
    // Read after clamping, so the speed reflects how far the content moved, not the pointer.
    float moved = content->anchoredPosition.y - s.lastY;
    if (dt > 0) {
        float v = moved / dt;
        // Averaging with the previous speed evens out jitter: 100 followed by 300 gives 200.
        s.velocity = s.velocity == 0 ? v : s.velocity * 0.5f + v * 0.5f;
    }
    s.lastY = content->anchoredPosition.y;
    s.lastMoveTime = now;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    State& s = *state_;
    s.dragging = false;
    // A pointer held still before release throws nothing.
    if (Time::TimeSinceStart() - s.lastMoveTime > 0.1) s.velocity = 0;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    state_->velocity = 0;
    // A positive wheel delta moves toward the top.
    SetContentY(content->anchoredPosition.y - e.scrollDelta.y * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    State& s = *state_;
    if (s.dragging || !inertia || !content) return;
    float dt = Time::DeltaTime();
    if (std::fabs(s.velocity) < 1 || dt <= 0) {
        s.velocity = 0;
        return;
    }
    // The rate is the share of speed left after one second, whatever the frame rate: 0.25 over
    // half a second leaves 0.5.
    s.velocity *= std::pow(decelerationRate, dt);
    SetContentY(content->anchoredPosition.y + s.velocity * dt);
    // SetContentY zeroes the velocity at an edge. Until then each frame must ask for the next, or
    // the idle loop would pause the glide.
    if (s.velocity != 0) Engine::RequestFrame();
}

}  // namespace Orvane
