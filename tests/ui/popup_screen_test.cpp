#include <gtest/gtest.h>

#include <map>

#include "Harness.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/App.h"

namespace Orvane {
namespace {

using Testing::Harness;
using State = Popup::State;

// Records the hooks it sees.
class RecordingPopup : public Popup {
    ORVANE_COMPONENT(RecordingPopup)
public:
    RecordingPopup() = default;
    // Copies only the Popup part: a copy starts with an empty record of its own.
    RecordingPopup(const RecordingPopup& o) : Popup(o) {}
    std::vector<std::string> seen;
    // Empty both before the first show and after a show without data; the "showing" entry in seen
    // tells the two apart.
    std::optional<DataList> lastIn;

protected:
    void OnShowing(const std::optional<DataList>& inData) override {
        lastIn = inData;
        seen.push_back("showing");
    }
    // The entry is written before the base hook runs, so it marks the moment the hook was entered.
    void OnHiding(bool cancelled) override {
        seen.push_back(cancelled ? "hiding cancelled" : "hiding");
        Popup::OnHiding(cancelled);
    }
};

// Counts how often each hook is called. Initialize passes on to Screen, while the show and hide
// hooks only count.
class RecordingScreen : public Screen {
    ORVANE_COMPONENT(RecordingScreen)
public:
    RecordingScreen() = default;
    RecordingScreen(const RecordingScreen& o) : Screen(o) {}
    int initialized = 0, showing = 0, hiding = 0;
    void Initialize() override {
        Screen::Initialize();
        ++initialized;
    }

protected:
    void OnShowing() override { ++showing; }
    void OnHiding() override { ++hiding; }
};

// Holds what a popup's closing callback delivered. The call count lets a test tell a callback that
// never ran from one that ran twice, which the last values alone would not show.
struct Closed {
    int calls = 0;
    bool cancelled = false;
    std::optional<DataList> out;
    // The returned callback writes through this, so the Closed object must stay where it is for as
    // long as the popup may still close.
    PopupClosed Fn() {
        return [this](bool c, const std::optional<DataList>& d) {
            ++calls;
            cancelled = c;
            out = d;
        };
    }
};

// A scene with screens, a screen manager, popups and a popup manager, as the game's first scene has.
class FrameworkScene : public ::testing::Test {
protected:
    // Declared first, so it is created before the other members and destroyed after them. The raw
    // pointers below refer to objects made through it and own nothing.
    Harness h;
    // Keyed by id, so loops over it run in alphabetical order and not in the order the screens
    // were built.
    std::map<std::string, RecordingScreen*> screens;
    ScreenManager* sm = nullptr;
    PopupManager* pm = nullptr;
    RecordingPopup* zoom = nullptr;    // "level_complete"
    RecordingPopup* fade = nullptr;    // "not_enough_coins"
    RecordingPopup* sticky = nullptr;  // "consent": the back key may not close it
    // The zoom popup's panel, kept here as well so a test can still look at its scale after
    // clearing animContainer.
    Object* container = nullptr;
    Object* backButton = nullptr;
    // Pairs of outgoing and incoming id, in the order the switches were announced.
    std::vector<std::pair<std::string, std::string>> switches;
    // Ids in the order they were announced, including the home screen shown at start, which gives
    // no entry in switches.
    std::vector<std::string> shown;

    // Every popup gets a panel as its animContainer, the fading ones too; the type alone decides
    // whether a zoom is wanted.
    RecordingPopup& MakePopup(Object& canvas, const std::string& name, Popup::AnimType type, bool backCloses) {
        Object& o = h.Rect(name, &canvas);
        o.Transform().Stretch();
        RecordingPopup& p = o.AddComponent<RecordingPopup>();
        p.animType = type;
        // Half a second is four frames, which is why tests run Frames(4) to let a show or hide
        // finish.
        p.animDuration = 0.5f;
        p.canAndroidBackClosePopup = backCloses;
        Object& panel = h.Rect("panel", &o, {600, 400});
        panel.AddComponent<Panel>();
        p.animContainer = &panel.Transform();
        return p;
    }

