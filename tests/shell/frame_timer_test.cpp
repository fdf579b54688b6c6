/*
 * Drives the global frame timer with a scripted counter instead of a real clock, so frame
 * durations can be compared exactly. A test fills the list of readings, starts the timer and
 * updates it, and each clock read takes the next entry. The readings, the timer and the demo times
 * are globals, so they are set again before use.
 */
#include "platform.h"
#include "shell_internal.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shell;

namespace {

// A counter that returns the given readings one by one, then keeps the last.
std::vector<uint64_t> readings;
size_t nextReading = 0;

// The list must not be empty. Holding the last entry lets the timer read more often than the
// script has entries.
uint64_t scriptedRead() {
    uint64_t value = readings[nextReading];
    if (nextReading + 1 < readings.size())
        ++nextReading;
    return value;
}

// At 1000 counts per second a count is a millisecond, so 5000 to 5250 is 0.25 s.
const platform::ClockSource scriptedClock{scriptedRead, 1000};

class FrameTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frameTimer = FrameTimer{scriptedClock};
        demoTime = 0.0f;
        segmentStartTime = 0.0f;
    }
    // Starts the timer at counter 5000, then runs one update per following reading.
    void run(std::vector<uint64_t> counts) {
        counts.insert(counts.begin(), 5000);
        readings = counts;
        nextReading = 0;
        frameTimer.start();
        for (size_t i = 1; i < counts.size(); ++i)
            frameTimer.update();
    }
};

TEST_F(FrameTimerTest, StartSetsTheNominalRateAndTheSegmentStart) {
    demoTime = 12.5f;
    run({});
    EXPECT_EQ(frameTimer.countsPerSecond, 1000.0f);
    EXPECT_EQ(frameTimer.framesPerSecond, 75.0f);
    EXPECT_EQ(frameTimer.secondsPerFrame, 0.013333334f);
    // 1000 / 75 is 13.33, kept as 13 whole counts.
    EXPECT_EQ(frameTimer.countsLastFrame, 13u);
    EXPECT_EQ(frameTimer.lastCount, 5000u);
    EXPECT_EQ(segmentStartTime, 12.5f);
}

TEST_F(FrameTimerTest, FrameDurations) {
    struct Case {
        const char* what;
        std::vector<uint64_t> counts; // readings after the start at 5000
        float framesPerSecond, secondsPerFrame;
        uint64_t countsLastFrame, lastCount;
    };
    // The clamp limits the duration, not the raw count: 2500 counts report as 1 s but stay 2500.
    // With 0, 0, 5100 the first update reads through to 5100, and the other two see no change.
    const Case cases[] = {
        {"first update sees no change", {5000}, 75.0f, 0.013333334f, 13, 5000},
        {"a quarter second", {5250}, 4.0f, 0.25f, 250, 5250},
        {"no change keeps the last frame", {5250, 5250, 5250}, 4.0f, 0.25f, 250, 5250},
        {"exactly one second, no clamp", {6000}, 1.0f, 1.0f, 1000, 6000},
        {"over a second is clamped", {5000 + 2500}, 1.0f, 1.0f, 2500, 7500},
        {"a counter reading 0 is read again", {0, 0, 5100}, 10.0f, 0.1f, 100, 5100},
    };
    for (const Case& k : cases) {
        run(k.counts);
        EXPECT_EQ(frameTimer.framesPerSecond, k.framesPerSecond) << k.what;
        EXPECT_EQ(frameTimer.secondsPerFrame, k.secondsPerFrame) << k.what;
        EXPECT_EQ(frameTimer.countsLastFrame, k.countsLastFrame) << k.what;
        EXPECT_EQ(frameTimer.lastCount, k.lastCount) << k.what;
    }
}

TEST_F(FrameTimerTest, ZeroReadingsAreSkippedByStartToo) {
    readings = {0, 0, 0, 42};
    nextReading = 0;
    frameTimer.start();
    EXPECT_EQ(frameTimer.lastCount, 42u);
}

} // namespace
