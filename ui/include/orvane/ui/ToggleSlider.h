#pragma once
// An on/off switch: a knob that slides across a track. A tap flips it, slides the knob and reports
// the new value; SetToggle sets it from code without reporting.

#include "orvane/core/FreshCopy.h"
#include "orvane/core/UIBaseBehaviour.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

class ToggleSlider : public UIBaseBehaviour, public IPointerClickHandler {
    ORVANE_COMPONENT(ToggleSlider)
public:
    Ref<RectTransform> knob;
    Ref<Graphic> track;  // tinted with onColor or offColor
    Color onColor{0.3f, 0.8f, 0.45f, 1};
    Color offColor{0.45f, 0.47f, 0.55f, 1};
    float knobTravel = 60;  // the knob's x is +travel when on, -travel when off
    float animDuration = 0.15f;
    bool interactable = true;

    // A copy has no listeners.
    FreshCopy<Event<bool>> OnValueChanged;

    void RemapReferences(const CloneMap& m) override {
        m.Remap(knob);
        m.Remap(track);
    }

    bool IsOn() const { return isOn_; }
    // Sets the value (and the knob, at once) without raising OnValueChanged.
    void SetToggle(bool isOn);
    // Flips the value, slides the knob and raises OnValueChanged.
    void Toggle();
    void OnPointerClick(PointerEventData&) override;

private:
    void Place(bool animate);
    bool isOn_ = false;
};

}  // namespace Orvane
