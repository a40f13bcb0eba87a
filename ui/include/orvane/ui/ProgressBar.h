#pragma once
// Sets the width of a bar inside its fill area to a fraction, at once or as a tween.

#include "orvane/engine/Scene.h"

namespace Orvane {

class ProgressBar : public Component {
    ORVANE_COMPONENT(ProgressBar)
public:
    Ref<RectTransform> barFillArea;
    Ref<RectTransform> bar;
    float minSize = 0;
    bool setOnUpdate = false;
    float setProgress = 0;

    void RemapReferences(const CloneMap& m) override {
        m.Remap(barFillArea);
        m.Remap(bar);
    }

    // Applied at the end of this frame; on an inactive bar, on the first frame it is active again.
    void SetProgress(float progress);
    void SetProgressAnimated(float fromProgress, float toProgress, float animDuration, float startDelay);
    // The bar's width for a progress; not clamped.
    float GetBarWidth(float progress) const;

protected:
    void Update() override;

private:
    Routine SetAtEndOfFrame(float progress);
};

}  // namespace Orvane
