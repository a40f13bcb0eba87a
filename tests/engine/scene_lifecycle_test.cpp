// Lifecycle of scene objects and components through real engine frames: wake, start, update,
// pause and resume, activation, destruction, and lookups by component type.

#include <gtest/gtest.h>

#include <functional>

#include "orvane/engine/Input.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

using ::testing::ElementsAre;

class SceneLifecycle : public EngineTest {};

// Waking follows the order of the AddComponent calls, but updates follow the hierarchy: an
// object's own components first, then its children. So a2 updates before b1 although it was added
// after it.
TEST_F(SceneLifecycle, CallbacksRunInHierarchyOrderFrameByFrame) {
    // Added out of hierarchy order: a1, then b1 on the child, then a2 on the parent.
    Object& a = S().CreateObject("A");
    a.AddComponent<Probe>(&j, "a1");
    Object& b = S().CreateObject("B", &a);
    b.AddComponent<Probe>(&j, "b1");
    a.AddComponent<Probe>(&j, "a2");
    S().CreateObject("C").AddComponent<Probe>(&j, "c1");

    // Waking happens at once, in the order the components were added.
    EXPECT_THAT(j, ElementsAre("a1.Awake", "a1.OnEnable", "b1.Awake", "b1.OnEnable", "a2.Awake", "a2.OnEnable",
                               "c1.Awake", "c1.OnEnable"));
    j.clear();

    Step();
    // Four probes with one Start, Update and LateUpdate each make 12 entries; the first four must
    // be the Starts.
    ASSERT_EQ(j.size(), 12u);
    // Every Start before the first Update, each exactly once.
    Journal starts(j.begin(), j.begin() + 4);
    // Compared without order, so the test fixes only that the Starts come first, not how they are
    // sorted among themselves.
    EXPECT_THAT(Only(starts, "Start"), ::testing::UnorderedElementsAre("a1.Start", "b1.Start", "a2.Start", "c1.Start"));
    Journal rest(j.begin() + 4, j.end());
    // The LateUpdates form a second full walk, begun only when the last Update is done.
    EXPECT_THAT(rest, ElementsAre("a1.Update", "a2.Update", "b1.Update", "c1.Update", "a1.LateUpdate", "a2.LateUpdate",
                                  "b1.LateUpdate", "c1.LateUpdate"));
    j.clear();

    Step();
    EXPECT_THAT(j, ElementsAre("a1.Update", "a2.Update", "b1.Update", "c1.Update", "a1.LateUpdate", "a2.LateUpdate",
                               "b1.LateUpdate", "c1.LateUpdate"));
}

TEST_F(SceneLifecycle, PauseAndResumeReachActiveComponentsOnce) {
    Object& a = S().CreateObject("A");
    a.AddComponent<Probe>(&j, "a");
    Object& b = S().CreateObject("B", &a);
    b.AddComponent<Probe>(&j, "b");
    Object& off = S().CreateObject("Off");
    off.AddComponent<Probe>(&j, "off");
    // This probe woke before it was switched off, so its silence below comes from being inactive,
    // not from never having run.
    off.SetActive(false);
    Step();
    j.clear();

    // Injected events are delivered by the next Step, so both pauses arrive in the same frame.
    E().Inject({InputEvent::Kind::Pause, kMousePointerId, {}, {}});
    E().Inject({InputEvent::Kind::Pause, kMousePointerId, {}, {}});  // a second pause is no news
    Step();
    EXPECT_THAT(Only(j, "Pause"), ElementsAre("a.Pause", "b.Pause"));
    j.clear();
    E().Inject({InputEvent::Kind::Resume, kMousePointerId, {}, {}});
    Step();
    // Two pauses are undone by a single resume, so pausing is a state and not a count.
    EXPECT_THAT(Only(j, "Resume"), ElementsAre("a.Resume", "b.Resume"));
    EXPECT_TRUE(Only(j, "Pause").empty());
}

// Awake depends on the whole chain of parents. The child is active by its own flag, yet nothing is
// called and no update is counted until the parent is switched on.
TEST_F(SceneLifecycle, AwakeWaitsUntilTheObjectIsActiveInTheHierarchy) {
    Object& parent = S().CreateObject("P");
    parent.SetActive(false);
    Object& child = S().CreateObject("Child", &parent);
    Probe& p = child.AddComponent<Probe>(&j, "c");
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    Step(2);
    // The streamed front() is evaluated only when the check fails, which means the journal has an
    // entry to show.
    EXPECT_TRUE(j.empty()) << j.front();
    EXPECT_EQ(p.updates, 0);

    parent.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
    // Waking happens inside SetActive, without a Step; Start still waits for the next frame.
    EXPECT_THAT(j, ElementsAre("c.Awake", "c.OnEnable"));
    Step();
    EXPECT_THAT(j, ElementsAre("c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"));
    j.clear();

    // Deactivating and reactivating enables again, but never wakes or starts twice.
    parent.SetActive(false);
    Step();
    parent.SetActive(true);
    Step();
    // OnDisable and OnEnable come from the two SetActive calls themselves, so the Step between
    // them adds nothing.
    EXPECT_THAT(j, ElementsAre("c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"));
}

