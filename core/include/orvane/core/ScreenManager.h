#pragma once
// Shows one screen at a time, keeps the back stack of screens left by forward navigation and
// handles the back key: close the top popup, else go back, else quit on the home screen.

#include <functional>
#include <string>
#include <vector>

#include "orvane/core/FreshCopy.h"
#include "orvane/core/Screen.h"
#include "orvane/core/SingletonComponent.h"

namespace Orvane {

class ScreenManager : public SingletonComponent<ScreenManager> {
    ORVANE_COMPONENT(ScreenManager)
public:
    std::string homeScreenId = "main";
    std::vector<Ref<Screen>> screens;

    // A copy of the manager has no listeners.
    FreshCopy<Event<const std::string&, const std::string&>> OnSwitchingScreens;  // (from, to)
    FreshCopy<Event<const std::string&>> OnShowingScreen;

    void RemapReferences(const CloneMap& m) override {
        for (auto& s : screens) m.Remap(s);
    }

    const std::string& HomeScreenId() const { return homeScreenId; }
    const std::string& CurrentScreenId() const;
    const std::vector<std::string>& BackStack() const { return state_->backStack; }
    Screen* CurrentScreen() const { return state_->currentScreen.Get(); }

    void Show(const std::string& screenId);
    void Back();
    void BackTo(const std::string& screenId);
    void Home();

    // Views drawn above every screen and popup (advertisements) hear the back key first: while the
    // taker returns true it has taken the press, and nothing underneath moves. One for the process,
    // as those views outlive scenes; an empty function takes nothing.
    static void SetBackKeyTaker(std::function<bool()> taker);

protected:
    void Start() override;
    void Update() override;

private:
    void Show(const std::string& screenId, bool back, bool immediate);
    void ClearBackStack() { state_->backStack.clear(); }
    Screen* GetScreenById(const std::string& id) const;

    struct State {
        std::vector<std::string> backStack;
        Ref<Screen> currentScreen;
    };
    NotCopied<State> state_;
};

// Fades a back button in when the player leaves the home screen and out when they return.
class ScreenBackButton : public UIBaseBehaviour {
    ORVANE_COMPONENT(ScreenBackButton)
public:
    float fadeDuration = 0.5f;

    void OnButtonClicked();
    void OnSwitchingScreens(const std::string& fromScreenId, const std::string& toScreenId);

protected:
    void Start() override;
};

}  // namespace Orvane
