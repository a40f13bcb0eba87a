#pragma once
// A modal panel over the current screen, opened by id through the popup manager. Subclasses fill
// themselves in OnShowing and clean up in OnHiding (calling the base step).

#include <functional>
#include <optional>
#include <string>

#include "orvane/core/DataList.h"
#include "orvane/core/UIBaseBehaviour.h"
#include "orvane/engine/AnimationCurve.h"

namespace Orvane {

class UIAnimation;

// The closing callback: whether the popup was cancelled, and its output values (none when absent).
using PopupClosed = std::function<void(bool cancelled, const std::optional<DataList>& outData)>;

class Popup : public UIBaseBehaviour {
    ORVANE_COMPONENT(Popup)
public:
    enum class AnimType { Fade = 0, Zoom = 1 };
    enum class State { Shown = 0, Hidden = 1, Showing = 2, Hidding = 3 };

    // Scene settings.
    bool canAndroidBackClosePopup = true;
    float animDuration = 0.35f;
    AnimType animType = AnimType::Fade;
    AnimationCurve animCurve = AnimationCurve::Overshoot();
    Ref<RectTransform> animContainer;

    void RemapReferences(const CloneMap& m) override { m.Remap(animContainer); }

    bool CanAndroidBackClosePopup() const { return canAndroidBackClosePopup; }
    State GetState() const { return state_; }

    virtual void Initialize();
    bool Show();
    // True when the popup started to show; false (and the callback dropped) when it is busy.
    bool Show(std::optional<DataList> inData, PopupClosed callback);
    void Hide(bool cancelled);
    void Hide(bool cancelled, std::optional<DataList> outData);
    // Closes, not cancelled, with [action] as the output.
    void HideWithAction(const std::string& action);

protected:
    virtual void OnShowing(const std::optional<DataList>& /*inData*/) {}
    // The base step takes the popup off the manager's active list.
    virtual void OnHiding(bool cancelled);

private:
    void FinishShowing(UIAnimation& tween);
    State state_ = State::Shown;
    // The closing callback of the current showing; a copy has none.
    NotCopied<PopupClosed> callback_;
};

}  // namespace Orvane
