#pragma once
// Multicast callbacks. A listener is added in one of three ways:
//   Add(fn) -> id          stays until Remove(id) or Clear();
//   Subscribe(fn)          stays while the returned Subscription lives (or until Reset);
//   AddListener(owner, fn) stays until the owner component is destroyed; never called after.
// Listeners added during an Invoke wait for the next one; a listener removed, or whose owner is
// destroyed, during an Invoke is not called afterwards in it. The listener list is shared with
// running invokes and subscriptions, so an Event may go away while it is being invoked, and a
// Subscription may outlive its Event.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "orvane/engine/Ref.h"

namespace Orvane {

namespace detail {
// What a Subscription needs of an event's listener list, whatever the event's arguments.
struct EventListenersBase {
    virtual ~EventListenersBase() = default;
    virtual void Remove(int id) = 0;
    virtual bool Has(int id) const = 0;
};
}  // namespace detail

// Ends one listener of an Event when destroyed or Reset. Move-only.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            list_ = std::move(o.list_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the listener; nothing when its Event is gone already.
    void Reset() {
        if (auto list = list_.lock()) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    // The listener is still on a living Event.
    bool Active() const {
        auto list = list_.lock();
        return list && list->Has(id_);
    }

private:
    template <class... Args>
    friend class Event;
    Subscription(std::weak_ptr<detail::EventListenersBase> list, int id) : list_(std::move(list)), id_(id) {}
    std::weak_ptr<detail::EventListenersBase> list_;
    int id_ = 0;
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same Add and AddListener listeners; those of Subscriptions stay with the original,
    // which alone their Subscription can end.
    Event(const Event& o) { CopyFrom(o); }
    Event& operator=(const Event& o) {
        if (this != &o) {
            list_.reset();
            CopyFrom(o);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    int Add(Fn f) { return Push(std::move(f), Kind::Plain, {}); }
    void Remove(int id) {
        if (list_) list_->Remove(id);
    }
    void Clear() {
        if (list_) list_->Clear();
    }
    bool Empty() const { return Count() == 0; }
    std::size_t Count() const { return list_ ? list_->Live() : 0; }

    [[nodiscard]] Subscription Subscribe(Fn f) {
        int id = Push(std::move(f), Kind::Subscribed, {});
        return Subscription(std::weak_ptr<detail::EventListenersBase>(list_), id);
    }
    void AddListener(const Component& owner, Fn f) { Push(std::move(f), Kind::Owned, Ref<const Component>(owner)); }

    void Invoke(Args... args) const {
        if (!list_) return;
        // Holding the list keeps it (and the listener running) alive even if this Event goes.
        std::shared_ptr<Listeners> list = list_;
        ++list->invoking;
        const std::size_t n = list->entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry& e = *list->entries[i];
            if (!e.Callable()) continue;
            e.fn(args...);
        }
        if (--list->invoking == 0) list->Compact();
    }

private:
    enum class Kind : std::uint8_t { Plain, Subscribed, Owned };
    struct Entry {
        int id;
        Kind kind;
        bool removed = false;
        Fn fn;
        Ref<const Component> owner;
        bool Callable() const { return !removed && (kind != Kind::Owned || owner); }
    };
    struct Listeners final : detail::EventListenersBase {
        // Entries stay in place while an invoke runs one of them; removal only marks them then.
        std::vector<std::unique_ptr<Entry>> entries;
        int next = 1;
        int invoking = 0;

        void Remove(int id) override {
            for (auto& e : entries)
                if (e->id == id) e->removed = true;
            if (invoking == 0) Compact();
        }
        bool Has(int id) const override {
            for (auto& e : entries)
                if (e->id == id) return e->Callable();
            return false;
        }
        void Clear() {
            for (auto& e : entries) e->removed = true;
            if (invoking == 0) Compact();
        }
        std::size_t Live() const {
            std::size_t n = 0;
            for (auto& e : entries) n += e->Callable() ? 1u : 0u;
            return n;
        }
        void Compact() {
            std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->Callable(); });
        }
    };

    int Push(Fn f, Kind kind, Ref<const Component> owner) {
        if (!list_) list_ = std::make_shared<Listeners>();
        if (list_->invoking == 0) list_->Compact();  // drops listeners whose owner went
        int id = list_->next++;
        list_->entries.push_back(std::make_unique<Entry>(Entry{id, kind, false, std::move(f), std::move(owner)}));
        return id;
    }
    // Ids stay what they were, so an id kept from the original removes the same listener here.
    void CopyFrom(const Event& o) {
        if (!o.list_) return;
        list_ = std::make_shared<Listeners>();
        list_->next = o.list_->next;
        for (auto& e : o.list_->entries)
            if (e->kind != Kind::Subscribed && e->Callable())
                list_->entries.push_back(std::make_unique<Entry>(Entry{e->id, e->kind, false, e->fn, e->owner}));
    }

    std::shared_ptr<Listeners> list_;
};

}  // namespace Orvane
