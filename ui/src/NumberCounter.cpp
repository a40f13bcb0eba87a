#include "orvane/ui/NumberCounter.h"

#include <algorithm>
#include <cmath>

#include "orvane/engine/Time.h"

namespace Orvane {

NumberCounter::NumberCounter(const NumberCounter& o)
    : Component(o), text(o.text), pop(o.pop), duration(o.duration), popScale(o.popScale), from_(o.to_), to_(o.to_), shown_(o.to_) {}

void NumberCounter::RemapReferences(const CloneMap& m) {
    m.Remap(text);
    m.Remap(pop);
}

void NumberCounter::SetValue(std::int32_t value) {
    if (value == to_ && !counting_) return;
    from_ = shown_;
    to_ = value;
    elapsed_ = 0;
    counting_ = from_ != to_ && duration > 0 && GetObject().ActiveInHierarchy();
    if (!counting_) SetValueImmediate(value);
}

void NumberCounter::SetValueImmediate(std::int32_t value) {
    from_ = to_ = value;
    counting_ = false;
    SetPop(1);
    Show(value);
}

void NumberCounter::Start() { Show(shown_); }

void NumberCounter::Update() {
    if (!counting_) return;
    elapsed_ += Time::DeltaTime();
    const float t = std::min(1.f, elapsed_ / duration);
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    const double span = static_cast<double>(to_) - static_cast<double>(from_);
    Show(t >= 1 ? to_ : static_cast<std::int32_t>(from_ + std::lround(span * eased)));
    if (to_ > from_) SetPop(1 + popScale * std::sin(3.14159265f * t));
    if (t >= 1) {
        counting_ = false;
        SetPop(1);
    }
}

void NumberCounter::OnDisable() {
    if (counting_) SetValueImmediate(to_);
}

void NumberCounter::Show(std::int32_t value) {
    shown_ = value;
    if (text) text->SetText(std::to_string(value));
}

void NumberCounter::SetPop(float scale) {
    if (pop) pop->localScale = {scale, scale, 1};
}

}  // namespace Orvane
