#pragma once
// Shows one screen at a time, keeps the back stack of screens left by forward navigation and
// handles the back key: close the top popup, else go back, else quit on the home screen.

#include <string>
#include <vector>

#include "orvane/core/Screen.h"
#include "orvane/core/SingletonComponent.h"

namespace Orvane {

class ScreenManager : public SingletonComponent<ScreenManager> {
    ORVANE_COMPONENT(ScreenManager)
public:
    std::string homeScreenId = "main";
    std::vector<Screen*> screens;

    Event<const std::string&, const std::string&> OnSwitchingScreens;  // (from, to)
    Event<const std::string&> OnShowingScreen;

    ScreenManager() = default;
    ScreenManager(const ScreenManager& o)
        : SingletonComponent<ScreenManager>(o), homeScreenId(o.homeScreenId), screens(o.screens) {}
    void RemapReferences(const CloneMap& m) override {
        for (auto*& s : screens) m.Remap(s);
    }

    const std::string& HomeScreenId() const { return homeScreenId; }
    const std::string& CurrentScreenId() const;
    const std::vector<std::string>& BackStack() const { return backStack_; }
    Screen* CurrentScreen() const { return currentScreen_; }

    void Show(const std::string& screenId);
    void Back();
    void BackTo(const std::string& screenId);
    void Home();

protected:
    void Start() override;
    void Update() override;

private:
    void Show(const std::string& screenId, bool back, bool immediate);
    void ClearBackStack() { backStack_.clear(); }
    Screen* GetScreenById(const std::string& id) const;

    std::vector<std::string> backStack_;
    Screen* currentScreen_ = nullptr;
};

// Fades a back button in when the player leaves the home screen and out when they return.
class ScreenBackButton : public UIBaseBehaviour {
    ORVANE_COMPONENT(ScreenBackButton)
public:
    float fadeDuration = 0.5f;

    ScreenBackButton() = default;
    ScreenBackButton(const ScreenBackButton& o) : UIBaseBehaviour(o), fadeDuration(o.fadeDuration) {}
    ~ScreenBackButton() override;

    void OnButtonClicked();
    void OnSwitchingScreens(const std::string& fromScreenId, const std::string& toScreenId);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Unlisten();
    ScreenManager* listenedTo_ = nullptr;
    int listener_ = 0;
};

}  // namespace Orvane
