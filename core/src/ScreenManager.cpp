#include "orvane/core/ScreenManager.h"

#include "orvane/core/PopupManager.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"

namespace Orvane {

const std::string& ScreenManager::CurrentScreenId() const {
    static const std::string none;
    return currentScreen_ ? currentScreen_->Id() : none;
}

void ScreenManager::Start() {
    backStack_.clear();
    for (Screen* s : screens) {
        if (!s) continue;
        if (!s->GetObject().GetComponent<CanvasGroup>()) s->GetObject().AddComponent<CanvasGroup>();
        s->Initialize();
        s->GetObject().SetActive(true);
        s->Hide(false, true);
    }
    Show(homeScreenId, false, true);
}

void ScreenManager::Update() {
    if (!Keys::BackKeyDown()) return;
    if (PopupManager::Exists() && PopupManager::Instance()->CloseActivePopup()) return;
    if (CurrentScreenId() == homeScreenId) {
        App::Quit(0);
        return;
    }
    Back();
}

Screen* ScreenManager::GetScreenById(const std::string& screenId) const {
    for (Screen* s : screens)
        if (s && s->Id() == screenId) return s;
    Log::Error("ScreenTransitionController", "No Screen exists with the id " + screenId);
    return nullptr;
}

void ScreenManager::Show(const std::string& screenId) {
    if (screenId == CurrentScreenId()) return;
    Show(screenId, false, false);
}

void ScreenManager::Show(const std::string& screenId, bool back, bool immediate) {
    Screen* target = GetScreenById(screenId);
    if (!target) {
        Log::Error("ScreenController", "Could not find screen with the given screenId: " + screenId);
        return;
    }
    if (currentScreen_) {
        // The id is copied: listeners may navigate and change the current screen.
        std::string from = currentScreen_->Id();
        currentScreen_->Hide(back, immediate);
        if (!back) backStack_.push_back(from);
        OnSwitchingScreens.Invoke(from, screenId);
    }
    target->Show(back, immediate);
    currentScreen_ = target;
    OnShowingScreen.Invoke(screenId);
}

void ScreenManager::Back() {
    if (backStack_.empty()) {
        Log::Warning("ScreenController", "There is no screen on the back stack to go back to.");
        return;
    }
    std::string top = backStack_.back();
    backStack_.pop_back();
    Show(top, true, false);
}

void ScreenManager::BackTo(const std::string& screenId) {
    while (!backStack_.empty()) {
        if (backStack_.back() == screenId) {
            Back();
            return;
        }
        backStack_.pop_back();
    }
    Home();
}

void ScreenManager::Home() {
    if (CurrentScreenId() == homeScreenId) return;
    Show(homeScreenId, true, false);
    ClearBackStack();
}

// ---------------------------------------------------------------- back button

ScreenBackButton::~ScreenBackButton() = default;

void ScreenBackButton::Start() {
    if (auto* button = GetObject().GetComponent<Button>()) button->onClick.Add([this] { OnButtonClicked(); });
    CG()->alpha = 0;
    if (ScreenManager* sm = ScreenManager::Instance()) {
        listenedTo_ = sm;
        listener_ = sm->OnSwitchingScreens.Add(
            [this](const std::string& from, const std::string& to) { OnSwitchingScreens(from, to); });
    }
}

void ScreenBackButton::Unlisten() {
    // The manager may be gone already (scene teardown): only a live instance is touched.
    if (listenedTo_ && ScreenManager::Exists() && ScreenManager::Instance() == listenedTo_)
        listenedTo_->OnSwitchingScreens.Remove(listener_);
    listenedTo_ = nullptr;
}

void ScreenBackButton::OnDestroy() { Unlisten(); }

void ScreenBackButton::OnButtonClicked() {
    if (ScreenManager* sm = ScreenManager::Instance()) sm->Back();
}

void ScreenBackButton::OnSwitchingScreens(const std::string& fromScreenId, const std::string& toScreenId) {
    ScreenManager* sm = ScreenManager::Instance();
    if (!sm) return;
    float from, to;
    if (toScreenId == sm->HomeScreenId()) {
        from = 1, to = 0;
    } else if (fromScreenId == sm->HomeScreenId()) {
        from = 0, to = 1;
    } else {
        return;
    }
    UIAnimation* a = UIAnimation::Alpha(*CG(), from, to, fadeDuration);
    a->style = UIAnimation::Style::EaseOut;
    a->startOnFirstFrame = true;
    a->Play();
}

}  // namespace Orvane
