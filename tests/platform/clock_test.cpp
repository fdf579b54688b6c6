#include "platform.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Clock, SteadyClockNeverGoesBack) {
    uint64_t a = steadyClock.read();
    uint64_t b = steadyClock.read();
    EXPECT_GT(a, 0u);
    EXPECT_GE(b, a);
    EXPECT_EQ(steadyClock.frequency, 1000000000u);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    uint64_t a = manualClock.read();
    EXPECT_GT(a, 0u) << "a counter that reads 0 is read again forever";
    EXPECT_EQ(manualClock.read(), a);
    manualClockAdvance(manualClock.frequency / 30);
    EXPECT_EQ(manualClock.read(), a + 33333333u);
}
