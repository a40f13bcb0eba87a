// The paced interstitial at level start: level starts against numLevelsBetweenAds,
// minTimeBetweenAds and the saved counter and time, through the game manager's level-start hook.

#include <climits>
#include <vector>

#include "GameTestScene.h"

namespace Orvane::Shardfit {
namespace {

using Testing::GameScene;
using TestSupport::TempFolder;

struct Start {
    double now;  // ms since 1970
    // Matters only where the ads manager is asked; false is a refusal, which resets neither the
    // counter nor the saved time.
    bool shows;  // what the ads manager answers if asked
    bool asked;  // expected: the ads manager is asked
};

// Start times and savedLastAd are in milliseconds, minTimeBetweenAds in seconds: with 30 and a
// last ad at 100000, 129999 is too early and 130000 is allowed.
struct PacingCase {
    const char* what;
    std::int32_t numLevelsBetweenAds, minTimeBetweenAds;
    std::int32_t savedTillAd;
    double savedLastAd;
    std::vector<Start> starts;
    std::int32_t tillAd;  // afterwards
    double lastAd;
};

TEST(InterstitialPacing, LevelStartsAskForAnAdByCountAndTimeAndOnlyAShownOneStartsAgain) {
    // Each start first takes one off the counter, and an ad is asked for once that gives 0 or less
    // and enough time has passed. In the first row 3 falls to 0 at 30000, too early; at 61000 it
    // is -1 and the ad is refused; at 62000 it is -2 and the ad shows, which sets 3 again and
    // saves the time; the last start leaves 2.
    const PacingCase cases[] = {
        {"3 levels and 60 s from a fresh start: the third start is too early, the fourth asks, a refusal asks again",
         3,
         60,
         3,
         0,
         {{10000, true, false},
          {20000, true, false},
          {30000, true, false},
          {61000, false, true},
          {62000, true, true},
          {63000, true, false}},
         2,
         62000},
        {"the defaults: every start asks, refusals count below 0",
         0,
         0,
         0,
         0,
         {{1, false, true}, {2, false, true}, {3, false, true}},
         -3,
         0},
        {"a saved counter of 1 asks at the first start",
         2,
         0,
         1,
         0,
         {{5, true, true}, {6, true, false}, {7, true, true}},
         2,
         7},
        {"a saved time 20 s ago holds the ad back until 30 s have passed",
         1,
         30,
         0,
         100000,
         {{120000, true, false}, {129999, true, false}, {130000, true, true}},
         1,
         130000},
        {"a saved counter at the lowest value stays there",
         5,
         0,
         INT_MIN,
         0,
         {{1, false, true}, {2, false, true}},
         INT_MIN,
         0},
        {"a shown ad with 0 between asks again at the next start",
         0,
         0,
         4,
         0,
         {{1, false, false}, {2, false, false}, {3, false, false}, {4, true, true}, {5, false, true}},
         -1,
         4},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's saved values out of the next. Declared
        // before the scene, it also outlives it.
        TempFolder data;
        GameScene g(data.Path());
        g.gm->numLevelsBetweenAds = c.numLevelsBetweenAds;
        g.gm->minTimeBetweenAds = c.minTimeBetweenAds;
        g.gm->SetNumLevelsTillAd(c.savedTillAd);
        g.gm->SetLastAdTimestamp(c.savedLastAd);
        std::size_t at = 0;
        std::vector<bool> asked;
        // The hook runs inside StartLevel, so the index and the new entry in asked must be in
        // place before that call. The entry stays false unless PaceInterstitial calls back.
        g.gm->levelStartHook.Add([&] {
            const Start& s = c.starts[at];
            g.gm->PaceInterstitial(s.now, [&] {
                asked.back() = true;
                return s.shows;
            });
        });
        for (at = 0; at < c.starts.size(); ++at) {
            asked.push_back(false);
            ASSERT_TRUE(g.gm->StartLevel(g.Pack("forest"), g.Level("forest", 0)));
            EXPECT_EQ(asked.back(), c.starts[at].asked) << "start " << at + 1;
        }
        EXPECT_EQ(g.gm->NumLevelsTillAd(), c.tillAd);
        EXPECT_EQ(g.gm->LastAdTimestamp(), c.lastAd);
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
