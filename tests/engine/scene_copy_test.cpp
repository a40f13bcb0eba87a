// Deep copies of template subtrees (references remapped inside the copy) and re-parenting.

#include <gtest/gtest.h>

#include <cmath>

#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

using ::testing::ElementsAre;

// Not a Component itself, so a reference of this type can only be remapped by finding the
// component behind the interface.
struct ITarget {
    virtual ~ITarget() = default;
    virtual int Value() const = 0;
};

// Its two bases lie at different addresses inside one object. An ITarget pointer and a Component
// pointer to the same Target therefore hold different addresses, and remapping has to allow for
// that.
class Target : public Component, public ITarget {
    // This declaration gives the class its own copy. A subclass that leaves it out, like
    // Undeclared below, is copied as a Target.
    ORVANE_COMPONENT(Target)
public:
    int value = 0;
    int Value() const override { return value; }
};

// Holds references of every kind a component can have.
class Links : public Component {
    ORVANE_COMPONENT(Links)
public:
    Object* object = nullptr;
    Component* component = nullptr;
    Target* target = nullptr;
    ITarget* iface = nullptr;
    RectTransform* rect = nullptr;
    int setting = 0;
    // Works on the copy's members, which still point where the template's did. Remap changes a
    // pointer in place when its target was copied too and leaves it as it was otherwise; setting
    // is no reference and needs no call.
    void RemapReferences(const CloneMap& m) override {
        m.Remap(object);
        m.Remap(component);
        m.Remap(target);
        m.Remap(iface);
        // The null check comes first because the object is looked up through the rectangle itself.
        if (rect) {
            // A rectangle is reached through its object.
            Object* o = &rect->GetObject();
            m.Remap(o);
            // If the object lies outside the copied subtree, o is unchanged and rect gets its old
            // value back.
            rect = &o->Transform();
        }
    }
};

// Declares no copy of its own: copies come out as the base type.
class Undeclared : public Target {};

class SceneCopy : public EngineTest {};

TEST_F(SceneCopy, CopiesTheWholeSubtreeWithEveryComponentAndSetting) {
    Object& tpl = S().CreateObject("Row");
    tpl.Transform().sizeDelta = {300, 40};
    tpl.Transform().anchorMin = {0, 1};
    tpl.Transform().pivot = {0.25f, 0.75f};
    tpl.AddComponent<Panel>().SetColor({1, 0, 0, 1});
    CanvasGroup& g = tpl.AddComponent<CanvasGroup>();
    g.alpha = 0.5f;
    // Set apart from alpha, to show that a component's enabled flag is copied along with its
    // settings.
    g.SetEnabled(false);
    Object& label = S().CreateObject("Label", &tpl);
    label.AddComponent<Target>().value = 7;
    Object& icon = S().CreateObject("Icon", &label);
    // Only the icon's own flag is off, two levels down, so the copy must carry the flag of each
    // object and not just that of the root.
    icon.SetActive(false);
    Object& parent = S().CreateObject("List");

    Object& copy = S().Instantiate(tpl, &parent);
    EXPECT_NE(&copy, &tpl);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(copy.Name(), "Row");
    EXPECT_EQ(copy.Transform().sizeDelta, (Vector2{300, 40}));
    EXPECT_EQ(copy.Transform().anchorMin, (Vector2{0, 1}));
    EXPECT_EQ(copy.Transform().pivot, (Vector2{0.25f, 0.75f}));
    // Panel and CanvasGroup only: the rectangle is not counted among the components.
    ASSERT_EQ(copy.Components().size(), 2u);
    ASSERT_NE(copy.GetComponent<Panel>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Panel>()->GetColor(), (Color{1, 0, 0, 1}));
    ASSERT_NE(copy.GetComponent<CanvasGroup>(), nullptr);
    EXPECT_EQ(copy.GetComponent<CanvasGroup>()->alpha, 0.5f);
    EXPECT_FALSE(copy.GetComponent<CanvasGroup>()->Enabled());
    // The copied component must belong to the new object. A plain member copy would leave it
    // pointing at the template.
    EXPECT_EQ(&copy.GetComponent<Panel>()->GetObject(), &copy);

    Object* copyLabel = copy.FindChild("Label");
    ASSERT_NE(copyLabel, nullptr);
    EXPECT_NE(copyLabel, &label);
    ASSERT_NE(copyLabel->GetComponent<Target>(), nullptr);
    EXPECT_EQ(copyLabel->GetComponent<Target>()->value, 7);
    Object* copyIcon = copyLabel->FindChild("Icon");
    ASSERT_NE(copyIcon, nullptr);
    EXPECT_FALSE(copyIcon->ActiveSelf());
    EXPECT_TRUE(copyLabel->ActiveInHierarchy());
    // The template is untouched.
    EXPECT_EQ(tpl.ChildCount(), 1u);
    // Still one child each, so no copy was attached inside the template by mistake.
    EXPECT_EQ(label.ChildCount(), 1u);
}

