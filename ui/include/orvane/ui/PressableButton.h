#pragma once
// A button whose face sits on a darker lip and sinks onto it while pressed. The button's own
// object takes the hits (its graphic is the lip); the face is a child holding the label and icon.

#include "orvane/engine/Ui.h"

namespace Orvane {

class PressableButton : public Button {
    ORVANE_COMPONENT(PressableButton)
public:
    Ref<RectTransform> face;
    Ref<Text> label;    // may be none
    Ref<Image> icon;    // may be none
    float faceUpY = 0;  // the face's anchored y at rest
    float travel = 12;  // how far it sinks while pressed
    float releaseDuration = 0.12f;
    Color pressedTint{0.92f, 0.92f, 0.92f, 1};
    Color disabledTint{0.55f, 0.57f, 0.64f, 0.75f};

    PressableButton();
    void RemapReferences(const CloneMap& m) override;

    bool IsPressed() const { return state_->pressed; }
    // Shows the pressed look without a pointer (a style sheet, a tutorial), or lifts the face again.
    void SetPressedLook(bool pressed);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Sink(bool down, bool animate);
    // A copy is at rest.
    struct State {
        bool pressed = false;
        int lookState = -1;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
