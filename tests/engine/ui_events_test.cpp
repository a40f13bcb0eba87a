// The pointer event system and buttons, driven by injected pointer events through real frames.

#include <gtest/gtest.h>

#include "orvane/engine/Ui.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

using ::testing::ElementsAre;

// With a 1080 x 1920 screen at scale 1, a root panel added without an offset is centred here, so a
// press at this point lands on it.
constexpr Vector2 kCentre{540, 960};

// Takes every pointer event and journals it as "name.Event".
class Catcher : public Component,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public IInitializePotentialDragHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
    ORVANE_COMPONENT(Catcher)
public:
    // Set by the fixture's Handler. While it is null, events are still handled but nothing is
    // recorded.
    Journal* j = nullptr;
    bool drags = true;
    // Movement carried by the latest drag event. The journal holds names only, so the amount has
    // to be kept apart.
    Vector2 lastDelta;
    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Note("InitDrag", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override {
        lastDelta = e.delta;
        Note("Drag", e);
    }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }

private:
    // Every handler above reports through here, so the journal shows the order of delivery. Mouse
    // events stay bare ("P.Down"), while another pointer adds its id: touch 0 on B gives
    // "B.Down#0".
    void Note(const char* what, const PointerEventData& e) {
        std::string line = Name() + "." + what;
        if (e.pointerId != kMousePointerId) line += "#" + std::to_string(e.pointerId);
        if (j) j->push_back(line);
    }
};

// Handles presses and clicks only.
class Clicker : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    ORVANE_COMPONENT(Clicker)
public:
    Journal* j = nullptr;
    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }

private:
    void Note(const char* what, const PointerEventData& e) {
        std::string line = Name() + "." + what;
        if (e.pointerId != kMousePointerId) line += "#" + std::to_string(e.pointerId);
        if (j) j->push_back(line);
    }
};

// Tests inject pointer input, step frames, then compare the shared journal j with the exact
// sequence they expect.
class UiEvents : public EngineTest {
protected:
    // Adds a T to the object and points its journal at the fixture's, so events from several
    // objects land in one list in the order they were delivered. T needs a public field j.
    template <class T>
    T& Handler(Object& o) {
        T& h = o.AddComponent<T>();
        h.j = &j;
        return h;
    }
};

// The icon is the topmost graphic under the pointer, yet it has no handler, so both press and
// release climb to the card. They resolve to the same object, which is what makes the click.
TEST_F(UiEvents, PressAndReleaseOnTheSameObjectClicksThroughToTheParentHandler) {
    Panel& card = AddPanel("Card", {300, 300});
    Handler<Clicker>(card.GetObject());
    AddPanel("Icon", {50, 50}, &card.GetObject());  // no handler of its own: the card takes it
    Step();
    E().PointerDown(kCentre);
    EXPECT_TRUE(j.empty()) << "input waits for the next frame";
    Step();
    EXPECT_THAT(j, ElementsAre("Card.Down"));
    E().PointerUp(kCentre + Vector2{3, 3});
    Step();
    EXPECT_THAT(j, ElementsAre("Card.Down", "Card.Up", "Card.Click"));
}

// The release goes to the object that was pressed, not the one under the pointer: A gets its Up
// over B, B gets nothing, and neither gets a click.
TEST_F(UiEvents, ReleaseElsewhereDoesNotClick) {
    // A covers x 290..390 and B 690..790, so the two never overlap.
    Panel& a = AddPanel("A", {100, 100}, nullptr, {-200, 0});
    Panel& b = AddPanel("B", {100, 100}, nullptr, {200, 0});
    Handler<Clicker>(a.GetObject());
    Handler<Clicker>(b.GetObject());
    Step();
    E().PointerDown(Centre(a.GetObject()));
    Step();
    E().PointerUp(Centre(b.GetObject()));
    Step();
    EXPECT_THAT(j, ElementsAre("A.Down", "A.Up"));
    j.clear();
    // Nothing under the pointer: nothing happens, and the next press works as usual.
    Click(kCentre + Vector2{0, 500});
    EXPECT_TRUE(j.empty());
    Click(Centre(b.GetObject()));
    EXPECT_THAT(j, ElementsAre("B.Down", "B.Up", "B.Click"));
}