// The links run both down the tree, from the root to its child, and up, from the child to the
// root. No single copying order would have every target ready in time, so remapping relies on both
// counterparts existing.
TEST_F(SceneCopy, ReferencesInsideTheCopyPointAtTheCopiesAndOutsideOnesStay) {
    Object& outside = S().CreateObject("Outside");
    Target& outsideTarget = outside.AddComponent<Target>();
    Object& tpl = S().CreateObject("Card");
    Object& child = S().CreateObject("Child", &tpl);
    Target& childTarget = child.AddComponent<Target>();
    // Every reference here leads into the subtree, so each must change in the copy.
    Links& inner = tpl.AddComponent<Links>();
    inner.object = &child;
    inner.component = &childTarget;
    inner.target = &childTarget;
    inner.iface = &childTarget;
    inner.rect = &child.Transform();
    inner.setting = 3;
    // Apart from rect, these lead out of the subtree and must keep their targets in the copy.
    Links& outer = child.AddComponent<Links>();
    outer.object = &outside;
    outer.component = &outsideTarget;
    outer.target = &outsideTarget;
    outer.iface = &outsideTarget;
    outer.rect = &tpl.Transform();  // the copy's own root: inside

    Object& copy = S().Instantiate(tpl);
    Object* copyChild = copy.FindChild("Child");
    ASSERT_NE(copyChild, nullptr);
    Target* copyTarget = copyChild->GetComponent<Target>();
    Links* ci = copy.GetComponent<Links>();
    Links* co = copyChild->GetComponent<Links>();
    ASSERT_TRUE(ci && co && copyTarget);
    EXPECT_EQ(ci->object, copyChild);
    EXPECT_EQ(ci->component, copyTarget);
    EXPECT_EQ(ci->target, copyTarget);
    // The cast compares the addresses of the interface part, which is what iface stores.
    EXPECT_EQ(ci->iface, static_cast<ITarget*>(copyTarget));
    EXPECT_EQ(ci->rect, &copyChild->Transform());
    EXPECT_EQ(ci->setting, 3);
    EXPECT_EQ(co->object, &outside);
    EXPECT_EQ(co->component, &outsideTarget);
    EXPECT_EQ(co->target, &outsideTarget);
    EXPECT_EQ(co->iface, static_cast<ITarget*>(&outsideTarget));
    EXPECT_EQ(co->rect, &copy.Transform());
    // The template's own references are not touched by copying.
    EXPECT_EQ(inner.object, &child);
    // Remapping through the shared targets by mistake would show here, as the template would then
    // point into its copy.
    EXPECT_EQ(inner.iface, static_cast<ITarget*>(&childTarget));
}

