#include "platform.h"
#include "shell.h"

#include <gtest/gtest.h>

namespace {

// Every read moves the counter half a second on, so each idle adds exactly 0.5 s.
uint64_t halfSecondCounter = 1;
uint64_t halfSecondRead() {
    return halfSecondCounter += 500;
}
const ClockSource halfSecondClock{halfSecondRead, 1000};

int enters = 0;
int leaves = 0;
void countingEnter() {
    ++enters;
    frameTimer.start();
}
void countingLeave() {
    ++leaves;
}

class SegmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = clockSource;
        clockSource = &halfSecondClock;
        frameTimer = FrameTimer{};
        demoTime = 100.0f;
        segmentStartTime = 0.0f;
        enters = leaves = 0;
    }
    void TearDown() override { clockSource = saved; }
    const ClockSource* saved = nullptr;
};

TEST_F(SegmentTest, HandsOverOnlyWhenSegmentTimeIsStrictlyPastTheThreshold) {
    Segment segment{nullptr, countingEnter, countingLeave, nullptr, nullptr, nullptr, 0, 3.0f};
    for (int call = 1; call <= 6; ++call)
        EXPECT_FALSE(segmentStep(segment)) << "call " << call;
    EXPECT_EQ(segmentTime(), 3.0f) << "equal to the threshold: still running";
    EXPECT_EQ(leaves, 0);

    EXPECT_TRUE(segmentStep(segment));
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(segment.loaded, 1);
    EXPECT_EQ(segmentStartTime, 100.0f);
    EXPECT_EQ(demoTime, 103.5f);
}

TEST_F(SegmentTest, EnterRunsInTheFirstIdleAndItsTimeCounts) {
    Segment segment{nullptr, countingEnter, countingLeave, nullptr, nullptr, nullptr, 0, 3.0f};
    segmentStep(segment);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(segment.loaded, 1);
    EXPECT_EQ(segmentTime(), 0.5f);
    segmentStep(segment);
    EXPECT_EQ(enters, 1);
}

int installs = 0;
void countingInstall() {
    ++installs;
}

TEST(SegmentLeave, AMissingSongIsReportedAndTheShowGoesOn) {
    installs = 0;
    testing::internal::CaptureStdout();
    segmentLeaveTo("no/such/song.xm", countingInstall);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading song\n");
    EXPECT_EQ(currentSong, nullptr);
    EXPECT_EQ(installs, 1);
}

} // namespace
