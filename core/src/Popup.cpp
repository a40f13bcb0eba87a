/*
 * Opens and closes popups with tweens and keeps a list of the open ones, newest last. A popup goes
 * from Hidden through Showing to Shown, and through Hidding back to Hidden; the end of a tween
 * completes each half. PopupManager looks popups up by id and lists those that accept Show. Hide
 * takes a popup off that list through OnHiding when the fade begins, not when it ends. Initialize
 * has to run first, which the manager's Awake does for its configured popups.
 */
#include "orvane/core/Popup.h"

#include "orvane/core/PopupManager.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Log.h"

namespace Orvane {

void Popup::Initialize() {
    GetObject().SetActive(false);
    CG()->alpha = 0;
    state_ = State::Hidden;
}

bool Popup::Show() { return Show(std::nullopt, nullptr); }

bool Popup::Show(std::optional<DataList> inData, PopupClosed callback) {
    // A popup that is still fading out refuses too. The new callback is then not stored, and the
    // manager does not list the popup again.
    if (state_ != State::Hidden) return false;
    *callback_ = std::move(callback);
    state_ = State::Showing;
    GetObject().SetActive(true);
    CanvasGroup& cg = *CG();
    if (animType == AnimType::Zoom && animContainer) {
        Ref<UIAnimation> alpha = UIAnimation::Alpha(cg, 0, 1, animDuration);
        alpha->style = UIAnimation::Style::EaseOut;
        alpha->startOnFirstFrame = true;
        alpha->Play();
        Ref<UIAnimation> sx = UIAnimation::ScaleX(*animContainer, 0, 1, animDuration);
        sx->style = UIAnimation::Style::Custom;
        sx->animationCurve = animCurve;
        sx->startOnFirstFrame = true;
        sx->Play();
        Ref<UIAnimation> sy = UIAnimation::ScaleY(*animContainer, 0, 1, animDuration);
        sy->style = UIAnimation::Style::Custom;
        sy->animationCurve = animCurve;
        sy->startOnFirstFrame = true;
        // Both scale tweens share duration and curve, so listening to one is enough.
        FinishShowing(*sy);
        sy->Play();
    } else {
        // A zoom popup without a container falls back to the fade, so that it still ends shown.
        Ref<UIAnimation> alpha = UIAnimation::Alpha(cg, 0, 1, animDuration);
        alpha->style = UIAnimation::Style::Linear;
        alpha->startOnFirstFrame = true;
        FinishShowing(*alpha);
        alpha->Play();
    }
    OnShowing(inData);
    return true;
}

void Popup::FinishShowing(UIAnimation& tween) {
    // The container's tween may outlive this popup: the listener ends with it.
    tween.OnAnimationFinished.AddListener(*this, [this](Object*) {
        // A Hide may have started in the meantime; its state must not be overwritten with Shown.
        if (state_ == State::Showing) state_ = State::Shown;
    });
}

void Popup::Hide(bool cancelled) { Hide(cancelled, std::nullopt); }

void Popup::Hide(bool cancelled, std::optional<DataList> outData) {
    if (state_ == State::Hidden || state_ == State::Hidding) return;
    if (state_ == State::Showing) {
        // The opening tweens would otherwise keep writing alpha and scale during the fade out. The
        // scale tweens sit on the container's object, hence the second call.
        UIAnimation::DestroyAllAnimations(GetObject());
        if (animContainer) UIAnimation::DestroyAllAnimations(animContainer->GetObject());
    }
    // Set before the callback runs, so a Hide from inside it returns at once and the callback runs
    // only once per Show.
    state_ = State::Hidding;
    if (*callback_) {
        // The callback may show another popup; keep ours alive while it runs.
        PopupClosed cb = *callback_;
        cb(cancelled, outData);
    }
    Ref<UIAnimation> alpha = UIAnimation::Alpha(*CG(), 1, 0, animDuration);
    alpha->style = UIAnimation::Style::EaseOut;
    alpha->startOnFirstFrame = true;
    alpha->OnAnimationFinished.AddListener(*this, [this](Object*) {
        if (state_ != State::Hidding) return;
        state_ = State::Hidden;
        GetObject().SetActive(false);
    });
    alpha->Play();
    // Comes after the callback, so during the callback this popup is still in the manager's active
    // list.
    OnHiding(cancelled);
}

void Popup::HideWithAction(const std::string& action) { Hide(false, DataList{DataValue(action)}); }

void Popup::OnHiding(bool) {
    if (PopupManager::Exists()) PopupManager::Instance()->OnPopupHiding(*this);
}

// ---------------------------------------------------------------- manager

void PopupManager::Awake() {
    SingletonComponent<PopupManager>::Awake();
    activePopups_->clear();
    for (auto& info : popupInfos)
        if (info.popup) info.popup->Initialize();
}

// The first match wins if an id occurs twice. An entry whose popup is gone gives null, just like
// an unknown id.
Popup* PopupManager::GetPopupById(const std::string& id) const {
    for (const auto& info : popupInfos)
        if (info.popupId == id) return info.popup.Get();
    return nullptr;
}

void PopupManager::Show(const std::string& id) { Show(id, std::nullopt, nullptr); }
void PopupManager::Show(const std::string& id, std::optional<DataList> inData) { Show(id, std::move(inData), nullptr); }

void PopupManager::Show(const std::string& id, std::optional<DataList> inData, PopupClosed popupClosed) {
    Popup* popup = GetPopupById(id);
    if (!popup) {
        Log::Error("PopupController", "Popup with id " + id + " does not exist");
        return;
    }
    if (popup->Show(std::move(inData), std::move(popupClosed))) activePopups_->push_back(popup);
}

// A popup destroyed without Hide leaves an empty entry, which CloseActivePopup must not
// dereference.
void PopupManager::DropDestroyed() {
    std::erase_if(*activePopups_, [](const Ref<Popup>& p) { return !p; });
}

std::vector<Popup*> PopupManager::ActivePopups() const {
    std::vector<Popup*> out;
    for (const Ref<Popup>& p : *activePopups_)
        if (p) out.push_back(p.Get());
    return out;
}

bool PopupManager::CloseActivePopup() {
    DropDestroyed();
    if (activePopups_->empty()) return false;
    Popup* top = activePopups_->back().Get();
    if (top->CanAndroidBackClosePopup()) top->Hide(true);
    // True means that a popup was open, not that it closed: one that refuses the back button still
    // gives true.
    return true;
}

void PopupManager::OnPopupHiding(Popup& popup) {
    auto& active = *activePopups_;
    // The popup need not be last: if the callback of A shows B, the list is A, B when A is
    // removed, and B stays.
    for (std::size_t i = active.size(); i-- > 0;)
        if (active[i] == &popup) {
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

}  // namespace Orvane