TEST_F(SceneCopy, RectangleReferencesMoveWithTheirObjectsCopy) {
    Object& outside = S().CreateObject("outside_viewport");
    Object& view = S().CreateObject("view");
    auto& scroll = view.AddComponent<ScrollRect>();
    Object& content = S().CreateObject("content", &view);
    scroll.content = &content.Transform();
    // The viewport is deliberately not under the view, so one component holds both an inner
    // reference, which moves, and an outer one, which stays.
    scroll.viewport = &outside.Transform();
    Object& copy = S().Instantiate(view);
    auto* copied = copy.GetComponent<ScrollRect>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->content, &copy.Child(0)->Transform());
    EXPECT_EQ(copied->viewport, &outside.Transform());
}

TEST_F(SceneCopy, ActivityOfTheCopyFollowsTheTemplateAndTheNewParent) {
    // Templates usually wait under a hidden holder while being active themselves.
    Object& holder = S().CreateObject("Templates");
    holder.SetActive(false);
    Object& tpl = S().CreateObject("T", &holder);
    tpl.AddComponent<Probe>(&j, "t");
    S().CreateObject("TC", &tpl).AddComponent<Probe>(&j, "tc");
    Object& hiddenTpl = S().CreateObject("H");
    hiddenTpl.SetActive(false);
    hiddenTpl.AddComponent<Probe>(&j, "h");
    // A frame passes without a single call: neither template is active in the hierarchy, so even
    // Awake is held back.
    Step();
    EXPECT_TRUE(j.empty());

    // Without a parent the copy lands at the root, outside the hidden holder, and its own active
    // flag now takes effect. Awake and OnEnable run inside the call, the root's before the
    // child's. The copied probes keep the journal and the labels of the template.
    Object& copy = S().Instantiate(tpl);
    EXPECT_TRUE(copy.ActiveInHierarchy());
    EXPECT_THAT(j, ElementsAre("t.Awake", "t.OnEnable", "tc.Awake", "tc.OnEnable"));
    j.clear();
    Object& hiddenCopy = S().Instantiate(hiddenTpl);
    EXPECT_FALSE(hiddenCopy.ActiveSelf());
    EXPECT_TRUE(j.empty());
    // The copy's own flag is on, but the inactive holder keeps it from waking.
    Object& underHolder = S().Instantiate(tpl, &holder);
    EXPECT_FALSE(underHolder.ActiveInHierarchy());
    EXPECT_TRUE(j.empty());

    Step();
    // Start waits for the next frame, and only the first copy gets it; the other two are inactive.
    // The order between the two objects is left open.
    EXPECT_THAT(Only(j, "Start"), ::testing::UnorderedElementsAre("t.Start", "tc.Start"));
}

TEST_F(SceneCopy, KeepWorldPlacesTheCopyWhereTheTemplateIsOnScreen) {
    Object& tpl = S().CreateObject("T");
    tpl.Transform().anchoredPosition = {100, 50};
    Object& parent = S().CreateObject("P");
    parent.Transform().anchoredPosition = {-200, 300};
    parent.Transform().localScale = {2, 2, 1};

    // The parent is at (-200, 300) with scale 2, so staying at (100, 50) takes a new local
    // position: (100 + 200) / 2 = 150 and (50 - 300) / 2 = -125.
    Object& kept = S().Instantiate(tpl, &parent, true);
    EXPECT_FLOAT_EQ(kept.Transform().Position().x, tpl.Transform().Position().x);
    EXPECT_FLOAT_EQ(kept.Transform().Position().y, tpl.Transform().Position().y);
    // Here the local numbers stay and the place on screen changes: -200 + 2 * 100 = 0 and 300 + 2
    // * 50 = 400, measured from the same origin as the parent.
    Object& local = S().Instantiate(tpl, &parent, false);
    EXPECT_EQ(local.Transform().anchoredPosition, (Vector2{100, 50}));
}

