// The coin flight when it has nowhere to fly: it finishes at once, so a caller waiting for the last
// coin (the level-complete popup unlocks on it) is never left waiting.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Harness.h"
#include "orvane/core/CoinAnimationController.h"
#include "orvane/engine/Log.h"

namespace Orvane {
namespace {

// Counts the warnings that begin with this prefix. Searching backwards from position 0 can match
// only at the start of the line.
std::size_t CountFlightWarnings(const CaptureSink& log) {
    std::size_t n = 0;
    for (const std::string& line : log.Texts(LogLevel::Warning))
        if (line.rfind("[CoinAnimationController] Play | no ", 0) == 0) ++n;
    return n;
}

// Runs the same flight with each combination of the two references. With one missing, everything
// is checked before another frame runs; with both set, the coins must take frames to arrive.
TEST(CoinAnimation, WithoutItsContainerOrMarkerPlayFinishesAtOnceCallingBackAndWarns) {
    struct Case {
        const char* what;
        bool container, marker;
    };
    const Case cases[] = {
        {"no container", false, true}, {"no marker", true, false}, {"neither", false, false}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::Harness h;
        CaptureSink log;
        Object& layer = h.S().CreateObject("coin_layer");
        layer.Transform().sizeDelta = {1000, 1000};
        Object& counter = h.S().CreateObject("counter", &layer);
        Object& coin = h.S().CreateObject("coin", &layer);
        coin.Transform().sizeDelta = {40, 40};
        auto& flight = layer.AddComponent<CoinAnimationController>();
        // A reference not set here stays as the component was created, which is the missing case
        // under test.
        if (c.container) flight.coinAnimationContainer = &layer.Transform();
        if (c.marker) flight.animateToMarker = &counter.Transform();
        // A reward of 15 at 5 per coin makes 3 coins, the total seen in the callbacks below.
        flight.amountPerCoin = 5;
        flight.animationDuration = 0.25f;
        flight.explodeAnimationDuration = 0.25f;
        h.Frames(1);
        std::vector<std::pair<int, int>> calls;
        flight.Play(coin, 15, [&](int arrived, int total) { calls.emplace_back(arrived, total); });
        const bool missing = !c.container || !c.marker;
        if (missing) {
            // Before any frame: the whole reward has arrived, once.
            EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{3, 3}}));
            EXPECT_EQ(flight.NumCoinsFinished(), 3);
            EXPECT_EQ(flight.AnimatingCoinCount(), 0u);
            // One warning for each Play, even when both references are missing.
            EXPECT_EQ(CountFlightWarnings(log), 1u);
        } else {
            // A real flight must not call back from inside Play. The 40 frames then have to cover
            // both quarter-second phases, with one call for each coin and the last reporting 3 of
            // 3.
            EXPECT_TRUE(calls.empty());
            h.Frames(40);
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls.back(), std::make_pair(3, 3));
            EXPECT_EQ(CountFlightWarnings(log), 0u);
        }
    }
}

}  // namespace
}  // namespace Orvane
