// Refs to objects and components: empty from the moment their target is destroyed, whichever way
// it goes, and safe to read after its memory and its scene are gone; remapped by subtree copies.

#include "orvane/engine/Ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AllocationCounter.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

using ::testing::ElementsAre;

class Target : public Component {
    ORVANE_COMPONENT(Target)
public:
    int value = 0;
    virtual int Value() const { return value; }
};

class RefLifetime : public EngineTest {};

// Every way a target goes: the Ref is empty at once (as lookups are), and still after the frame
// frees the memory. Run under ASan, a read through freed memory would fail here.
TEST_F(RefLifetime, EmptyFromTheMomentTheTargetIsDestroyedWhicheverWayItGoes) {
    struct Case {
        const char* how;
        // Destroys what was built under root (child holds the target).
        std::function<void(Scene&, Object& root, Object& child, Target& t)> destroy;
        bool objectGoes;  // the child object goes too, not only the component
    };
    const Case cases[] = {
        {"Object::Destroy of the object", [](Scene&, Object&, Object& c, Target&) { c.Destroy(); }, true},
        {"Object::Destroy of an ancestor", [](Scene&, Object& r, Object&, Target&) { r.Destroy(); }, true},
        {"DestroyComponent", [](Scene&, Object&, Object&, Target& t) { DestroyComponent(t); }, false},
        {"scene unload", [](Scene& s, Object&, Object&, Target&) { s.UnloadScene(); }, true},
        {"DestroyAll", [](Scene& s, Object&, Object&, Target&) { s.DestroyAll(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Object& root = S().CreateObject("Root");
        Object& child = S().CreateObject("Child", &root);
        Target& t = child.AddComponent<Target>();
        Ref<Target> ref = t;
        Ref<Component> base = ref;
        Ref<Object> obj = child;
        Ref<RectTransform> rect = child.Transform();
        Ref<const Target> constRef = &t;
        ASSERT_EQ(ref.Get(), &t);
        ASSERT_EQ(obj.Get(), &child);
        ASSERT_EQ(rect.Get(), &child.Transform());
        Step();

        c.destroy(S(), root, child, t);
        EXPECT_FALSE(ref);
        EXPECT_EQ(base.Get(), nullptr);
        EXPECT_EQ(constRef.Get(), nullptr);
        EXPECT_EQ(obj.Get() == nullptr, c.objectGoes);
        EXPECT_EQ(rect.Get() == nullptr, c.objectGoes);
        // A Ref made now, to a target marked but not yet freed, is empty too.
        if (c.objectGoes) {
            EXPECT_FALSE(Ref<Object>(obj.Get()));
        }

        Step();  // frees the memory
        EXPECT_EQ(ref.Get(), nullptr);
        EXPECT_EQ(base.Get(), nullptr);
        EXPECT_EQ(obj.Get() == nullptr, c.objectGoes);
        EXPECT_TRUE(ref == Ref<Target>());
        S().DestroyAll();
    }
}

TEST_F(RefLifetime, ReadsEmptyAfterTheSceneAndTheEngineAreGone) {
    Ref<Target> ref = S().CreateObject("A").AddComponent<Target>();
    Ref<Object> obj = S().Find("A");
    Ref<Target> copy = ref;
    Step();
    engine_.reset();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(obj.Get(), nullptr);
    copy = ref;
    ref.Reset();
    EXPECT_FALSE(copy);
}

TEST_F(RefLifetime, ComponentOfAnObjectMarkedForDestructionIsEmptyAsSoonAsItIsAdded) {
    Object& a = S().CreateObject("A");
    a.Destroy();
    Target& late = a.AddComponent<Target>();
    EXPECT_FALSE(Ref<Target>(late));
    Step();
}

TEST_F(RefLifetime, ConvertsComparesAndResetsLikeAPointer) {
    Object& a = S().CreateObject("A");
    Target& t1 = a.AddComponent<Target>();
    Target& t2 = a.AddComponent<Target>();
    Ref<Target> r1 = t1;
    Ref<Component> asBase = r1;
    Ref<Target> empty;
    Ref<Target> null = nullptr;
    EXPECT_TRUE(r1 == &t1);
    EXPECT_TRUE(asBase == static_cast<Component*>(&t1));
    EXPECT_FALSE(r1 == Ref<Target>(t2));
    EXPECT_TRUE(r1 == Ref<Target>(&t1));
    EXPECT_TRUE(empty == null);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_EQ(r1->Value(), 0);
    (*r1).value = 4;
    EXPECT_EQ(t1.value, 4);
    Ref<Target> moved = std::move(r1);
    EXPECT_EQ(moved.Get(), &t1);
    EXPECT_FALSE(r1);  // NOLINT: a moved-from Ref is empty
    moved.Reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(Ref<Target>(static_cast<Target*>(nullptr)).Get(), nullptr);
}

TEST_F(RefLifetime, OnlyTheFirstRefToATargetAllocatesAndGetNever) {
    SHARDFIT_SKIP_UNLESS_ALLOCATIONS_COUNTED();
    Target& t = S().CreateObject("A").AddComponent<Target>();
    std::size_t before = Bench::AllocationCount();
    Ref<Target> first = t;
    EXPECT_EQ(Bench::AllocationCount() - before, 1u);
    before = Bench::AllocationCount();
    Ref<Target> second = t;
    Ref<Target> copy = first;
    Ref<Component> converted = first;
    copy = second;
    int reads = 0;
    for (int i = 0; i < 100; ++i) reads += first.Get() == &t ? 1 : 0;
    EXPECT_EQ(Bench::AllocationCount() - before, 0u);
    EXPECT_EQ(reads, 100);
}

// ---------------------------------------------------------------- components that never woke

// Keeps the components it was handed, as a pool keeps its free objects, and calls into them.
struct Registry {
    std::vector<Ref<Target>> entries;
    int Sum() const {
        int sum = 0;
        for (const auto& e : entries)
            if (e) sum += e->Value();  // a virtual call: through a freed object it is an invalid vptr
        return sum;
    }
};

class Marker : public Target {
    ORVANE_COMPONENT(Marker)
public:
    explicit Marker(Journal* journal) : j(journal) {}
    Journal* j;

protected:
    void Awake() override { j->push_back("Awake"); }
    void OnDestroy() override { j->push_back("OnDestroy"); }
};

// A pool parks its objects under an inactive container: their components never wake, so they
// never hear of being destroyed. Held by Ref, the pool's entries read empty instead of dangling.
TEST_F(RefLifetime, ComponentDestroyedBeforeItWokeGetsNoOnDestroyAndItsRefsReadEmpty) {
    Object& container = S().CreateObject("Pool");
    container.SetActive(false);
    Registry registry;
    for (int i = 0; i < 3; ++i) {
        Marker& m = S().CreateObject("Item", &container).AddComponent<Marker>(&j);
        m.value = 1 << i;
        registry.entries.push_back(m);
    }
    Object& woke = S().CreateObject("Taken");
    Marker& taken = woke.AddComponent<Marker>(&j);
    taken.value = 8;
    registry.entries.push_back(taken);
    Step();
    EXPECT_EQ(registry.Sum(), 15);

    container.Destroy();  // behind the registry's back
    woke.Destroy();
    EXPECT_EQ(registry.Sum(), 0);
    Step();
    Step();
    EXPECT_EQ(registry.Sum(), 0);
    // OnDestroy pairs with Awake: only the component that woke hears of its end.
    EXPECT_THAT(j, ElementsAre("Awake", "OnDestroy"));
}

// ---------------------------------------------------------------- copies

class Holder : public Component {
    ORVANE_COMPONENT(Holder)
public:
    Ref<Object> object;
    Ref<Target> target;
    Ref<Component> component;
    Ref<const Target> constTarget;
    Ref<RectTransform> rect;
    Ref<Target> gone;
    void RemapReferences(const CloneMap& m) override {
        m.Remap(object);
        m.Remap(target);
        m.Remap(component);
        m.Remap(constTarget);
        m.Remap(rect);
        m.Remap(gone);
    }
};

TEST_F(RefLifetime, CopyOfASubtreePointsItsRefsAtTheCopiesAndKeepsOutsideOnes) {
    Object& outside = S().CreateObject("Outside");
    Target& outsideTarget = outside.AddComponent<Target>();
    Object& tpl = S().CreateObject("Card");
    Object& child = S().CreateObject("Child", &tpl);
    Target& childTarget = child.AddComponent<Target>();
    Target& doomed = S().CreateObject("Doomed", &tpl).AddComponent<Target>();
    Holder& h = tpl.AddComponent<Holder>();
    h.object = child;
    h.target = childTarget;
    h.component = outsideTarget;
    h.constTarget = &childTarget;
    h.rect = outside.Transform();
    h.gone = doomed;
    DestroyComponent(doomed);

    Object& copy = S().Instantiate(tpl);
    Object* copyChild = copy.FindChild("Child");
    ASSERT_NE(copyChild, nullptr);
    Holder* ch = copy.GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->object.Get(), copyChild);
    EXPECT_EQ(ch->target.Get(), copyChild->GetComponent<Target>());
    EXPECT_NE(ch->target.Get(), &childTarget);
    EXPECT_EQ(ch->constTarget.Get(), copyChild->GetComponent<Target>());
    EXPECT_EQ(ch->component.Get(), &outsideTarget);
    EXPECT_EQ(ch->rect.Get(), &outside.Transform());
    EXPECT_FALSE(ch->gone);
    // The template keeps its own.
    EXPECT_EQ(h.object.Get(), &child);
    EXPECT_EQ(h.target.Get(), &childTarget);

    // The copy's Refs follow the copies' lives, not the template's.
    copy.Destroy();
    EXPECT_FALSE(ch->target);
    EXPECT_EQ(h.target.Get(), &childTarget);
    Step();
}

}  // namespace
}  // namespace Orvane::TestScene
