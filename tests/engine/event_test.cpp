// Events: listeners by id, by Subscription and by owner component; what an Invoke calls when
// listeners, owners or the Event itself go during it; copies.

#include "orvane/engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

using ::testing::ElementsAre;

class Owner : public Component {
    ORVANE_COMPONENT(Owner)
};

TEST(Event, SubscriptionEndsWithItsValueAndByReset) {
    Event<int> e;
    std::vector<int> got;
    Subscription a = e.Subscribe([&](int v) { got.push_back(v); });
    {
        Subscription b = e.Subscribe([&](int v) { got.push_back(v * 10); });
        EXPECT_TRUE(b.Active());
        EXPECT_EQ(e.Count(), 2u);
        e.Invoke(1);
    }
    e.Invoke(2);
    Subscription moved = std::move(a);
    EXPECT_FALSE(a.Active());  // NOLINT: a moved-from Subscription holds nothing
    EXPECT_TRUE(moved.Active());
    e.Invoke(3);
    moved.Reset();
    EXPECT_FALSE(moved.Active());
    e.Invoke(4);
    EXPECT_THAT(got, ElementsAre(1, 10, 2, 3));
    EXPECT_TRUE(e.Empty());

    // Assigning over a live Subscription ends the one it held.
    Subscription c = e.Subscribe([&](int v) { got.push_back(v + 100); });
    c = e.Subscribe([&](int v) { got.push_back(v + 200); });
    e.Invoke(5);
    EXPECT_EQ(got.back(), 205);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        auto e = std::make_unique<Event<>>();
        s = e->Subscribe([] {});
        EXPECT_TRUE(s.Active());
    }
    EXPECT_FALSE(s.Active());
    s.Reset();
    Subscription moved = std::move(s);
    EXPECT_FALSE(moved.Active());
}  // and the destructor touches nothing freed

TEST(Event, ListenersRemovedDuringAnInvokeAreNotCalledAndNewOnesWait) {
    Event<> e;
    std::vector<std::string> got;
    int second = 0;
    Subscription third;
    e.Add([&] {
        got.push_back("first");
        e.Remove(second);
        third.Reset();
        e.Add([&] { got.push_back("added"); });
    });
    second = e.Add([&] { got.push_back("second"); });
    third = e.Subscribe([&] { got.push_back("third"); });
    e.Add([&] { got.push_back("fourth"); });
    e.Invoke();
    EXPECT_THAT(got, ElementsAre("first", "fourth"));
    got.clear();
    e.Clear();
    e.Invoke();
    EXPECT_TRUE(got.empty());
}

TEST(Event, ClearDuringAnInvokeStopsTheRest) {
    Event<> e;
    int calls = 0;
    e.Add([&] {
        ++calls;
        e.Clear();
    });
    e.Add([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, NestedInvokeKeepsTheOuterOneSafe) {
    Event<int> e;
    std::vector<int> got;
    int removeMe = 0;
    e.Add([&](int depth) {
        got.push_back(depth);
        if (depth == 0) {
            e.Invoke(1);
            e.Remove(removeMe);  // the inner invoke has run it; the outer one must not
        }
    });
    removeMe = e.Add([&](int depth) { got.push_back(100 + depth); });
    e.Invoke(0);
    EXPECT_THAT(got, ElementsAre(0, 1, 101));
}

TEST(Event, AnEventDestroyedByItsOwnListenerFinishesSafely) {
    auto e = std::make_unique<Event<>>();
    int calls = 0;
    e->Add([&] {
        ++calls;
        e.reset();
    });
    e->Add([&] { ++calls; });
    Event<>* raw = e.get();
    raw->Invoke();
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(calls, 2);  // as before: an invoke that has begun calls the listeners it began with
}

TEST(Event, CopyKeepsAddedAndOwnedListenersWithTheirIdsButNotSubscriptions) {
    Event<> e;
    std::vector<std::string> got;
    int plain = e.Add([&] { got.push_back("plain"); });
    Subscription sub = e.Subscribe([&] { got.push_back("subscribed"); });
    Event<> copy = e;
    copy.Invoke();
    EXPECT_THAT(got, ElementsAre("plain"));
    copy.Remove(plain);
    EXPECT_TRUE(copy.Empty());
    sub.Reset();
    got.clear();
    e.Invoke();
    EXPECT_THAT(got, ElementsAre("plain"));
}

class EventOwner : public EngineTest {};

TEST_F(EventOwner, ListenerOfADestroyedOwnerIsNeverCalledAgain) {
    Owner& a = S().CreateObject("A").AddComponent<Owner>();
    Owner& b = S().CreateObject("B").AddComponent<Owner>();
    Event<int> e;
    std::vector<std::string> got;
    e.AddListener(a, [&](int v) { got.push_back("a" + std::to_string(v)); });
    e.AddListener(b, [&](int v) { got.push_back("b" + std::to_string(v)); });
    e.Invoke(1);
    a.GetObject().Destroy();
    EXPECT_EQ(e.Count(), 1u);
    e.Invoke(2);
    Step();  // a's memory is freed now
    e.Invoke(3);
    DestroyComponent(b);
    e.Invoke(4);
    EXPECT_THAT(got, ElementsAre("a1", "b1", "b2", "b3"));
    EXPECT_TRUE(e.Empty());
    Step();
}

// The earlier listener destroys the owner of a later one while the Invoke runs.
TEST_F(EventOwner, OwnerDestroyedDuringTheInvokeByAnEarlierListenerIsNotCalled) {
    Owner& victim = S().CreateObject("Victim").AddComponent<Owner>();
    Owner& other = S().CreateObject("Other").AddComponent<Owner>();
    Event<> e;
    std::vector<std::string> got;
    Ref<Owner> target = victim;
    e.AddListener(other, [&] {
        got.push_back("other");
        if (target) target->GetObject().Destroy();
    });
    e.AddListener(victim, [&] { got.push_back("victim"); });
    e.Add([&] { got.push_back("plain"); });
    e.Invoke();
    EXPECT_THAT(got, ElementsAre("other", "plain"));
    Step();
    got.clear();
    e.Invoke();
    EXPECT_THAT(got, ElementsAre("other", "plain"));
}

// A listener kept on an event of a button outlives the button's own object being copied: the copy
// of the event keeps listeners tied to their owner, and the owner's end ends both.
TEST_F(EventOwner, OwnerListenersOnACopiedButtonEndWithTheirOwner) {
    Owner& listener = S().CreateObject("L").AddComponent<Owner>();
    Object& tpl = S().CreateObject("Btn");
    Button& button = tpl.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener(listener, [&] { ++clicks; });
    Button& copy = S().Instantiate(button);
    copy.onClick.Invoke();
    button.onClick.Invoke();
    EXPECT_EQ(clicks, 2);
    listener.GetObject().Destroy();
    copy.onClick.Invoke();
    button.onClick.Invoke();
    EXPECT_EQ(clicks, 2);
    Step();
}

}  // namespace
}  // namespace Orvane::TestScene
