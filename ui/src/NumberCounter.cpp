/*
 * Makes a shown integer run up or down to a new value. SetValue records the start and target,
 * Update eases between them frame by frame, and SetValueImmediate ends a run at once. Disabling
 * the object finishes a run, so it never resumes with a stale number.
 */
#include "orvane/ui/NumberCounter.h"

#include <algorithm>
#include <cmath>

#include "orvane/engine/Engine.h"
#include "orvane/engine/Time.h"

namespace Orvane {

void NumberCounter::RemapReferences(const CloneMap& m) {
    m.Remap(text);
    m.Remap(pop);
}

void NumberCounter::SetValue(std::int32_t value) {
    if (value == to_ && !state_->counting) return;
    // Starts from the number on show, so a new target in mid-run continues without a jump.
    state_->from = Shown();
    to_ = value;
    state_->elapsed = 0;
    state_->counting = state_->from != to_ && duration > 0 && GetObject().ActiveInHierarchy();
    if (!state_->counting) SetValueImmediate(value);
}

void NumberCounter::SetValueImmediate(std::int32_t value) {
    state_->from = to_ = value;
    state_->counting = false;
    SetPop(1);
    Show(value);
}

void NumberCounter::Start() { Show(Shown()); }

void NumberCounter::Update() {
    if (!state_->counting) return;
    state_->elapsed += Time::DeltaTime();
    const float t = std::min(1.f, state_->elapsed / duration);
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    // Subtracted as doubles, since two distant 32-bit values could overflow. From 0 to 200, t =
    // 0.5 eases to 0.875 and shows 175.
    const double span = static_cast<double>(to_) - static_cast<double>(state_->from);
    Show(t >= 1 ? to_ : static_cast<std::int32_t>(state_->from + std::lround(span * eased)));
    if (to_ > state_->from) SetPop(1 + popScale * std::sin(3.14159265f * t));
    if (t >= 1) {
        state_->counting = false;
        SetPop(1);
    } else {
        Engine::RequestFrame();  // the eased count may show the same number for a few frames
    }
}

void NumberCounter::OnDisable() {
    if (state_->counting) SetValueImmediate(to_);
}

void NumberCounter::Show(std::int32_t value) {
    state_->shown = value;
    state_->started = true;
    if (text) text->SetText(std::to_string(value));
}

void NumberCounter::SetPop(float scale) {
    if (pop) pop->localScale = {scale, scale, 1};
}

}  // namespace Orvane
