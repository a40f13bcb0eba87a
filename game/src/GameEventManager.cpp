/*
 * Maps each game event id to the types of data it carries, in one table built on first use.
 */
#include "orvane/game/GameEventManager.h"

#include "orvane/game/Catalogue.h"

namespace Orvane::Shardfit {

const EventDataTypes& GameEventManager::EventTypes() {
    static const EventDataTypes table = {
        {BundleSelectedEventId, {DataType::Of<BundleInfo*>()}},
        {PackSelectedEventId, {DataType::Of<PackInfo*>()}},
        {ActiveLevelCompletedEventId, {}},
        {LevelStartedEventId, {}},
    };
    return table;
}

}  // namespace Orvane::Shardfit
