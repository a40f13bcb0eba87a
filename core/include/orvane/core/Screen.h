#pragma once
// A full-screen page shown by the screen manager, with its show and hide transitions.

#include <string>

#include "orvane/core/SafeAreaPanel.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/engine/AnimationCurve.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

struct TransitionInfo {
    enum class Type { Fade = 0, Swipe = 1 };
    using OnTransitionEvent = Event<>;

    bool animate = false;
    Type animationType = Type::Fade;
    float animationDuration = 0;
    UIAnimation::Style animationStyle = UIAnimation::Style::Linear;
    AnimationCurve animationCurve;
    // Raised every time the transition runs.
    OnTransitionEvent onTransition;
};

class Screen : public SafeAreaPanel {
    ORVANE_COMPONENT(Screen)
public:
    std::string id;
    TransitionInfo showTransition;
    TransitionInfo hideTransition;

    const std::string& Id() const { return id; }

    virtual void Initialize() {}
    virtual void Show(bool back, bool immediate);
    virtual void Hide(bool back, bool immediate);

    // Runs on every show and hide, after the transition started and before OnShowing or OnHiding
    // (the ads side attaches here); the flag tells a show from a hide.
    static Event<Screen&, bool>& ScreenHook();

protected:
    virtual void OnShowing() {}
    virtual void OnHiding() {}

private:
    void Transition(TransitionInfo& info, bool back, bool immediate, bool show);
    void SetVisibility(bool visible);
};

}  // namespace Orvane