    // The order matters: screens and popups must exist and be entered in the managers' lists
    // before the managers are activated, and the listeners must be attached before the last frame.
    void Build(TransitionInfo::Type kind) {
        h.Frames(1);
        Object& canvas = h.Rect("canvas");
        canvas.Transform().Stretch();
        Object& managers = h.Rect("managers", &canvas);
        managers.SetActive(false);  // scene data first, then the managers wake
        Object& screenRoot = h.Rect("screens", &canvas);
        screenRoot.Transform().Stretch();
        std::vector<Screen*> list;
        for (const char* id : {"main", "bundles", "pack_levels", "game"}) {
            Object& o = h.Rect(std::string("screen_") + id, &screenRoot);
            o.Transform().Stretch();
            o.AddComponent<Panel>();
            RecordingScreen& s = o.AddComponent<RecordingScreen>();
            s.id = id;
            // Both directions get the same kind and length, so an outgoing and an incoming screen
            // move in step.
            for (TransitionInfo* t : {&s.showTransition, &s.hideTransition}) {
                t->animate = true;
                t->animationType = kind;
                t->animationDuration = 0.5f;
            }
            screens[id] = &s;
            list.push_back(&s);
        }
        Object& popups = h.Rect("popups", &canvas);
        popups.Transform().Stretch();
        zoom = &MakePopup(popups, "level_complete", Popup::AnimType::Zoom, true);
        fade = &MakePopup(popups, "not_enough_coins", Popup::AnimType::Fade, true);
        sticky = &MakePopup(popups, "consent", Popup::AnimType::Fade, false);
        // Must come after MakePopup, which sets animContainer.
        container = &zoom->animContainer->GetObject();
        backButton = &h.Rect("back_button", &canvas, {120, 120});
        backButton->Transform().anchoredPosition = {-400, 800};
        backButton->AddComponent<Panel>();
        backButton->AddComponent<Button>();
        backButton->AddComponent<ScreenBackButton>();
        pm = &managers.AddComponent<PopupManager>();
        // The ids repeat the object names, but Show looks a popup up by the id given here.
        pm->popupInfos = {{"level_complete", zoom}, {"not_enough_coins", fade}, {"consent", sticky}};
        sm = &managers.AddComponent<ScreenManager>();
        sm->screens.assign(list.begin(), list.end());
        managers.SetActive(true);
        // Attached before the frame below, because the manager shows its home screen when it
        // starts. Attached any later, shown would lack its first "main".
        sm->OnSwitchingScreens.Add([this](const std::string& a, const std::string& b) { switches.push_back({a, b}); });
        sm->OnShowingScreen.Add([this](const std::string& id) { shown.push_back(id); });
        h.Frames(1);  // starts run
    }
    // The id must be one of the four built above: the map's operator[] adds a null entry for any
    // other, which is then dereferenced.
    CanvasGroup& CG(const std::string& id) { return *screens[id]->GetObject().GetComponent<CanvasGroup>(); }
    // Horizontal offset from the resting place: 0 is in place, and a full width to either side is
    // swiped out.
    float X(const std::string& id) { return screens[id]->Transform().anchoredPosition.x; }
};

// Fade here is the screens' transition; the popups keep the animation types given in Build.
class PopupTest : public FrameworkScene {
protected:
    void SetUp() override { Build(TransitionInfo::Type::Fade); }
};

// No popup has been shown yet, so the hidden state, the inactive object and the zero alpha all
// come from the managers waking in Build.
TEST_F(PopupTest, TheManagerInitializesEveryPopupHidden) {
    for (Popup* p : {static_cast<Popup*>(zoom), static_cast<Popup*>(fade), static_cast<Popup*>(sticky)}) {
        EXPECT_EQ(p->GetState(), State::Hidden);
        EXPECT_FALSE(p->GetObject().ActiveSelf());
        EXPECT_EQ(p->CG()->alpha, 0.f);
    }
    EXPECT_TRUE(pm->ActivePopups().empty());
}

TEST_F(PopupTest, ShowingPassesTheDataAtOnceAndPutsThePopupOnTop) {
    Closed closed;
    // Shown first, so it must end up below: the active list runs from the oldest popup to the
    // newest, and the last entry is the top one.
    pm->Show("not_enough_coins");
    pm->Show("level_complete", DataList{DataValue(3), DataValue("pack_a")}, closed.Fn());
    EXPECT_EQ(zoom->GetState(), State::Showing);
    EXPECT_TRUE(zoom->GetObject().ActiveSelf());
    // No frame has run since Show, so the start values of the animation are applied inside the
    // call. Otherwise the popup could flash at full size for a frame.
    EXPECT_EQ(zoom->CG()->alpha, 0.f);
    EXPECT_EQ(container->Transform().localScale.x, 0.f);
    ASSERT_TRUE(zoom->lastIn.has_value());
    ASSERT_EQ(zoom->lastIn->size(), 2u);
    EXPECT_EQ(*(*zoom->lastIn)[0].Get<int>(), 3);
    // The value went in as a string literal and is read back as std::string.
    EXPECT_EQ(*(*zoom->lastIn)[1].Get<std::string>(), "pack_a");
    EXPECT_EQ(pm->ActivePopups(), (std::vector<Popup*>{fade, zoom}));
    // A popup shown without data gets an empty optional, not an empty list.
    EXPECT_FALSE(fade->lastIn.has_value());
    h.Frames(4);
    EXPECT_EQ(zoom->GetState(), State::Shown);
    EXPECT_EQ(zoom->CG()->alpha, 1.f);
    EXPECT_EQ(container->Transform().localScale.x, 1.f);
    EXPECT_EQ(container->Transform().localScale.y, 1.f);
    EXPECT_EQ(fade->GetState(), State::Shown);
    // Reaching Shown does not trigger the callback; only closing does.
    EXPECT_EQ(closed.calls, 0);
}

// The first Show makes the popup busy, so the second one neither calls OnShowing nor adds a list
// entry, and its callback is not kept for later.
TEST_F(PopupTest, ABusyPopupRefusesToShowAndDropsTheSecondCallback) {
    Closed first, second;
    pm->Show("not_enough_coins", std::nullopt, first.Fn());
    pm->Show("not_enough_coins", std::nullopt, second.Fn());
    EXPECT_EQ(pm->ActivePopups().size(), 1u);
    EXPECT_EQ(fade->seen, std::vector<std::string>{"showing"});
    fade->Hide(false);
    // The callback has already run when Hide returns; no frame is needed.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    // Still fading out: it cannot be reopened until the fade has ended.
    EXPECT_FALSE(fade->Show());
    h.Frames(4);
    EXPECT_EQ(fade->GetState(), State::Hidden);
    EXPECT_FALSE(fade->GetObject().ActiveSelf());
    // Accepted now, since the four frames above finished the half-second fade-out.
    EXPECT_TRUE(fade->Show());
}

TEST_F(PopupTest, AnUnknownIdLogsTheErrorAndDoesNothing) {
    CaptureSink log;
    Closed closed;
    pm->Show("purchase_pack", std::nullopt, closed.Fn());
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"[PopupController] Popup with id purchase_pack does not exist"});
    EXPECT_TRUE(pm->ActivePopups().empty());
    h.Frames(2);
    EXPECT_EQ(closed.calls, 0);
}