TEST_F(SceneLifecycle, DeactivationDisablesTheSubtreeParentsFirst) {
    Object& a = S().CreateObject("A");
    a.AddComponent<Probe>(&j, "a");
    Object& b = S().CreateObject("B", &a);
    b.AddComponent<Probe>(&j, "b");
    Object& c = S().CreateObject("C", &b);
    c.AddComponent<Probe>(&j, "c");
    Step();
    j.clear();

    a.SetActive(false);
    // The whole subtree is told before SetActive returns. The objects below keep their own flag,
    // which is why c is still ActiveSelf afterwards.
    EXPECT_THAT(j, ElementsAre("a.OnDisable", "b.OnDisable", "c.OnDisable"));
    EXPECT_FALSE(c.ActiveInHierarchy());
    EXPECT_TRUE(c.ActiveSelf());
    j.clear();
    // A child switched off on its own stays off when the parent comes back.
    b.SetActive(false);
    a.SetActive(true);
    // b was already disabled along with a, so switching it off journals no second OnDisable, and
    // it also holds c back when a returns.
    EXPECT_THAT(j, ElementsAre("a.OnEnable"));
    EXPECT_FALSE(c.ActiveInHierarchy());
}

TEST_F(SceneLifecycle, DisabledComponentSkipsUpdatesButItsNeighboursRun) {
    Object& a = S().CreateObject("A");
    Probe& off = a.AddComponent<Probe>(&j, "off");
    Probe& on = a.AddComponent<Probe>(&j, "on");
    Step();
    j.clear();
    off.SetEnabled(false);
    EXPECT_THAT(j, ElementsAre("off.OnDisable"));
    Step();
    // The single update is from the frame before the switch; the neighbour on the same object has
    // counted both frames.
    EXPECT_EQ(off.updates, 1);
    EXPECT_EQ(on.updates, 2);
    EXPECT_FALSE(off.IsActiveAndEnabled());
    j.clear();
    off.SetEnabled(true);
    EXPECT_THAT(j, ElementsAre("off.OnEnable"));
}

// Adds a probe to a new object from inside an Update.
class Spawner : public Component {
    ORVANE_COMPONENT(Spawner)
public:
    Journal* j = nullptr;
    bool destroyAtOnce = false;
    // Also the flag that makes the spawner act only once. It stays set after the object is
    // destroyed, so from then on it may be compared with null but not followed.
    Object* made = nullptr;

protected:
    void Update() override {
        if (made) return;
        made = &GetObject().GetScene().CreateObject("Made");
        made->AddComponent<Probe>(j, "made");
        // Comes after the probe was added, so the probe has woken and must still be given its
        // OnDisable and OnDestroy.
        if (destroyAtOnce) made->Destroy();
    }
};

// Runs a hook in its Update, after journaling it.
class Hooked : public Probe {
    ORVANE_COMPONENT(Hooked)
public:
    using Probe::Probe;
    std::function<void()> hook;

protected:
    void Update() override {
        // Journaled before the hook runs, so the entry stands even when the hook changes the
        // scene.
        Probe::Update();
        if (hook) hook();
    }
};

// What an earlier Update does to later components takes effect within the same walk.
TEST_F(SceneLifecycle, ChangesMadeDuringTheUpdatesReachLaterComponentsAtOnce) {
    // Created first so that its Update comes before the others. Each object after it drops out in
    // a different way: through its parent, by being destroyed, by being disabled, or by losing the
    // component.
    Hooked& first = S().CreateObject("First").AddComponent<Hooked>(&j, "first");
    Object& parent = S().CreateObject("Parent");
    S().CreateObject("Child", &parent).AddComponent<Probe>(&j, "child");
    Object& doomed = S().CreateObject("Doomed");
    doomed.AddComponent<Probe>(&j, "doomed");
    Object& holder = S().CreateObject("Holder");
    Probe& disabled = holder.AddComponent<Probe>(&j, "disabled");
    Probe& gone = holder.AddComponent<Probe>(&j, "gone");
    // Sits behind the two components that drop out of the same object, to show that the walk goes
    // on past them.
    holder.AddComponent<Probe>(&j, "last");
    Step();
    j.clear();

    first.hook = [&] {
        parent.SetActive(false);
        doomed.Destroy();
        disabled.SetEnabled(false);
        DestroyComponent(gone);
        first.hook = nullptr;
    };
    Step();
    // The four probes that dropped out are skipped in the very frame of the change, not from the
    // next one on.
    EXPECT_THAT(Only(j, "Update"), ElementsAre("first.Update", "last.Update"));
    j.clear();
    Step();
    EXPECT_THAT(Only(j, "Update"), ElementsAre("first.Update", "last.Update"));
}