// The threshold is measured from the press point and is inclusive: (6, 8) is sqrt(36 + 64) = 10
// pixels away and starts the drag, while (6, 0) does not.
TEST_F(UiEvents, DragBeginsPastTheThresholdAndEndsOnRelease) {
    Panel& p = AddPanel("P", {400, 400});
    Catcher& c = Handler<Catcher>(p.GetObject());
    Step();
    E().PointerDown(kCentre);
    Step();
    E().PointerMove(kCentre + Vector2{6, 0});  // below the 10-pixel threshold
    Step();
    EXPECT_THAT(j, ElementsAre("P.Down", "P.InitDrag"));
    E().PointerMove(kCentre + Vector2{6, 8});  // exactly 10 from the press
    // Two moves in one frame are handled one by one. The first gives BeginDrag and Drag, the
    // second another Drag.
    E().PointerMove(kCentre + Vector2{6, 28});
    Step();
    EXPECT_THAT(j, ElementsAre("P.Down", "P.InitDrag", "P.BeginDrag", "P.Drag", "P.Drag"));
    // The delta runs from the previous event: (6, 28) - (6, 8) = (0, 20). Measured from the last
    // frame it would be (0, 28), and from the press (6, 28).
    EXPECT_EQ(c.lastDelta, (Vector2{0, 20}));
    j.clear();
    E().PointerUp(kCentre + Vector2{6, 28});
    Step();
    // Only the first and last entries are checked here: the Up comes before the EndDrag.
    EXPECT_EQ(j.back(), "P.EndDrag");
    EXPECT_EQ(j.front(), "P.Up");
}

// Three pointers are down at once. Each must remember its own pressed object and drag, or a
// release by one would end the press of another.
TEST_F(UiEvents, MouseAndTouchesKeepSeparateState) {
    Panel& a = AddPanel("A", {100, 100}, nullptr, {-200, 0});
    Panel& b = AddPanel("B", {100, 100}, nullptr, {200, 0});
    Panel& d = AddPanel("D", {300, 300}, nullptr, {0, 400});
    Handler<Clicker>(a.GetObject());
    Handler<Clicker>(b.GetObject());
    Handler<Catcher>(d.GetObject());
    Step();
    // All three presses wait for the same frame and are delivered in the order they were injected.
    E().PointerDown(Centre(a.GetObject()), kMousePointerId);
    E().PointerDown(Centre(b.GetObject()), 0);
    E().PointerDown(Centre(d.GetObject()), 1);
    Step();
    EXPECT_TRUE(E().Events().IsPointerDown(kMousePointerId));
    EXPECT_TRUE(E().Events().IsPointerDown(0));
    EXPECT_TRUE(E().Events().IsPointerDown(1));
    // 50 pixels pass the drag threshold but stay inside D, which reaches 150 from its centre, so
    // the later release is still over D.
    E().PointerMove(Centre(d.GetObject()) + Vector2{0, 50}, 1);
    E().PointerUp(Centre(b.GetObject()), 0);
    Step();
    E().PointerUp(Centre(d.GetObject()) + Vector2{0, 50}, 1);
    E().PointerUp(Centre(a.GetObject()), kMousePointerId);
    Step();
    EXPECT_FALSE(E().Events().IsPointerDown(0));
    // D is both the pressed object and the drag handler, so its drag does not cancel its click:
    // Up, Click, then EndDrag.
    EXPECT_THAT(j, ElementsAre("A.Down", "B.Down#0", "D.Down#1", "D.InitDrag#1", "D.BeginDrag#1", "D.Drag#1", "B.Up#0",
                               "B.Click#0", "D.Up#1", "D.Click#1", "D.EndDrag#1", "A.Up", "A.Click"));
}

// The press and the drag each look for their own handler, climbing from the hit graphic: Row takes
// the press, List the drag. Once List begins dragging, the press on Row is ended without a click.
TEST_F(UiEvents, DragTakenByAnAncestorCancelsTheClickBelowIt) {
    // A drag handler above a press handler: the scroll-view-over-button case.
    Panel& list = AddPanel("List", {600, 600});
    Handler<Catcher>(list.GetObject());
    Panel& row = AddPanel("Row", {500, 100}, &list.GetObject());
    Handler<Clicker>(row.GetObject());
    Step();

    // A small wobble still clicks.
    E().PointerDown(kCentre);
    // 5 pixels are within the threshold, so List is only told of a possible drag and Row keeps its
    // click.
    E().PointerMove(kCentre + Vector2{0, 5});
    Step();
    E().PointerUp(kCentre + Vector2{0, 5});
    Step();
    EXPECT_THAT(j, ElementsAre("Row.Down", "List.InitDrag", "Row.Up", "Row.Click"));
    j.clear();

    E().PointerDown(kCentre);
    // 30 pixels pass the threshold yet stay inside Row, which reaches 50 from its centre. The
    // click is therefore lost to the drag, not to leaving the row.
    E().PointerMove(kCentre + Vector2{0, 30});
    Step();
    E().PointerMove(kCentre);  // back over the row before letting go
    E().PointerUp(kCentre);
    Step();
    // Row gets its Up as soon as the drag begins, ahead of the first List.Drag, and the real
    // release brings it no second one.
    EXPECT_THAT(j, ElementsAre("Row.Down", "List.InitDrag", "List.BeginDrag", "Row.Up", "List.Drag", "List.Drag",
                               "List.EndDrag"));
}

