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
#include <typeindex>
#include <utility>
#include <vector>

#include "orvane/core/DataList.h"
#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/Log.h"

namespace Orvane {

// A callable bound to an object and one of its methods. Two handlers are equal when they name the
// same object and the same method.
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
        h.call_ = [object, method](const std::string& id, const DataList& data) { (object->*method)(id, data); };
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

private:
    EventHandler() = default;
    const void* object_ = nullptr;
    std::type_index type_ = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::function<Signature> call_;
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
        eventHandlers_[eventId].push_back(std::move(eventHandler));
    }

    void UnRegisterEventHandler(const std::string& eventId, const EventHandler& eventHandler) {
        auto it = eventHandlers_.find(eventId);
        if (it == eventHandlers_.end()) return;
        auto& list = it->second;
        for (auto h = list.begin(); h != list.end(); ++h) {
            if (*h == eventHandler) {
                list.erase(h);
                return;
            }
        }
    }

    void SendEvent(const std::string& eventId, const DataList& data) {
        auto it = eventHandlers_.find(eventId);
        if (it == eventHandlers_.end()) return;  // nobody listens: dropped without a word
        if (!Check(eventId, data)) return;
        if (!updateLoopStarted_) {
            earlyEvents_.push_back(EarlyEvent{eventId, data});
            return;
        }
        // By index with the length read each step: a handler added during the walk runs in it too.
        // Map nodes never move, so the list reference stays valid; the handler is copied because
        // the vector may grow while it runs.
        auto& list = it->second;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EventHandler handler = list[i];
            handler(eventId, data);
        }
    }

    bool Check(const std::string& eventId, const DataList& data) const {
        const std::vector<DataType>* types = nullptr;
        for (const auto& [id, expected] : *eventDataTypes_) {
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
            Log::Error("EventManager", "Number of data items does not match number of types the event is expecting, eventId: " +
                       eventId);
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

    bool UpdateLoopStarted() const { return updateLoopStarted_; }
    std::size_t EarlyEventCount() const { return earlyEvents_.size(); }
    // Handlers registered for the id (0 when none ever was).
    std::size_t HandlerCount(const std::string& eventId) const {
        auto it = eventHandlers_.find(eventId);
        return it == eventHandlers_.end() ? 0 : it->second.size();
    }
    bool HasHandlerList(const std::string& eventId) const { return eventHandlers_.count(eventId) > 0; }

protected:
    EventManager() = default;
    EventManager(const EventManager& other) : SingletonComponent<TDerived>(other) {}

    void Awake() override {
        SingletonComponent<TDerived>::Awake();
        eventHandlers_.clear();
        earlyEvents_.clear();
        updateLoopStarted_ = false;
        eventDataTypes_ = &GetEventDataTypes();
    }

    void Update() override {
        if (updateLoopStarted_) return;
        updateLoopStarted_ = true;
        // Sending may queue nothing now, but a handler may still send; index with a fresh length.
        for (std::size_t i = 0; i < earlyEvents_.size(); ++i) {
            EarlyEvent e = earlyEvents_[i];
            SendEvent(e.eventId, e.data);
        }
        earlyEvents_.clear();
    }

private:
    static const EventDataTypes& Empty() {
        static const EventDataTypes empty;
        return empty;
    }
    const EventDataTypes* eventDataTypes_ = &Empty();
    std::map<std::string, std::vector<EventHandler>, std::less<>> eventHandlers_;
    std::deque<EarlyEvent> earlyEvents_;
    bool updateLoopStarted_ = false;
};

}  // namespace Orvane
