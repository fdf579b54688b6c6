/*
 * Checks how a segment starts, runs and hands over, using a clock that advances by a fixed step so
 * that segment times are exact. The loaded flag is carried from one advance to the next and makes
 * the enter step run once. Further tests cover the song change on leaving, the show's length and
 * the picture rectangle.
 */
#include "platform.h"
#include "shell_internal.h"

#include <gtest/gtest.h>

#include <array>

using namespace shell;

namespace {

// Every read moves the counter half a second on, so each idle adds exactly 0.5 s.
uint64_t halfSecondCounter = 1;
// Starting from 1 in steps of 500, the counter does not begin at 0, a reading the frame timer
// skips.
uint64_t halfSecondRead() {
    return halfSecondCounter += 500;
}
const platform::ClockSource halfSecondClock{halfSecondRead, 1000};

class SegmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frameTimer = FrameTimer{halfSecondClock};
        // Differs from the segment start of 0, so the copy made when the timer starts is visible.
        demoTime = 100.0f;
        segmentStartTime = 0.0f;
    }
};

// A segment with nothing to load: its enter step only starts the frame timer.
const Segment bare{.name = "bare", .start = SegmentStart::timerOnly, .threshold = 3.0f};

TEST_F(SegmentTest, HandsOverOnlyWhenSegmentTimeIsStrictlyPastTheThreshold) {
    int32_t loaded = 0;
    // The first call both starts the timer and adds its 0.5 s, so six calls give 3.0, which is not
    // past the threshold. The seventh gives 3.5 and hands over.
    for (int call = 1; call <= 6; ++call)
        EXPECT_FALSE(segmentAdvance(bare, nullptr, loaded)) << "call " << call;
    EXPECT_EQ(segmentTime(), 3.0f) << "equal to the threshold: still running";

    EXPECT_TRUE(segmentAdvance(bare, nullptr, loaded));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(segmentStartTime, 100.0f);
    EXPECT_EQ(demoTime, 103.5f);
}

TEST_F(SegmentTest, EnterRunsInTheFirstIdleAndItsTimeCounts) {
    int32_t loaded = 0;
    segmentAdvance(bare, nullptr, loaded);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(segmentStartTime, 100.0f) << "the enter step started the timer";
    EXPECT_EQ(segmentTime(), 0.5f);
    segmentAdvance(bare, nullptr, loaded);
    EXPECT_EQ(segmentStartTime, 100.0f) << "and only once";
}

TEST(SegmentLeave, AMissingSongIsReportedAndTheShowGoesOn) {
    const Segment next{.name = "next", .song = "no/such/song.xm", .threshold = 1.0f};
    testing::internal::CaptureStdout();
    segmentLeave(bare, &next);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading song\n");
    EXPECT_EQ(currentSong, nullptr);
}

TEST(SegmentLeave, BeforeTheClosingSegmentTheSongPlaysOn) {
    testing::internal::CaptureStdout();
    // A null next segment stands for the closing one.
    segmentLeave(bare, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no song load, so no failure line";
}

TEST(Show, LastsTheSumOfItsThresholds) {
    const Segment show[] = {{.threshold = 3.0f}, {.threshold = 41.0f}, {.threshold = 13.5f}};
    EXPECT_EQ(showLength(show), 57.5f);
}

TEST(PictureArea, IsTheLargestCentred4By3Rectangle) {
    struct Case {
        int width, height;
        PictureArea area;
    };
    // For 1280x720 the height limits: 720 * 4 / 3 = 960 wide, and (1280 - 960) / 2 = 160 on the
    // left. For 17x16 the width limits: 12.75 rounds to 13 rows, and the spare 3 halve to 1.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},     {1024, 768, {0, 0, 1024, 768}},
        {1280, 720, {160, 0, 960, 720}},  {1920, 1200, {160, 0, 1600, 1200}},
        {1366, 768, {171, 0, 1024, 768}}, {640, 720, {0, 120, 640, 480}},
        {32, 32, {0, 4, 32, 24}},         {17, 16, {0, 1, 17, 13}},
    };
    for (const Case& c : cases) {
        const PictureArea a = demoPictureArea(c.width, c.height);
        EXPECT_EQ((std::array{a.x, a.y, a.width, a.height}),
                  (std::array{c.area.x, c.area.y, c.area.width, c.area.height}))
            << c.width << "x" << c.height;
    }
}

} // namespace