TEST_F(PopupTest, HidingDuringTheZoomStopsTheScaleWhereItStandsAndFadesOut) {
    Closed closed;
    pm->Show("level_complete", std::nullopt, closed.Fn());
    h.Frames(2);
    float scale = container->Transform().localScale.x;
    EXPECT_GT(scale, 0.f);
    EXPECT_LT(scale, 1.1f);
    zoom->Hide(true);
    EXPECT_EQ(zoom->GetState(), State::Hidding);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_TRUE(closed.cancelled);
    EXPECT_FALSE(closed.out.has_value());
    EXPECT_EQ(zoom->CG()->alpha, 1.f);        // the fade-out starts from full
    EXPECT_TRUE(pm->ActivePopups().empty());  // off the list when the hide starts
    EXPECT_EQ(zoom->seen, (std::vector<std::string>{"showing", "hiding cancelled"}));
    h.Frames(4);
    EXPECT_EQ(container->Transform().localScale.x, scale);
    EXPECT_EQ(container->Transform().localScale.y, scale);
    EXPECT_EQ(zoom->GetState(), State::Hidden);
    EXPECT_FALSE(zoom->GetObject().ActiveSelf());
    EXPECT_EQ(zoom->CG()->alpha, 0.f);
    zoom->Hide(true);
    EXPECT_EQ(closed.calls, 1);
}

