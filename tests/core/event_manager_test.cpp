/*
 * Exercises the event manager: handlers are registered for an id, and an event sent to that id
 * reaches them with its data. An id nobody has registered for is dropped first; then the data is
 * checked against the hub's table of types. Events sent before the first frame wait in a queue,
 * and FirstFrame delivers them; later ones go out at once. The last tests use handlers that belong
 * to components, which may be destroyed while still registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "orvane/core/EventManager.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane {
namespace {

struct Base {
    virtual ~Base() = default;
};
// Adds nothing to Base: it is there so that a Derived* can be sent where the table names Base*.
struct Derived : Base {};

class TestHub : public EventManager<TestHub> {
    ORVANE_COMPONENT(TestHub)
public:
    // The table is static because a reference to it is returned. The id "Unknown", used by the
    // tests, is left out on purpose.
    const EventDataTypes& GetEventDataTypes() const override {
        static const EventDataTypes table = {
            {"Typed", {DataType::Of<int>(), DataType::Of<std::string>()}},
            {"WithBase", {DataType::Of<Base*>()}},
            {"Empty", {}},
            {"Other", {}},
        };
        return table;
    }
};

// Notes each event as its id and the number of data items, such as "Typed/2", and can act on the
// hub from inside the handler.
struct Listener {
    std::vector<std::string> heard;
    TestHub* hub = nullptr;
    std::string sendOnHear;  // an event sent from inside the handler
    bool registerAnotherOnHear = false;

    void On(const std::string& id, const DataList& data) {
        heard.push_back(id + "/" + std::to_string(data.size()));
        if (!sendOnHear.empty()) {
            // The id is copied and cleared before sending, because the nested event may come back
            // to this same listener, which would otherwise send again without end.
            std::string next = sendOnHear;
            sendOnHear.clear();
            hub->SendEvent(next, {});
        }
        if (registerAnotherOnHear) {
            // Cleared first so that only one extra handler is added, however often the event
            // arrives.
            registerAnotherOnHear = false;
            hub->RegisterEventHandler(id, EventHandler::Of(this, &Listener::Late));
        }
    }
    void Late(const std::string& id, const DataList&) { heard.push_back("late:" + id); }
};

class EventManagerTest : public ::testing::Test {
protected:
    Scene scene;
    CaptureSink log;
    TestHub* hub = nullptr;
    Listener a, b;

    void SetUp() override {
        hub = &scene.CreateObject("events").AddComponent<TestHub>();
        a.hub = b.hub = hub;
    }
    void TearDown() override { scene.DestroyAll(); }
    // Runs what a scene does on its first frame, starts and then updates. Tests that call it at
    // the top see events delivered directly; the others see them queued first.
    void FirstFrame() {
        scene.RunStarts();
        scene.RunUpdates();
    }
    // Makes a new handler on each call. Unregistering with one works because handlers compare by
    // object and method.
    EventHandler HandlerA() { return EventHandler::Of(&a, &Listener::On); }
};

TEST_F(EventManagerTest, DataCheckFailuresLogTheirLineAndCallNobody) {
    FirstFrame();
    // Each id needs a handler here, since an event without one is dropped before its data is
    // looked at.
    for (const char* id : {"Typed", "WithBase", "Unknown"}) hub->RegisterEventHandler(id, HandlerA());
    struct Case {
        const char* id;
        DataList data;
        const char* line;
    };
    // The number of items is checked before their types: the null Base* does match, but two items
    // were sent where one is expected. In {1, 2} the second item should be a string, and a 64-bit
    // 1 is not accepted as an int.
    const std::vector<Case> cases = {
        {"Typed",
         {},
         "[EventManager] Number of data items does not match number of types the event is expecting, eventId: Typed"},
        {"Typed", {1, 2}, "[EventManager] Mismatched data type for event, eventId: Typed"},
        {"Typed", {std::int64_t{1}, "x"}, "[EventManager] Mismatched data type for event, eventId: Typed"},
        {"WithBase",
         {static_cast<Base*>(nullptr), 1},
         "[EventManager] Number of data items does not match number of types the event is expecting, eventId: "
         "WithBase"},
        {"Unknown", {}, "[EventManager] Event Id does not exists in the data types dictionary, eventId: Unknown"},
    };
    for (const Case& c : cases) {
        log.Clear();
        hub->SendEvent(c.id, c.data);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.line}) << c.id;
    }
    // A derived type does not match its base.
    Derived d;
    log.Clear();
    // &d has the type Derived*, and types must match exactly. The cast further down turns the same
    // pointer into a Base*, which passes.
    hub->SendEvent("WithBase", {&d});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[EventManager] Mismatched data type for event, eventId: WithBase"));
    EXPECT_TRUE(a.heard.empty());

    hub->SendEvent("Typed", {7, "seven"});
    hub->SendEvent("WithBase", {static_cast<Base*>(&d)});
    EXPECT_EQ(a.heard, (std::vector<std::string>{"Typed/2", "WithBase/1"}));
}

TEST_F(EventManagerTest, EventWithoutAnyHandlerIsDroppedSilentlyAndNotQueued) {
    hub->SendEvent("Empty", {});
    // Neither the unknown id nor the stray item is logged, because without a handler the data
    // check is not reached.
    hub->SendEvent("Unknown", {1});
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(hub->EarlyEventCount(), 0u);
    // Registering afterwards does not bring the event back, as it was never queued.
    hub->RegisterEventHandler("Empty", HandlerA());
    FirstFrame();
    EXPECT_TRUE(a.heard.empty());
}

TEST_F(EventManagerTest, EarlyEventsArriveOnTheFirstFrameInOrderAndNestedSendsDispatchAtOnce) {
    hub->RegisterEventHandler("Empty", HandlerA());
    hub->RegisterEventHandler("Typed", HandlerA());
    hub->SendEvent("Typed", {1, "x"});
    hub->SendEvent("Empty", {});
    EXPECT_TRUE(a.heard.empty());
    EXPECT_EQ(hub->EarlyEventCount(), 2u);

    // A handler registered after the send but before the first frame still gets the event.
    hub->RegisterEventHandler("Empty", EventHandler::Of(&b, &Listener::On));
    hub->RegisterEventHandler("Other", EventHandler::Of(&b, &Listener::On));
    // The nested event does not join the queue. It goes out while "Typed" is being delivered, so b
    // hears "Other" before the queued "Empty".
    a.sendOnHear = "Other";  // sent while the first queued event is delivered
    FirstFrame();
    EXPECT_EQ(a.heard, (std::vector<std::string>{"Typed/2", "Empty/0"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"Other/0", "Empty/0"}));
    EXPECT_EQ(hub->EarlyEventCount(), 0u);

    // Later frames deliver nothing again.
    scene.RunUpdates();
    EXPECT_EQ(a.heard.size(), 2u);
}

TEST_F(EventManagerTest, HandlersRunInRegistrationOrderDuplicatesTwiceAndAddedDuringTheWalk) {
    FirstFrame();
    hub->RegisterEventHandler("Empty", HandlerA());
    hub->RegisterEventHandler("Empty", EventHandler::Of(&b, &Listener::On));
    hub->RegisterEventHandler("Empty", HandlerA());
    // The list is a, b, a when the walk starts. While b is being called, Late is added at the end,
    // and the same walk still reaches it.
    b.registerAnotherOnHear = true;
    hub->SendEvent("Empty", {});
    EXPECT_EQ(a.heard, (std::vector<std::string>{"Empty/0", "Empty/0"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"Empty/0", "late:Empty"}));
}

TEST_F(EventManagerTest, UnregisterRemovesFirstEqualAndLeavesAnEmptyList) {
    FirstFrame();
    hub->RegisterEventHandler("Typed", HandlerA());
    hub->RegisterEventHandler("Typed", HandlerA());
    // Neither call finds anything to remove, and both must leave the two handlers as they are.
    hub->UnRegisterEventHandler("Typed", EventHandler::Of(&b, &Listener::On));  // not in the list
    hub->UnRegisterEventHandler("Nothing", HandlerA());                         // no list
    EXPECT_EQ(hub->HandlerCount("Typed"), 2u);
    hub->UnRegisterEventHandler("Typed", HandlerA());
    // Each call removes one entry, so a handler registered twice has to be removed twice.
    hub->UnRegisterEventHandler("Typed", HandlerA());
    EXPECT_EQ(hub->HandlerCount("Typed"), 0u);
    EXPECT_TRUE(hub->HasHandlerList("Typed"));
    // The id still passes the first step, so the data test runs and logs.
    hub->SendEvent("Typed", {});
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(a.heard.empty());
}

// A listening component that notes what it heard and may destroy another object when it hears.
class ListeningComponent : public Component {
    ORVANE_COMPONENT(ListeningComponent)
public:
    std::vector<std::string>* heard = nullptr;
    Object* destroyOnHear = nullptr;

    void On(const std::string& id, const DataList&) {
        heard->push_back(GetObject().Name() + ":" + id);
        // The pointer is cleared as it is taken, so a second event does not use it after the
        // object is gone.
        if (Object* o = std::exchange(destroyOnHear, nullptr)) o->Destroy();
    }
};

class ComponentHandlerTest : public EventManagerTest {
protected:
    std::vector<std::string> heard;
    // The object is made active or inactive before the component is added, so with active false
    // the component does not wake. Handlers are registered in the order of these calls, which the
    // tests rely on.
    ListeningComponent& Listening(const char* name, bool active, const char* eventId = "Empty") {
        Object& o = scene.CreateObject(name);
        o.SetActive(active);
        auto& c = o.AddComponent<ListeningComponent>();
        c.heard = &heard;
        hub->RegisterEventHandler(eventId, EventHandler::Of(&c, &ListeningComponent::On));
        return c;
    }
};

// Covers three ways for a component to go: awake and destroyed before the send, destroyed without
// ever waking, and destroyed by an earlier handler during the walk. Of the four handlers only the
// killer's is left.
TEST_F(ComponentHandlerTest, AHandlerOfADestroyedComponentIsNeverCalledAndIsDropped) {
    FirstFrame();
    ListeningComponent& woke = Listening("woke", true);
    ListeningComponent& asleep = Listening("asleep", false);  // never woke, so it gets no OnDestroy
    ListeningComponent& killer = Listening("killer", true);
    ListeningComponent& victim = Listening("victim", true);  // destroyed by the handler before it
    killer.destroyOnHear = &victim.GetObject();
    woke.GetObject().Destroy();
    asleep.GetObject().Destroy();
    scene.FlushDestroyed();  // their memory is gone
    hub->SendEvent("Empty", {});
    // The victim comes after the killer in the list and its memory has not been flushed yet, but
    // it must already be skipped.
    EXPECT_EQ(heard, std::vector<std::string>{"killer:Empty"});
    scene.FlushDestroyed();
    hub->SendEvent("Empty", {});
    EXPECT_EQ(heard, (std::vector<std::string>{"killer:Empty", "killer:Empty"}));
    EXPECT_EQ(hub->HandlerCount("Empty"), 1u);
    // Unregistering with a handler of the live component still finds it.
    hub->UnRegisterEventHandler("Empty", EventHandler::Of(&killer, &ListeningComponent::On));
    EXPECT_EQ(hub->HandlerCount("Empty"), 0u);
}

// The event is queued while both components are alive, so whether a handler's component still
// exists has to be checked on delivery. The lost one was registered first, which shows that
// skipping it does not end the walk.
TEST_F(ComponentHandlerTest, AQueuedEventSkipsAHandlerWhoseComponentWentBeforeTheFirstFrame) {
    ListeningComponent& gone = Listening("gone", true);
    Listening("stays", true);
    hub->SendEvent("Empty", {});
    gone.GetObject().Destroy();
    scene.FlushDestroyed();
    FirstFrame();
    EXPECT_EQ(heard, std::vector<std::string>{"stays:Empty"});
}

// Equality needs both the same object and the same method; a difference in either is enough to
// make two handlers unequal.
TEST(EventHandlerEquality, SameObjectAndMethod) {
    Listener x, y;
    EXPECT_EQ(EventHandler::Of(&x, &Listener::On), EventHandler::Of(&x, &Listener::On));
    EXPECT_FALSE(EventHandler::Of(&x, &Listener::On) == EventHandler::Of(&y, &Listener::On));
    EXPECT_FALSE(EventHandler::Of(&x, &Listener::On) == EventHandler::Of(&x, &Listener::Late));
}

}  // namespace
}  // namespace Orvane
