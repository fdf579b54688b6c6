#include "platform.h"

#include <gtest/gtest.h>

#include <cmath>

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

// Fixed steps never drift: after n steps the clock stands at n / fps s to the nanosecond, the
// time a run at that rate that started at 0 shows for its frame n.
TEST(Clock, FixedStepsAddUpToTheirRoundedTimes) {
    struct Case {
        double fps;
        long steps;
    };
    for (Case c : {Case{3, 1000}, Case{5, 1026}, Case{30, 6150}, Case{60, 12300}, Case{7.5, 50}}) {
        uint64_t sum = 0;
        for (long k = 0; k < c.steps; ++k) {
            uint64_t step = manualClockStep(k, c.fps);
            EXPECT_NEAR(double(step), 1e9 / c.fps, 1.0) << c.fps << " fps, step " << k;
            sum += step;
        }
        EXPECT_EQ(sum, uint64_t(std::llround(double(c.steps) * 1e9 / c.fps))) << c.fps << " fps";
    }
}
