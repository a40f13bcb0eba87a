#pragma once
// The game's event hub and its four events. Bundles and packs travel as pointers into the
// catalogue (BundleInfo*, PackInfo*), so that receivers act on the catalogue's own records.

#include "orvane/core/EventManager.h"

namespace Orvane::Shardfit {

class GameEventManager : public EventManager<GameEventManager> {
    ORVANE_COMPONENT(GameEventManager)
public:
    static constexpr const char* BundleSelectedEventId = "BundleSelected";              // [BundleInfo*]
    static constexpr const char* PackSelectedEventId = "PackSelected";                  // [PackInfo*]
    static constexpr const char* ActiveLevelCompletedEventId = "ActiveLevelCompleted";  // []
    static constexpr const char* LevelStartedEventId = "LevelStarted";                  // []

    // One table shared by every instance, built on first use.
    static const EventDataTypes& EventTypes();
    const EventDataTypes& GetEventDataTypes() const override { return EventTypes(); }
};

}  // namespace Orvane::Shardfit