TEST_F(SceneCopy, ComponentWithoutItsOwnCopyIsReported) {
    Object& tpl = S().CreateObject("T");
    tpl.AddComponent<Undeclared>();
    S().Instantiate(tpl);
    // The expected line is built from typeid because the spelling of type names differs between
    // compilers.
    const std::string line = std::string("[Object] Component ") + typeid(Undeclared).name() +
                             " does not declare its own copy; the copy is of a base type";
    EXPECT_EQ(log_.Count(LogLevel::Error, line), 1u);
}

TEST_F(SceneCopy, CopyOfAComponentReturnsItsCounterpart) {
    Object& tpl = S().CreateObject("T");
    // A second Target with value 0 beside the wanted one: returning the wrong counterpart would
    // show as 0 instead of 9.
    S().CreateObject("Pad", &tpl).AddComponent<Target>();
    Target& t = S().CreateObject("Deep", &tpl).AddComponent<Target>();
    t.value = 9;
    Target& copy = S().Instantiate(t);
    EXPECT_NE(&copy, &t);
    EXPECT_EQ(copy.value, 9);
    EXPECT_EQ(copy.Name(), "Deep");
    // Copying through a component copies the object that holds it, not that object's parent, and
    // puts the copy at the root.
    EXPECT_EQ(copy.GetObject().Parent(), nullptr);
}

// Settings as plain members, run-time state behind NotCopied: the default copy takes only the settings.
class Counter : public Component {
    ORVANE_COMPONENT(Counter)
public:
    int step = 1;
    struct State {
        int count = 0;
        std::vector<int> seen;
    };
    // A copied Counter gets a default State here, with count 0 and seen empty, so the class needs
    // no copy code of its own.
    NotCopied<State> state;

protected:
    void Update() override {
        // Adds step once per frame, so a step of 3 gives 6 after two frames.
        state->count += step;
        state->seen.push_back(state->count);
    }
};

TEST_F(SceneCopy, DefaultCopyTakesSettingsAndLeavesNotCopiedStateFresh) {
    Counter& tpl = S().CreateObject("C").AddComponent<Counter>();
    tpl.step = 3;
    Step(2);
    ASSERT_EQ(tpl.state->count, 6);
    Counter& copy = S().Instantiate(tpl);
    EXPECT_EQ(copy.step, 3);
    EXPECT_EQ(copy.state->count, 0);
    EXPECT_TRUE((*copy.state).seen.empty());
    Step();
    // One frame for the copy gives 0 + 3, while the template goes on from 6 to 9. This also shows
    // that the two share no state.
    EXPECT_EQ(copy.state->count, 3);
    EXPECT_EQ(tpl.state->count, 9);

    // Assigning and moving give a fresh state too; the source keeps its own on assignment.
    NotCopied<Counter::State> a;
    a->count = 5;
    NotCopied<Counter::State> b;
    b->count = 7;
    // The target neither takes the 5 nor keeps its own 7: assignment resets it to 0.
    b = a;
    EXPECT_EQ(b->count, 0);
    EXPECT_EQ(a->count, 5);
    NotCopied<Counter::State> moved = std::move(a);
    EXPECT_EQ(moved->count, 0);
}