// One button in the middle of the screen, with a listener that counts its clicks. The tint is read
// from the panel on the same object.
class UiButton : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Panel& p = AddPanel("Button", {200, 80});
        button = &p.GetObject().AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        graphic = &p;
        Step();
    }
    // Both pointers refer to components owned by the scene, so a test that destroys the button
    // must not use them afterwards.
    Button* button = nullptr;
    Graphic* graphic = nullptr;
    int clicks = 0;
};

// The tint follows the press and returns on release. The id returned by Add removes just that
// listener, so the third click leaves second at 1.
TEST_F(UiButton, ClickInvokesListenersAndTintsWhilePressed) {
    E().PointerDown(kCentre);
    Step();
    EXPECT_EQ(graphic->Tint(), button->pressedColor);
    E().PointerUp(kCentre);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(graphic->Tint(), button->normalColor);
    int second = 0;
    int id = button->onClick.Add([&second] { ++second; });
    Click(kCentre);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(second, 1);
    button->onClick.Remove(id);
    Click(kCentre);
    EXPECT_EQ(second, 1);
}

// Each case switches off one thing, expects no click, then switches it back on and expects the
// button to work again with no other reset.
TEST_F(UiButton, NotInteractableButtonsDoNotClick) {
    struct Case {
        const char* name;
        std::function<void()> off, on;
    };
    CanvasGroup* group = nullptr;
    Object& holder = S().CreateObject("Holder");
    // The button moves under a holder so that the group sits on an ancestor, which shows that its
    // flag reaches down the tree.
    button->GetObject().SetParent(&holder, false);
    group = &holder.AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"own flag", [&] { button->interactable = false; }, [&] { button->interactable = true; }},
        {"canvas group above", [&] { group->interactable = false; }, [&] { group->interactable = true; }},
        {"component disabled", [&] { button->SetEnabled(false); }, [&] { button->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The click made after the previous case's on() was counted too.
        clicks = 0;
        c.off();
        Click(kCentre);
        EXPECT_EQ(clicks, 0);
        // The disabled colour is expected only while the component is enabled; for a disabled
        // component the tint is left unchecked.
        if (button->Enabled()) {
            EXPECT_EQ(graphic->Tint(), button->disabledColor);
        }
        c.on();
        Click(kCentre);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(graphic->Tint(), button->normalColor);
    }
}

// The object goes away while its own click is being delivered. The event system must keep no
// pointer to it, which the second click checks.
TEST_F(UiButton, ButtonDestroyedByItsOwnClickIsForgotten) {
    button->onClick.Add([this] { button->GetObject().Destroy(); });
    Click(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(S().Roots().size(), 0u);
    Click(kCentre);  // nothing left to hit
    EXPECT_EQ(clicks, 1);
}

// Event data kept past its frame (a handler's copy) reads its objects as empty once they are gone,
// and a release after the pressed object went reaches nothing.
TEST_F(UiEvents, ObjectsOfAPressDestroyedMidwayReadEmptyAndGetNoRelease) {
    struct Keeper : Component, IPointerDownHandler {
        ORVANE_COMPONENT(Keeper)
    public:
        PointerEventData* kept = nullptr;
        // Copies the whole event while the press is still being delivered, so the copy holds only
        // what was set by then.
        void OnPointerDown(PointerEventData& e) override { *kept = e; }
    };
    Panel& card = AddPanel("Card", {300, 300});
    // Lives in the test rather than in the Keeper, so it can still be read after the component is
    // destroyed.
    PointerEventData kept;
    card.GetObject().AddComponent<Keeper>().kept = &kept;
    Handler<Catcher>(card.GetObject());
    Step();
    E().PointerDown(kCentre);
    Step();
    ASSERT_EQ(kept.pointerEnter.Get(), &card.GetObject());  // the press and drag are set after the down
    card.GetObject().Destroy();
    Step();  // flushed: the memory is freed
    EXPECT_EQ(kept.pointerEnter.Get(), nullptr);
    // A new handler under the pointer is not the pressed object: no click, no drag.
    Panel& next = AddPanel("Next", {300, 300});
    Handler<Catcher>(next.GetObject());
    Step();
    // 40 pixels would start a drag and still lie inside Next, so only the loss of the pressed
    // object explains the silence.
    E().PointerMove(kCentre + Vector2{0, 40});
    E().PointerUp(kCentre + Vector2{0, 40});
    Step();
    EXPECT_THAT(j, ElementsAre("Card.InitDrag"));  // the Keeper took the down; Next gets nothing
}

}  // namespace
}  // namespace Orvane::TestScene