TEST_F(SceneLifecycle, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    Spawner& s = S().CreateObject("S").AddComponent<Spawner>();
    s.j = &j;
    Step();
    // The new probe wakes inside the spawner's Update but gets neither Start, Update nor
    // LateUpdate in that frame, so an Update never comes before its Start.
    EXPECT_THAT(j, ElementsAre("made.Awake", "made.OnEnable"));
    Step();
    EXPECT_THAT(j, ElementsAre("made.Awake", "made.OnEnable", "made.Start", "made.Update", "made.LateUpdate"));
}

TEST_F(SceneLifecycle, ObjectMadeAndDestroyedBeforeItsStartNeverStarts) {
    Spawner& s = S().CreateObject("S").AddComponent<Spawner>();
    s.j = &j;
    s.destroyAtOnce = true;
    Step(3);
    // Awake and OnEnable are answered by OnDisable and OnDestroy, and the two further frames add
    // no late Start.
    EXPECT_THAT(j, ElementsAre("made.Awake", "made.OnEnable", "made.OnDisable", "made.OnDestroy"));
    EXPECT_EQ(S().Find("Made"), nullptr);
}

TEST_F(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRunsOnce) {
    Object& a = S().CreateObject("A");
    a.AddComponent<Probe>(&j, "a");
    Object& b = S().CreateObject("B", &a);
    b.AddComponent<Probe>(&j, "b");
    Object& keep = S().CreateObject("Keep");
    Step();
    j.clear();

    a.Destroy();
    // The repeated call must have no effect; the callback list below would otherwise hold entries
    // twice.
    a.Destroy();
    EXPECT_TRUE(a.IsDestroyed());
    // The mark reaches the children at once, although removal and callbacks wait.
    EXPECT_TRUE(b.IsDestroyed());
    // Still in place until the frame ends, so code that is running can finish with it.
    ASSERT_EQ(S().Roots().size(), 2u);
    EXPECT_TRUE(j.empty());

    Step();
    // Every OnDisable comes before the first OnDestroy, parents first. There is no Update entry:
    // marked objects sit out the frame that removes them.
    EXPECT_THAT(j, ElementsAre("a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"));
    ASSERT_EQ(S().Roots().size(), 1u);
    EXPECT_EQ(S().Roots()[0], &keep);
    j.clear();
    Step();
    EXPECT_TRUE(j.empty());
}

TEST_F(SceneLifecycle, DestroyingAChildUnlinksItFromItsParent) {
    Object& a = S().CreateObject("A");
    Object& b = S().CreateObject("B", &a);
    b.AddComponent<Probe>(&j, "b");
    Object& c = S().CreateObject("C", &a);
    Step();
    b.Destroy();
    Step();
    ASSERT_EQ(a.ChildCount(), 1u);
    // The remaining sibling moves up, from index 1 to 0.
    EXPECT_EQ(a.Child(0), &c);
    EXPECT_EQ(a.FindChild("B"), nullptr);
    EXPECT_THAT(Only(j, "OnDestroy"), ElementsAre("b.OnDestroy"));
}

TEST_F(SceneLifecycle, ObjectThatNeverWokeGetsNoDestroyCallbacks) {
    Object& a = S().CreateObject("A");
    // Must come before AddComponent: on an active object the probe would wake at once and then be
    // owed its destroy callbacks.
    a.SetActive(false);
    a.AddComponent<Probe>(&j, "a");
    a.Destroy();
    Step();
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(S().Roots().empty());
}

TEST_F(SceneLifecycle, DestroyComponentRemovesOnlyThatComponent) {
    Object& a = S().CreateObject("A");
    Probe& gone = a.AddComponent<Probe>(&j, "gone");
    a.AddComponent<Panel>();
    Probe& stays = a.AddComponent<Probe>(&j, "stays");
    Step();
    j.clear();
    DestroyComponent(gone);
    // Lookups pass over the component as soon as it is marked, although it stays attached until
    // the frame ends.
    EXPECT_EQ(a.GetComponent<Probe>(), &stays);
    Step();
    // The teardown of gone follows the updates of stays, because removal is the last part of the
    // frame.
    EXPECT_THAT(j, ElementsAre("stays.Update", "stays.LateUpdate", "gone.OnDisable", "gone.OnDestroy"));
    EXPECT_EQ(a.Components().size(), 2u);
    EXPECT_NE(a.GetComponent<Panel>(), nullptr);
}

