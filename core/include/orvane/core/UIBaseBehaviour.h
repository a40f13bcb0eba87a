#pragma once
// Base of the framework's UI components: lazy access to the object's own rectangle and canvas group.

#include "orvane/engine/Graphic.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class UIBaseBehaviour : public Component {
public:
    // The object's rectangle transform (every object on this canvas has one).
    RectTransform* RectT() { return &GetObject().Transform(); }
    // The object's canvas group, added the first time it is asked for if the object has none.
    CanvasGroup* CG() {
        if (CanvasGroup* cg = cg_->Get()) return cg;
        CanvasGroup* cg = GetObject().GetComponent<CanvasGroup>();
        if (!cg) cg = &GetObject().AddComponent<CanvasGroup>();
        *cg_ = cg;
        return cg;
    }

private:
    // A copy looks its group up again on its own object.
    NotCopied<Ref<CanvasGroup>> cg_;
};

}  // namespace Orvane
