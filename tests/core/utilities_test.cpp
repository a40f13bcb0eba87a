#include <gtest/gtest.h>

#include "orvane/engine/Utilities.h"
#include "orvane/engine/Time.h"

namespace Orvane {
namespace {

TEST(SystemTime, ComesFromTheEnginesUtcClock) {
    Time::SetUtcSource([] { return 1702900000000.25; });
    EXPECT_EQ(Utilities::SystemTimeInMilliseconds(), 1702900000000.25);
    Time::SetUtcSource({});
    // The system clock: some time after the level files' epoch of late 2023.
    EXPECT_GT(Utilities::SystemTimeInMilliseconds(), 1.7e12);
}

}  // namespace
}  // namespace Orvane