// Destroys another component from its own OnDestroy, as cleanup code tends to.
class Chained : public Probe {
    ORVANE_COMPONENT(Chained)
public:
    using Probe::Probe;
    Component* next = nullptr;

protected:
    void OnDestroy() override {
        Probe::OnDestroy();
        // next must still exist at this point; here it is a later component of the same object.
        if (next) DestroyComponent(*next);
    }
};

TEST_F(SceneLifecycle, ComponentDestroyedFromAnotherOnDestroyStillGetsItsOwn) {
    Object& a = S().CreateObject("A");
    Chained& first = a.AddComponent<Chained>(&j, "first");
    Probe& second = a.AddComponent<Probe>(&j, "second");
    Probe& child = S().CreateObject("B", &a).AddComponent<Probe>(&j, "child");
    // second is thus asked for twice, once through its object and once from first's OnDestroy, yet
    // must get exactly one callback.
    first.next = &second;
    Step();
    j.clear();
    a.Destroy();
    // The extra frame gives a delayed or repeated OnDestroy the chance to show up.
    Step(2);
    EXPECT_THAT(Only(j, "OnDestroy"), ElementsAre("first.OnDestroy", "second.OnDestroy", "child.OnDestroy"));
    (void)child;
}

TEST_F(SceneLifecycle, ShutdownDestroysEverythingThatWoke) {
    Object& a = S().CreateObject("A");
    a.AddComponent<Probe>(&j, "a");
    S().CreateObject("B", &a).AddComponent<Probe>(&j, "b");
    Step();
    j.clear();
    E().Shutdown();
    // Shutdown needs no Destroy or further Step, and keeps the same order as an ordinary removal.
    EXPECT_THAT(j, ElementsAre("a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"));
    EXPECT_FALSE(E().Step());
}

// ---------------------------------------------------------------- lookups by type

class SceneLookup : public EngineTest {};

TEST_F(SceneLookup, ComponentsAreFoundByTheirOwnOrABaseType) {
    Object& a = S().CreateObject("A");
    Image& img = a.AddComponent<Image>();
    CanvasGroup& group = a.AddComponent<CanvasGroup>();
    Panel& panel = a.AddComponent<Panel>();
    EXPECT_EQ(a.GetComponent<CanvasGroup>(), &group);
    // A lookup by base type matches derived components: Image and Panel are both Graphics, and the
    // one added first wins.
    EXPECT_EQ(a.GetComponent<Graphic>(), &img);  // the first of that kind
    EXPECT_EQ(a.GetComponent<Panel>(), &panel);
    // A component searches the object it sits on, so siblings can be found from each other.
    EXPECT_EQ(group.GetComponent<Image>(), &img);
    EXPECT_EQ(a.GetComponent<RectMask>(), nullptr);
    EXPECT_EQ(a.GetComponents<Graphic>(), (std::vector<Graphic*>{&img, &panel}));
}

TEST_F(SceneLookup, ChildrenParentsAndTheSceneHonourInactiveObjects) {
    Object& root = S().CreateObject("Root");
    Object& mid = S().CreateObject("Mid", &root);
    Object& hidden = S().CreateObject("Hidden", &mid);
    Image& hiddenImg = hidden.AddComponent<Image>();
    // Hidden stands before Leaf, so a search that ignored activity would return hiddenImg first.
    // That makes the default and the true variants below give different answers.
    hidden.SetActive(false);
    Object& leaf = S().CreateObject("Leaf", &mid);
    Image& leafImg = leaf.AddComponent<Image>();
    CanvasGroup& rootGroup = root.AddComponent<CanvasGroup>();
    Object& other = S().CreateObject("Other");
    Image& otherImg = other.AddComponent<Image>();

    EXPECT_EQ(root.GetComponentInChildren<Image>(), &leafImg);
    EXPECT_EQ(root.GetComponentInChildren<Image>(true), &hiddenImg);
    // The search climbs past Mid, which has no group, up to Root.
    EXPECT_EQ(leaf.GetComponentInParent<CanvasGroup>(), &rootGroup);
    EXPECT_EQ(S().FindComponent<Image>(), &leafImg);
    EXPECT_EQ(S().FindComponents<Image>(), (std::vector<Image*>{&leafImg, &otherImg}));
    // Results come in hierarchy order, with the inactive one in its usual place.
    EXPECT_EQ(S().FindComponents<Image>(true), (std::vector<Image*>{&hiddenImg, &leafImg, &otherImg}));
    EXPECT_EQ(S().Find("Other"), &other);
    EXPECT_EQ(S().Find("Mid"), nullptr);  // only roots by name
    EXPECT_EQ(mid.FindChild("Leaf"), &leaf);

    other.Destroy();
    // Already hidden from Find before any Step has removed it.
    EXPECT_EQ(S().Find("Other"), nullptr);
}

}  // namespace
}  // namespace Orvane::TestScene