TEST_F(PopupTest, TheClosingCallbackRunsBeforeTheRestOfTheHide) {
    std::vector<std::string> atCallback;
    float alphaAtCallback = -1;
    pm->Show("not_enough_coins", std::nullopt, [&](bool, const std::optional<DataList>&) {
        atCallback = fade->seen;
        alphaAtCallback = fade->CG()->alpha;
        EXPECT_EQ(fade->GetState(), State::Hidding);
        EXPECT_EQ(pm->ActivePopups(), std::vector<Popup*>{fade});
    });
    h.Frames(2);  // half way through the fade-in
    fade->Hide(true);
    EXPECT_EQ(atCallback, std::vector<std::string>{"showing"});  // OnHiding had not run yet
    EXPECT_FLOAT_EQ(alphaAtCallback, 0.5f);                      // nor had the fade-out started
    EXPECT_EQ(fade->CG()->alpha, 1.f);
}

TEST_F(PopupTest, AZoomPopupWithoutAContainerFadesInsteadAndEndsShown) {
    zoom->animContainer = nullptr;
    pm->Show("level_complete");
    EXPECT_EQ(zoom->CG()->alpha, 0.f);
    // The fixture still knows the panel even though the popup no longer does, so it can check that
    // no scale tween was put on it.
    EXPECT_TRUE(UIAnimation::GetAnimation(*container, UIAnimation::Type::ScaleX) == nullptr);
    h.Frames(2);
    EXPECT_FLOAT_EQ(zoom->CG()->alpha, 0.5f);  // linear, as the fade
    h.Frames(2);
    EXPECT_EQ(zoom->GetState(), State::Shown);
    EXPECT_EQ(container->Transform().localScale.x, 1.f);
}

TEST_F(PopupTest, HideWithActionReportsTheActionNotCancelledAndOnlyOnce) {
    Closed closed;
    pm->Show("level_complete", std::nullopt, closed.Fn());
    h.Frames(4);
    zoom->HideWithAction("next_level");
    // The popup is already hiding, so this second action is ignored and "next_level" remains the
    // answer.
    zoom->HideWithAction("back_to_level_list");
    EXPECT_EQ(closed.calls, 1);
    EXPECT_FALSE(closed.cancelled);
    ASSERT_TRUE(closed.out.has_value());
    // The action travels as the single string in the closing data, the way a popup's other results
    // do.
    ASSERT_EQ(closed.out->size(), 1u);
    EXPECT_EQ(*(*closed.out)[0].Get<std::string>(), "next_level");
}

// Three layers, three key presses: the top popup, the popup below it, then the screen. Each press
// is handled in the frame that follows it.
TEST_F(PopupTest, TheBackKeyClosesTheTopPopupOnlyAndNeverTheScreen) {
    sm->Show("bundles");
    h.Frames(4);
    pm->Show("not_enough_coins");
    pm->Show("level_complete");
    h.Frames(4);
    h.E().PressBackKey();
    h.Frames(1);
    // One frame after the press the half-second fade-out is still running, hence Hidding and not
    // Hidden.
    EXPECT_EQ(zoom->GetState(), State::Hidding);
    EXPECT_EQ(fade->GetState(), State::Shown);
    EXPECT_EQ(sm->CurrentScreenId(), "bundles");
    h.E().PressBackKey();
    h.Frames(1);
    EXPECT_EQ(fade->GetState(), State::Hidding);
    EXPECT_EQ(sm->CurrentScreenId(), "bundles");
    // Both popups are still fading out, but they left the active list when their hides began, so
    // this press reaches the screen manager.
    h.E().PressBackKey();
    h.Frames(1);
    EXPECT_EQ(sm->CurrentScreenId(), "main");
}

