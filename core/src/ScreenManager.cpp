/*
 * Moves between screens by id and keeps a stack of the ids left behind, so that the back key and
 * the back button can retrace the path. Forward and backward moves both end in the three-argument
 * Show, which hides the current screen, switches to the target and tells listeners before and
 * after. Start prepares the listed screens and opens the home one. ScreenBackButton listens to
 * those switches to fade itself in and out.
 */
#include "orvane/core/ScreenManager.h"

#include "orvane/core/PopupManager.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"

namespace Orvane {

// Returns a reference, so the case without a current screen needs a static empty string that
// outlives the call.
const std::string& ScreenManager::CurrentScreenId() const {
    static const std::string none;
    Screen* current = state_->currentScreen.Get();
    return current ? current->Id() : none;
}

void ScreenManager::Start() {
    state_->backStack.clear();
    for (const Ref<Screen>& s : screens) {
        if (!s) continue;
        if (!s->GetObject().GetComponent<CanvasGroup>()) s->GetObject().AddComponent<CanvasGroup>();
        s->Initialize();
        s->GetObject().SetActive(true);
        s->Hide(false, true);
    }
    Show(homeScreenId, false, true);
}

namespace {
std::function<bool()>& BackKeyTaker() {
    static std::function<bool()> taker;
    return taker;
}
}  // namespace

void ScreenManager::SetBackKeyTaker(std::function<bool()> taker) { BackKeyTaker() = std::move(taker); }

void ScreenManager::Update() {
    if (!Keys::BackKeyDown()) return;
    // Calling an empty std::function throws, so it is tested first. The order decides who consumes
    // the key: the taker, then a popup that closes, and only then the screens.
    if (const std::function<bool()>& taker = BackKeyTaker(); taker && taker()) return;
    if (PopupManager::Exists() && PopupManager::Instance()->CloseActivePopup()) return;
    if (CurrentScreenId() == homeScreenId) {
        App::Quit(0);
        return;
    }
    Back();
}

Screen* ScreenManager::GetScreenById(const std::string& screenId) const {
    for (const Ref<Screen>& s : screens)
        if (s && s->Id() == screenId) return s.Get();
    Log::Error("ScreenTransitionController", "No Screen exists with the id " + screenId);
    return nullptr;
}

void ScreenManager::Show(const std::string& screenId) {
    if (screenId == CurrentScreenId()) return;
    Show(screenId, false, false);
}

// The target is looked up before anything is hidden, so an unknown id leaves the current screen
// and the stack untouched. With back set, the screen being left is not pushed, or the next Back
// would return to it.
void ScreenManager::Show(const std::string& screenId, bool back, bool immediate) {
    Screen* target = GetScreenById(screenId);
    if (!target) {
        Log::Error("ScreenController", "Could not find screen with the given screenId: " + screenId);
        return;
    }
    if (Screen* current = state_->currentScreen.Get()) {
        // The id is copied: listeners may navigate and change the current screen.
        std::string from = current->Id();
        current->Hide(back, immediate);
        if (!back) state_->backStack.push_back(from);
        // CurrentScreenId() still gives the old id to these listeners; OnShowingScreen fires after
        // the change.
        OnSwitchingScreens.Invoke(from, screenId);
    }
    target->Show(back, immediate);
    state_->currentScreen = target;
    OnShowingScreen.Invoke(screenId);
}

void ScreenManager::Back() {
    auto& backStack = state_->backStack;
    if (backStack.empty()) {
        Log::Warning("ScreenController", "There is no screen on the back stack to go back to.");
        return;
    }
    std::string top = backStack.back();
    backStack.pop_back();
    Show(top, true, false);
}

// Drops entries above the wanted id, then lets Back pop and show it. With the stack home, packs,
// levels, BackTo("packs") drops levels, shows packs and leaves home. An id that is not on the
// stack empties it and leads home.
void ScreenManager::BackTo(const std::string& screenId) {
    auto& backStack = state_->backStack;
    while (!backStack.empty()) {
        if (backStack.back() == screenId) {
            Back();
            return;
        }
        backStack.pop_back();
    }
    Home();
}

void ScreenManager::Home() {
    if (CurrentScreenId() == homeScreenId) return;
    Show(homeScreenId, true, false);
    ClearBackStack();
}

// ---------------------------------------------------------------- back button

void ScreenBackButton::Start() {
    // Both listeners end with this button.
    if (auto* button = GetObject().GetComponent<Button>())
        button->onClick.AddListener(*this, [this] { OnButtonClicked(); });
    CG()->alpha = 0;
    if (ScreenManager* sm = ScreenManager::Instance())
        sm->OnSwitchingScreens.AddListener(
            *this, [this](const std::string& from, const std::string& to) { OnSwitchingScreens(from, to); });
}

void ScreenBackButton::OnButtonClicked() {
    if (ScreenManager* sm = ScreenManager::Instance()) sm->Back();
}

// Leaving home fades alpha from 0 to 1 and returning fades it from 1 to 0. A switch between two
// other screens changes nothing, as the button is already showing.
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
    Ref<UIAnimation> a = UIAnimation::Alpha(*CG(), from, to, fadeDuration);
    a->style = UIAnimation::Style::EaseOut;
    a->startOnFirstFrame = true;
    a->Play();
}

}  // namespace Orvane
