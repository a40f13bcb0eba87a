#pragma once
// Base of the framework's UI components: lazy access to the object's own rectangle and canvas group.

#include "orvane/engine/Graphic.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class UIBaseBehaviour : public Component {
public:
    UIBaseBehaviour() = default;
    // A copy looks its targets up again on its own object.
    UIBaseBehaviour(const UIBaseBehaviour& o) : Component(o) {}

    // The object's rectangle transform (every object on this canvas has one).
    RectTransform* RectT() {
        if (!rectT_) rectT_ = &GetObject().Transform();
        return rectT_;
    }
    // The object's canvas group, added the first time it is asked for if the object has none.
    CanvasGroup* CG() {
        if (!cg_ || cg_->IsDestroyed()) {
            cg_ = GetObject().GetComponent<CanvasGroup>();
            if (!cg_) cg_ = &GetObject().AddComponent<CanvasGroup>();
        }
        return cg_;
    }

private:
    RectTransform* rectT_ = nullptr;
    CanvasGroup* cg_ = nullptr;
};

}  // namespace Orvane