TEST_F(PopupTest, APopupThatRefusesTheBackKeyStaysAndTheScreenStaysToo) {
    CaptureSink log;
    sm->Show("bundles");
    Closed closed;
    pm->Show("consent", std::nullopt, closed.Fn());
    h.Frames(4);
    // Repeated presses must not wear the popup down or pile up into a later step back.
    for (int i = 0; i < 3; ++i) {
        h.E().PressBackKey();
        // Frames returns false once the app has been asked to quit, so true means it keeps
        // running.
        EXPECT_TRUE(h.Frames(1));
    }
    EXPECT_EQ(sticky->GetState(), State::Shown);
    EXPECT_EQ(closed.calls, 0);
    EXPECT_EQ(sm->CurrentScreenId(), "bundles");
    EXPECT_EQ(sm->BackStack(), std::vector<std::string>{"main"});
    // Only the back key is held up by the popup: a direct call to the manager still switches
    // screens.
    sm->Back();
    h.Frames(4);
    // On the home screen too: the open popup keeps the app from quitting.
    h.E().PressBackKey();
    EXPECT_TRUE(h.Frames(1));
    EXPECT_FALSE(App::QuitRequested());
}

// The destroyed popup never went through Hide, so its entry has to leave the active list another
// way; were it to stay, the next press would be spent on an object that is gone.
TEST_F(PopupTest, APopupDestroyedWhileOpenLeavesTheStackAndTheBackKeyClosesTheOneBelow) {
    pm->Show("not_enough_coins");
    pm->Show("level_complete");
    h.Frames(4);
    zoom->GetObject().Destroy();
    h.Frames(1);  // freed
    EXPECT_EQ(pm->ActivePopups(), std::vector<Popup*>{fade});
    h.E().PressBackKey();
    h.Frames(1);
    EXPECT_EQ(fade->GetState(), State::Hidding);
    EXPECT_TRUE(pm->ActivePopups().empty());
}

// ---------------------------------------------------------------- screens

class ScreenTest : public FrameworkScene {
protected:
    void SetUp() override { Build(TransitionInfo::Type::Fade); }
};

TEST_F(ScreenTest, StartHidesEveryScreenAndShowsHomeAtOnce) {
    EXPECT_EQ(sm->CurrentScreenId(), "main");
    EXPECT_TRUE(sm->BackStack().empty());
    // The first show has no outgoing screen, so it is announced as shown but not as a switch.
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(shown, std::vector<std::string>{"main"});
    for (auto& [id, s] : screens) {
        EXPECT_EQ(s->initialized, 1) << id;
        // Home is hidden along with the rest and then shown, so its count is 1 as well.
        EXPECT_EQ(s->hiding, 1) << id;
        // Hidden screens stay active. What hides them is the canvas group, through its alpha and
        // its two input flags, as checked below.
        EXPECT_TRUE(s->GetObject().ActiveSelf());
    }
    EXPECT_EQ(screens["main"]->showing, 1);
    h.Frames(1);  // the zero-length transitions end
    EXPECT_EQ(CG("main").alpha, 1.f);
    EXPECT_TRUE(CG("main").interactable);
    for (const char* id : {"bundles", "pack_levels", "game"}) {
        EXPECT_EQ(CG(id).alpha, 0.f) << id;
        EXPECT_FALSE(CG(id).interactable) << id;
        EXPECT_FALSE(CG(id).blocksRaycasts) << id;
    }
}

TEST_F(ScreenTest, ShowingTheCurrentScreenDoesNothingAndAnUnknownIdLogsTwoLines) {
    CaptureSink log;
    sm->Show("main");
    // Still the one show from the start.
    EXPECT_EQ(screens["main"]->showing, 1);
    sm->Show("shop");
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"[ScreenTransitionController] No Screen exists with the id shop",
                                        "[ScreenController] Could not find screen with the given screenId: shop"}));
    EXPECT_EQ(sm->CurrentScreenId(), "main");
    // A failed Show must leave the current screen and the stack as they were, or a later Back
    // would lead somewhere wrong.
    EXPECT_TRUE(sm->BackStack().empty());
    EXPECT_TRUE(switches.empty());
}

