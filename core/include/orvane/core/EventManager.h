#pragma once
// The publish-and-subscribe hub. Handlers register under string event ids; a sent event's data is
// checked against the concrete hub's table of expected types and then handed to every handler of
// the event in registration order. Events sent before the hub's first frame wait in a queue and are
// delivered on that frame.

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "orvane/core/DataList.h"
#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/Log.h"

namespace Orvane {

// A callable bound to an object and one of its methods. Two handlers are equal when they name the
// same object and the same method. A handler bound to a component ends with it: once the component
// is destroyed the handler is never called and the hub drops it.
class EventHandler {
public:
    using Signature = void(const std::string& eventId, const DataList& data);

    template <class C>
    static EventHandler Of(C* object, void (C::*method)(const std::string&, const DataList&)) {
        EventHandler h;
        h.object_ = object;
        h.type_ = typeid(C);
        static_assert(sizeof(method) <= sizeof(h.method_));
        std::memcpy(h.method_.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Component, C>) {
            Ref<C> target(object);
            h.owner_ = target;
            h.owned_ = true;
            h.call_ = [target, method](const std::string& id, const DataList& data) {
                if (C* o = target.Get()) (o->*method)(id, data);
            };
        } else {
            h.call_ = [object, method](const std::string& id, const DataList& data) { (object->*method)(id, data); };
        }
        return h;
    }
    // A free function; equal to another handler of the same function.
    static EventHandler Of(void (*function)(const std::string&, const DataList&)) {
        EventHandler h;
        h.type_ = typeid(void);
        static_assert(sizeof(function) <= sizeof(h.method_));
        std::memcpy(h.method_.data(), &function, sizeof(function));
        h.call_ = function;
        return h;
    }

    void operator()(const std::string& eventId, const DataList& data) const { call_(eventId, data); }
    bool operator==(const EventHandler& o) const {
        return object_ == o.object_ && type_ == o.type_ && method_ == o.method_;
    }
    // Bound to a component that has been destroyed.
    bool Expired() const { return owned_ && !owner_; }

private:
    EventHandler() = default;
    const void* object_ = nullptr;
    std::type_index type_ = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::function<Signature> call_;
    Ref<const Component> owner_;
    bool owned_ = false;
};

struct EarlyEvent {
    std::string eventId;
    DataList data;
};

// Event id to the exact types its data must have, in insertion order.
using EventDataTypes = std::vector<std::pair<std::string, std::vector<DataType>>>;

template <class TDerived>
class EventManager : public SingletonComponent<TDerived> {
public:
    // The concrete hub's table of events and their data types.
    virtual const EventDataTypes& GetEventDataTypes() const = 0;

    void RegisterEventHandler(const std::string& eventId, EventHandler eventHandler) {
        state_->eventHandlers[eventId].push_back(std::move(eventHandler));
    }

    void UnRegisterEventHandler(const std::string& eventId, const EventHandler& eventHandler) {
        auto& handlers = state_->eventHandlers;
        auto it = handlers.find(eventId);
        if (it == handlers.end()) return;
        auto& list = it->second;
        // A destroyed component's handler is gone already, even where a new one reuses its address.
        std::erase_if(list, [](const EventHandler& h) { return h.Expired(); });
        for (auto h = list.begin(); h != list.end(); ++h) {
            if (*h == eventHandler) {
                list.erase(h);
                return;
            }
        }
    }

    void SendEvent(const std::string& eventId, const DataList& data) {
        auto& handlers = state_->eventHandlers;
        auto it = handlers.find(eventId);
        if (it == handlers.end()) return;  // nobody listens: dropped without a word
        if (!Check(eventId, data)) return;
        if (!state_->updateLoopStarted) {
            state_->earlyEvents.push_back(EarlyEvent{eventId, data});
            return;
        }
        // By index with the length read each step: a handler added during the walk runs in it too.
        // Map nodes never move, so the list reference stays valid; the handler is copied because
        // the vector may grow while it runs. A handler whose component is gone is dropped.
        auto& list = it->second;
        for (std::size_t i = 0; i < list.size();) {
            if (list[i].Expired()) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            EventHandler handler = list[i];
            handler(eventId, data);
            ++i;
        }
    }

    bool Check(const std::string& eventId, const DataList& data) const {
        const std::vector<DataType>* types = nullptr;
        for (const auto& [id, expected] : *state_->eventDataTypes) {
            if (id == eventId) {
                types = &expected;
                break;
            }
        }
        if (!types) {
            Log::Error("EventManager", "Event Id does not exists in the data types dictionary, eventId: " + eventId);
            return false;
        }
        if (types->size() != data.size()) {
            Log::Error(
                "EventManager",
                "Number of data items does not match number of types the event is expecting, eventId: " + eventId);
            return false;
        }
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (!(data[i].GetDataType() == (*types)[i])) {
                Log::Error("EventManager", "Mismatched data type for event, eventId: " + eventId);
                return false;
            }
        }
        return true;
    }

    bool UpdateLoopStarted() const { return state_->updateLoopStarted; }
    std::size_t EarlyEventCount() const { return state_->earlyEvents.size(); }
    // Handlers registered for the id (0 when none ever was); those of destroyed components count
    // until the next send or unregistration drops them.
    std::size_t HandlerCount(const std::string& eventId) const {
        auto it = state_->eventHandlers.find(eventId);
        return it == state_->eventHandlers.end() ? 0 : it->second.size();
    }
    bool HasHandlerList(const std::string& eventId) const { return state_->eventHandlers.count(eventId) > 0; }

protected:
    EventManager() = default;

    void Awake() override {
        SingletonComponent<TDerived>::Awake();
        state_->eventHandlers.clear();
        state_->earlyEvents.clear();
        state_->updateLoopStarted = false;
        state_->eventDataTypes = &GetEventDataTypes();
    }

    void Update() override {
        if (state_->updateLoopStarted) return;
        state_->updateLoopStarted = true;
        // Sending may queue nothing now, but a handler may still send; index with a fresh length.
        auto& early = state_->earlyEvents;
        for (std::size_t i = 0; i < early.size(); ++i) {
            EarlyEvent e = early[i];
            SendEvent(e.eventId, e.data);
        }
        early.clear();
    }

private:
    static const EventDataTypes& Empty() {
        static const EventDataTypes empty;
        return empty;
    }
    // Run-time state: a copy of the hub starts empty and fills it when it wakes.
    struct State {
        const EventDataTypes* eventDataTypes = &Empty();
        std::map<std::string, std::vector<EventHandler>, std::less<>> eventHandlers;
        std::deque<EarlyEvent> earlyEvents;
        bool updateLoopStarted = false;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
