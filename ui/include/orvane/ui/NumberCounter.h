#pragma once
// Shows a whole number in a text and counts to a new value instead of jumping (coins, stars).
// While counting up, an optional target swells a little, so a reward is felt as well as read.

#include <cstdint>
#include <string>

#include "orvane/engine/Graphic.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class NumberCounter : public Component {
    ORVANE_COMPONENT(NumberCounter)
public:
    Ref<Text> text;
    Ref<RectTransform> pop;  // scaled up to 1 + popScale while counting up; none: no swell
    float duration = 0.6f;   // seconds from the shown value to the new one
    float popScale = 0.08f;

    NumberCounter() = default;
    void RemapReferences(const CloneMap& m) override;

    // The value counted to.
    std::int32_t Value() const { return to_; }
    // The value the text shows now.
    std::int32_t Shown() const { return state_->started ? state_->shown : to_; }
    bool IsCounting() const { return state_->counting; }
    // Counts from the shown value to this one over `duration`.
    void SetValue(std::int32_t value);
    // Shows the value at once.
    void SetValueImmediate(std::int32_t value);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show(std::int32_t value);
    void SetPop(float scale);
    // The value counted to; a copy shows its original's target without counting.
    std::int32_t to_ = 0;
    struct State {
        std::int32_t from = 0, shown = 0;
        float elapsed = 0;
        bool counting = false;
        bool started = false;  // shown a value since it was made
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
