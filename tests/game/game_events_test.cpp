/*
 * Checks the table of typed events and how the event hub sends them, inside a small scene. Data is
 * compared with the table at the moment of sending, and a mismatch is logged and dropped. A
 * matching event waits until the scene has run its starts and updates, then reaches its handlers
 * in the order of sending.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameEventManager.h"

namespace Orvane::Shardfit {
namespace {

struct Screen {
    std::vector<std::string> heard;
    PackInfo* pack = nullptr;
    // Serves both events. LevelStarted carries no data, hence the empty check before data[0]; an
    // item that is not a PackInfo pointer leaves pack as it was.
    void On(const std::string& id, const DataList& data) {
        heard.push_back(id);
        if (!data.empty())
            if (auto* p = data[0].Get<PackInfo*>()) pack = *p;
    }
};

TEST(GameEvents, TableHoldsTheFourEventsInOrder) {
    const EventDataTypes& table = GameEventManager::EventTypes();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].first, "BundleSelected");
    EXPECT_EQ(table[0].second, std::vector<DataType>{DataType::Of<BundleInfo*>()});
    EXPECT_EQ(table[1].first, "PackSelected");
    EXPECT_EQ(table[1].second, std::vector<DataType>{DataType::Of<PackInfo*>()});
    EXPECT_EQ(table[2].first, "ActiveLevelCompleted");
    EXPECT_TRUE(table[2].second.empty());
    EXPECT_EQ(table[3].first, "LevelStarted");
    EXPECT_TRUE(table[3].second.empty());
}

TEST(GameEvents, PackSelectedChecksItsDataAndQueuesUntilTheFirstFrame) {
    CaptureSink log;
    Scene scene;
    auto& hub = scene.CreateObject("events").AddComponent<GameEventManager>();
    Screen screen;
    hub.RegisterEventHandler(GameEventManager::PackSelectedEventId, EventHandler::Of(&screen, &Screen::On));
    hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, EventHandler::Of(&screen, &Screen::On));
    // The same handler registered again is not merged with the first, so one LevelStarted is heard
    // twice below.
    hub.RegisterEventHandler(GameEventManager::LevelStartedEventId, EventHandler::Of(&screen, &Screen::On));

    PackInfo pack;
    BundleInfo bundle;
    // The empty list fails on the count of items. The bundle pointer passes the count and fails on
    // its type.
    hub.SendEvent("PackSelected", {});
    hub.SendEvent("PackSelected", {&bundle});
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"[EventManager] Number of data items does not match number of types the event "
                                        "is expecting, eventId: PackSelected",
                                        "[EventManager] Mismatched data type for event, eventId: PackSelected"}));
    hub.SendEvent("PackSelected", {&pack});
    hub.SendEvent("LevelStarted", {});
    EXPECT_TRUE(screen.heard.empty());

    scene.RunStarts();
    scene.RunUpdates();
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"PackSelected", "LevelStarted", "LevelStarted"}));
    EXPECT_EQ(screen.pack, &pack);
    // The screen is declared after the scene and so is destroyed before it. Destroying the objects
    // here removes the hub while its handler target still exists.
    scene.DestroyAll();
}

}  // namespace
}  // namespace Orvane::Shardfit