TEST_F(ScreenTest, BackToWalksTheStackDownToTheNearestMatch) {
    sm->Show("bundles");
    sm->Show("pack_levels");
    sm->Show("game");
    // The stack holds only the screens behind the current one, oldest first; "game" is current and
    // so not on it.
    EXPECT_EQ(sm->BackStack(), (std::vector<std::string>{"main", "bundles", "pack_levels"}));
    // Takes "pack_levels" off, then "bundles", which becomes current. That leaves "main" alone on
    // the stack, and one switch from "game" straight to "bundles" is announced.
    sm->BackTo("bundles");
    EXPECT_EQ(sm->CurrentScreenId(), "bundles");
    EXPECT_EQ(sm->BackStack(), std::vector<std::string>{"main"});
    EXPECT_EQ(switches.back(), (std::pair<std::string, std::string>{"game", "bundles"}));
    // This one show is from the way forward.
    EXPECT_EQ(screens["pack_levels"]->showing, 1);  // passed over, not shown
    h.Frames(4);
    EXPECT_EQ(CG("bundles").alpha, 1.f);
    EXPECT_EQ(CG("game").alpha, 0.f);
}

TEST_F(ScreenTest, BackToAnIdNotOnTheStackGoesHome) {
    sm->Show("bundles");
    sm->Show("game");
    sm->BackTo("shop");
    EXPECT_EQ(sm->CurrentScreenId(), "main");
    EXPECT_TRUE(sm->BackStack().empty());
    // Compared with the count taken here, so the check holds however many shows it took to get
    // home.
    int homeShows = screens["main"]->showing;
    sm->BackTo("shop");  // already home: nothing is shown
    EXPECT_EQ(screens["main"]->showing, homeShows);
    EXPECT_TRUE(sm->BackStack().empty());
}

TEST_F(ScreenTest, HomeEmptiesTheStack) {
    sm->Show("bundles");
    sm->Show("pack_levels");
    sm->Home();
    EXPECT_EQ(sm->CurrentScreenId(), "main");
    EXPECT_TRUE(sm->BackStack().empty());
    // One direct switch, without stopping at "bundles" on the way.
    EXPECT_EQ(switches.back(), (std::pair<std::string, std::string>{"pack_levels", "main"}));
}

// A listener may read the back stack, but must not expect the incoming screen to have been shown
// yet.
TEST_F(ScreenTest, SwitchListenersSeeTheStackAfterTheOutgoingScreenHid) {
    std::vector<std::string> seen;
    sm->OnSwitchingScreens.Add([&](const std::string& from, const std::string& to) {
        std::string stack;
        // Each id is followed by a space, which is why the expected text reads "[main ]".
        for (const auto& id : sm->BackStack()) stack += id + " ";
        seen.push_back(to + ": [" + stack + "] " + from + " hid " + std::to_string(screens[from]->hiding) + " times, " +
                       to + " shown " + std::to_string(screens[to]->showing) + " times");
    });
    sm->Show("bundles");
    sm->Back();
    // The outgoing screen has hidden and the stack is updated; the incoming one shows after the call.
    EXPECT_EQ(seen, (std::vector<std::string>{"bundles: [main ] main hid 2 times, bundles shown 0 times",
                                              "main: [] bundles hid 2 times, main shown 1 times"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"main", "bundles", "main"}));
}

TEST_F(ScreenTest, PlainTransitionsSwitchAtOnceAndEveryTransitionIsAnnounced) {
    std::map<std::string, int> announced;
    for (auto& [id, s] : screens) {
        s->showTransition.animate = s->hideTransition.animate = false;
        s->showTransition.onTransition.Add([&announced, name = id] { ++announced[name + " show"]; });
        s->hideTransition.onTransition.Add([&announced, name = id] { ++announced[name + " hide"]; });
    }
    sm->Show("bundles");
    EXPECT_EQ(CG("bundles").alpha, 1.f);
    EXPECT_TRUE(CG("bundles").blocksRaycasts);
    EXPECT_EQ(CG("main").alpha, 0.f);
    EXPECT_FALSE(CG("main").interactable);
    EXPECT_TRUE(screens["main"]->GetObject().GetComponents<UIAnimation>().empty());
    sm->Back();
    EXPECT_EQ(CG("main").alpha, 1.f);
    EXPECT_EQ(announced, (std::map<std::string, int>{
                             {"bundles hide", 1}, {"bundles show", 1}, {"main hide", 1}, {"main show", 1}}));
}