// A button held down over a meshed panel, and a scroll view in the middle of a drag: their copies
// take the settings but none of the press, the mesh or the drag.
TEST_F(SceneCopy, EngineComponentsCopySettingsButNotWhatTheyAreDoing) {
    Object& tpl = S().CreateObject("Btn");
    tpl.Transform().sizeDelta = {200, 100};
    Panel& panel = tpl.AddComponent<Panel>();
    panel.SetColor({0, 1, 0, 1});
    Button& button = tpl.AddComponent<Button>();
    button.pressedColor = {1, 0, 0, 1};
    E().PointerDown(Centre(tpl));
    Step(2);
    // These two checks make sure there is a press and a mesh to leave behind; without them the
    // checks on the copy would prove nothing.
    ASSERT_EQ(panel.Tint(), button.pressedColor);
    ASSERT_GT(panel.RebuildCount(), 0u);

    Object& copy = S().Instantiate(tpl);
    Panel& panelCopy = *copy.GetComponent<Panel>();
    Button& buttonCopy = *copy.GetComponent<Button>();
    EXPECT_EQ(panelCopy.GetColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(buttonCopy.pressedColor, button.pressedColor);
    // With no mesh of its own yet, the copy must start dirty, or the next frame would have no
    // reason to build one.
    EXPECT_TRUE(panelCopy.IsDirty());
    EXPECT_EQ(panelCopy.RebuildCount(), 0u);
    EXPECT_TRUE(panelCopy.Mesh().Vertices().empty());
    Step();
    EXPECT_EQ(panelCopy.RebuildCount(), 1u);
    EXPECT_EQ(panelCopy.Tint(), button.normalColor);  // not pressed
    EXPECT_EQ(panel.Tint(), button.pressedColor);     // the original still is

    Object& view = S().CreateObject("View");
    view.Transform().sizeDelta = {400, 400};
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    Object& content = S().CreateObject("Content", &view);
    content.Transform().sizeDelta = {400, 2000};
    scroll.content = &content.Transform();
    scroll.decelerationRate = 0.5f;
    PointerEventData e;
    e.position = Centre(view);
    scroll.OnBeginDrag(e);
    Step();
    e.position.y += 50;
    scroll.OnDrag(e);
    // The drag must be under way with a speed, so that the zero in the copy means something.
    ASSERT_NE(scroll.Velocity(), 0.f);

    // The whole view is copied, so the copy's content is its own child and can be watched without
    // the original's drag moving it.
    ScrollRect& scrollCopy = S().Instantiate(scroll);
    EXPECT_EQ(scrollCopy.decelerationRate, 0.5f);
    EXPECT_EQ(scrollCopy.Velocity(), 0.f);
    // Not dragging: a drag event without its begin moves nothing.
    float before = scrollCopy.content->anchoredPosition.y;
    // Another 50 units of movement: had the drag been copied, this event would move the content.
    e.position.y += 50;
    scrollCopy.OnDrag(e);
    EXPECT_EQ(scrollCopy.content->anchoredPosition.y, before);
    // Ends the press that has been held since the start of the test.
    E().PointerUp(Centre(tpl));
    Step();
}

// ---------------------------------------------------------------- re-parenting

class SceneReparent : public EngineTest {
protected:
    // The parent is scaled equally on both axes while the child is not. Under a turned parent with
    // unequal scales, the child would be skewed, and no local rotation and scale could reproduce
    // its old placement exactly.
    void SetUp() override {
        EngineTest::SetUp();
        Object& p = S().CreateObject("Parent");
        p.Transform().anchoredPosition = {200, -100};
        p.Transform().localScale = {2, 2, 1};
        p.Transform().localRotationZ = 90;
        parent = &p;
        Object& c = S().CreateObject("Child");
        c.Transform().anchoredPosition = {-50, 70};
        c.Transform().localScale = {3, 4, 1};
        c.Transform().localRotationZ = 30;
        child = &c;
    }
    // Both objects belong to the scene; the fixture only points at them, from SetUp on.
    Object* parent = nullptr;
    Object* child = nullptr;
};

TEST_F(SceneReparent, KeepingTheWorldPlacementKeepsPositionRotationAndScale) {
    RectTransform& t = child->Transform();
    // Position, scale and rotation are saved as values before the move, since t goes on showing
    // the current state of the same rectangle.
    Vector2 pos = t.Position();
    Vector2 scale = t.LossyScale();
    float rot = t.WorldRotationZ();
    child->SetParent(parent, true);
    ASSERT_EQ(child->Parent(), parent);
    EXPECT_NEAR(t.Position().x, pos.x, 1e-3);
    EXPECT_NEAR(t.Position().y, pos.y, 1e-3);
    EXPECT_NEAR(t.WorldRotationZ(), rot, 1e-4);
    // The local values make up for the parent's: 30 - 90 = -60 degrees, and a scale of 3 / 2 = 1.5
    // by 4 / 2 = 2.
    EXPECT_NEAR(t.localRotationZ, -60, 1e-4);
    EXPECT_NEAR(t.localScale.x, 1.5, 1e-4);
    EXPECT_NEAR(t.localScale.y, 2, 1e-4);
    EXPECT_NEAR(t.LossyScale().x, scale.x, 1e-3);
    EXPECT_NEAR(t.LossyScale().y, scale.y, 1e-3);

    // And back to the root.
    child->SetParent(nullptr, true);
    // At the root there is nothing left to make up for, so the local scale and rotation return to
    // 3, 4 and 30.
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_NEAR(t.Position().x, pos.x, 1e-3);
    EXPECT_NEAR(t.Position().y, pos.y, 1e-3);
    EXPECT_NEAR(t.localScale.x, 3, 1e-4);
    EXPECT_NEAR(t.localScale.y, 4, 1e-4);
    EXPECT_NEAR(t.localRotationZ, 30, 1e-4);
}

TEST_F(SceneReparent, WithoutKeepingTheWorldTheLocalValuesStay) {
    child->SetParent(parent, false);
    RectTransform& t = child->Transform();
    EXPECT_EQ(t.anchoredPosition, (Vector2{-50, 70}));
    EXPECT_EQ(t.localScale, (Vector3{3, 4, 1}));
    EXPECT_EQ(t.localRotationZ, 30);
    // The parent's rectangle is 100 x 100 centred on its pivot: the child's pivot sits at the
    // parent's pivot + its anchored position scaled by 2 and turned by 90 degrees:
    // (-50, 70) * 2 = (-100, 140), turned: (-140, -100); parent at (540 + 200, 960 - 100).
    EXPECT_NEAR(t.Position().x, 740 - 140, 1e-3);
    EXPECT_NEAR(t.Position().y, 860 - 100, 1e-3);
}

TEST_F(SceneReparent, MovingUnderAnInactiveParentDisablesAndOrderIsLastSibling) {
    // The child is still an active root here, so Awake and OnEnable are journalled at once. Moving
    // it under the inactive parent then adds OnDisable, without a frame in between.
    child->AddComponent<Probe>(&j, "c");
    Object& first = S().CreateObject("First", parent);
    parent->SetActive(false);
    child->SetParent(parent);
    EXPECT_THAT(j, ElementsAre("c.Awake", "c.OnEnable", "c.OnDisable"));
    ASSERT_EQ(parent->ChildCount(), 2u);
    EXPECT_EQ(parent->Child(0), &first);
    EXPECT_EQ(parent->Child(1), child);
    // Sibling positions count from 0, so the newcomer behind First is at 1.
    EXPECT_EQ(child->SiblingIndex(), 1);
    child->SetAsFirstSibling();
    EXPECT_EQ(parent->Child(0), child);
}

TEST_F(SceneReparent, RefusesToMakeAnObjectItsOwnAncestor) {
    child->SetParent(parent);
    Object& grandchild = S().CreateObject("Grand", child);
    // The chain is Parent, Child, Grand; this call would close it into a loop. The refusal leaves
    // every link as it was.
    parent->SetParent(&grandchild);
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_EQ(grandchild.Parent(), child);
    // Counted before the next attempt, so the figure covers this refusal alone.
    EXPECT_EQ(log_.Count(LogLevel::Error, "[Object] SetParent would make \"Parent\" its own ancestor"), 1u);
    // The shortest loop: an object as its own parent is refused as well.
    parent->SetParent(parent);
    EXPECT_EQ(parent->Parent(), nullptr);
}

}  // namespace
}  // namespace Orvane::TestScene