TEST_F(ScreenTest, TheBackKeyGoesBackThenQuitsOnTheHomeScreen) {
    sm->Show("bundles");
    h.E().PressBackKey();
    EXPECT_TRUE(h.Frames(1));
    EXPECT_EQ(sm->CurrentScreenId(), "main");
    h.E().PressBackKey();
    EXPECT_FALSE(h.Frames(1));
    EXPECT_TRUE(App::QuitRequested());
    EXPECT_EQ(App::ExitCode(), 0);
    // The quit request belongs to the app, not to this scene, and would otherwise still stand for
    // the tests that follow in the same process.
    App::ResetQuit();
}

// Neither way out applies: the current screen is not home, so the app does not quit, and with an
// empty stack there is nowhere to go back to.
TEST_F(ScreenTest, TheBackKeyWithAnEmptyStackAwayFromHomeWarnsAndStays) {
    CaptureSink log;
    sm->homeScreenId = "bundles";  // main is current but no longer home, and nothing is on the stack
    h.E().PressBackKey();
    EXPECT_TRUE(h.Frames(1));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[ScreenController] There is no screen on the back stack to go back to."});
    EXPECT_EQ(sm->CurrentScreenId(), "main");
}

TEST_F(ScreenTest, TheBackButtonFadesInAwayFromHomeAndOutAtHome) {
    CanvasGroup& cg = *backButton->GetComponent<CanvasGroup>();
    EXPECT_EQ(cg.alpha, 0.f);
    sm->Show("bundles");
    // Unlike a screen's start values, nothing changes here until frames run.
    EXPECT_EQ(cg.alpha, 0.f);
    h.Frames(2);
    EXPECT_GT(cg.alpha, 0.5f);  // EaseOut is past half at half time
    EXPECT_LT(cg.alpha, 1.f);
    h.Frames(2);
    EXPECT_EQ(cg.alpha, 1.f);
    sm->Show("pack_levels");
    h.Frames(4);
    // Going from one screen away from home to another leaves the button fully visible.
    EXPECT_EQ(cg.alpha, 1.f);
    h.Tap(*backButton);  // the button goes back one screen
    EXPECT_EQ(sm->CurrentScreenId(), "bundles");
    // "bundles" is not home either, so the tap itself does not start a fade-out.
    EXPECT_EQ(cg.alpha, 1.f);
    sm->Back();
    h.Frames(4);
    EXPECT_EQ(cg.alpha, 0.f);
    EXPECT_TRUE(cg.interactable);  // only the alpha changes
}

TEST_F(ScreenTest, AScreenSwitchAfterTheBackButtonIsGoneReachesNothing) {
    backButton->Destroy();
    h.Frames(1);  // freed; its listener on the manager stays behind until dropped
    sm->Show("bundles");
    h.Frames(4);
    sm->Back();
    h.Frames(4);
    EXPECT_EQ(sm->CurrentScreenId(), "main");
    // Both switches still reached the fixture's own listener, so a dead listener does not cut off
    // the others.
    EXPECT_EQ(switches.size(), 2u);
}

class SwipeTest : public FrameworkScene {
protected:
    void SetUp() override { Build(TransitionInfo::Type::Swipe); }
};

TEST_F(SwipeTest, ForwardEntersFromTheRightBackwardFromTheLeft) {
    const float w = screens["main"]->Transform().GetRect().width;
    // Asserted first, since every position below is worked out from this width.
    ASSERT_EQ(w, 1080.f);
    sm->Show("bundles");
    EXPECT_EQ(X("bundles"), w);  // the start is applied before the first frame
    EXPECT_EQ(X("main"), 0.f);
    h.Frames(2);
    // Half the time gives half the way: "bundles" is at 540 and "main" at -540, so the two screens
    // stay edge to edge.
    EXPECT_FLOAT_EQ(X("bundles"), w / 2);
    EXPECT_FLOAT_EQ(X("main"), -w / 2);
    h.Frames(2);
    EXPECT_EQ(X("bundles"), 0.f);
    EXPECT_EQ(X("main"), -w);
    EXPECT_EQ(CG("main").alpha, 0.f);  // the hidden screen ends transparent and closed to input
    EXPECT_FALSE(CG("main").blocksRaycasts);
    EXPECT_EQ(CG("bundles").alpha, 1.f);

    sm->Back();
    // Backward mirrors the way in: "main" comes from the left, where its hide left it, and
    // "bundles" leaves to the right.
    EXPECT_EQ(X("main"), -w);
    EXPECT_EQ(X("bundles"), 0.f);
    h.Frames(2);
    EXPECT_FLOAT_EQ(X("main"), -w / 2);
    EXPECT_FLOAT_EQ(X("bundles"), w / 2);
    h.Frames(2);
    EXPECT_EQ(X("main"), 0.f);
    EXPECT_EQ(X("bundles"), w);
    EXPECT_EQ(CG("main").alpha, 1.f);
    EXPECT_TRUE(CG("main").interactable);
}

TEST_F(SwipeTest, GoingHomeOrMissingOnBackToSwipesBackward) {
    const float w = screens["main"]->Transform().GetRect().width;
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so the cases fit in a
        // simple table.
        void (*go)(ScreenManager&);
    } cases[] = {
        {"Home", [](ScreenManager& m) { m.Home(); }},
        {"BackTo a missing id", [](ScreenManager& m) { m.BackTo("shop"); }},
    };
    for (const auto& c : cases) {
        // Each case ends at home with an empty stack, so the next one starts from the same state.
        // At the call the stack is "main", "bundles" and the current screen is "game".
        sm->Show("bundles");
        sm->Show("game");
        h.Frames(4);
        c.go(*sm);
        // Checked before any frame runs: the direction shows in the start position that the call
        // applies.
        EXPECT_EQ(X("main"), -w) << c.name;  // enters from the left
        h.Frames(4);
        EXPECT_EQ(X("main"), 0.f) << c.name;
        EXPECT_EQ(X("game"), w) << c.name;  // left to the right
        EXPECT_TRUE(sm->BackStack().empty()) << c.name;
    }
}

// A finished hide leaves its screen transparent and closed to input. If the end step of the
// interrupted hide still ran, "main" would be current and in place, yet invisible.
TEST_F(SwipeTest, AScreenShownAgainMidHideStaysVisible) {
    sm->Show("bundles");
    h.Frames(1);
    sm->Back();  // main's swipe tween is reused while its hide is still running
    h.Frames(4);
    EXPECT_EQ(sm->CurrentScreenId(), "main");
    EXPECT_EQ(X("main"), 0.f);
    EXPECT_EQ(CG("main").alpha, 1.f);
    EXPECT_TRUE(CG("main").blocksRaycasts);
    EXPECT_EQ(CG("bundles").alpha, 0.f);
}

}  // namespace
}  // namespace Orvane

namespace Orvane {
namespace {

TEST(ScreenHook, RunsOnEveryShowAndHideBeforeTheScreensOwnStep) {
    Harness h;
    h.Frames(1);
    std::vector<std::string> calls;
    // The hook is shared by all screens and refers to locals of this test, so it has to be removed
    // before they go.
    int id = Screen::ScreenHook().Add([&](Screen& s, bool show) {
        auto* r = dynamic_cast<RecordingScreen*>(&s);
        // A counter that is already above zero means the screen's own step ran before the hook,
        // and adds " late". This works only for the first show and the first hide of a screen,
        // which is why each is called once below.
        calls.push_back(s.Id() + (show ? " show" : " hide") + (r && (show ? r->showing : r->hiding) ? " late" : ""));
    });
    Object& a = h.Rect("a");
    RecordingScreen& sa = a.AddComponent<RecordingScreen>();
    sa.id = "a";
    sa.Show(false, true);
    sa.Hide(true, false);
    Screen::ScreenHook().Remove(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"a show", "a hide"}));
}

}  // namespace
}  // namespace Orvane
