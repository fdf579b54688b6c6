// The cue sheets' one conversion between a song's rows and the segment's seconds, over a table
// of tempos: there and back again, and a row's start within half a row of any moment it is
// chosen for.
#include "segments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace segments;

namespace {

const Tempo tempos[] = {
    {5, 125, 4}, // rows of 0.1 s
    {6, 80, 4},  // 0.1875 s
    {8, 80, 4},  // 0.25 s
    {5, 100, 4}, // 0.125 s
    {6, 140, 4}, // 0.107 s: no whole number of milliseconds
    {6, 144, 4}, // 0.104 s
    {3, 255, 2}, // the fastest rows
    {31, 32, 1}, // the slowest
};

TEST(CueTempo, RowsComeBackFromTheirSecondsForEveryTempo) {
    for (const Tempo& t : tempos) {
        SCOPED_TRACE(testing::Message() << "speed " << t.speed << ", bpm " << t.bpm);
        EXPECT_DOUBLE_EQ(rowSeconds(t), t.speed * 2.5 / t.bpm);
        EXPECT_DOUBLE_EQ(beatSeconds(t), rowSeconds(t) * t.rowsPerBeat);
        for (int row = 0; row < 2000; ++row)
            ASSERT_EQ(rowAtSeconds(secondsAtRow(row, t), t), row);
    }
}

TEST(CueTempo, AMomentGoesToTheRowStartingNearestIt) {
    for (const Tempo& t : tempos) {
        SCOPED_TRACE(testing::Message() << "speed " << t.speed << ", bpm " << t.bpm);
        for (double s = 0; s < 60; s += 0.037) {
            const int row = rowAtSeconds(s, t);
            EXPECT_LE(std::abs(secondsAtRow(row, t) - s), rowSeconds(t) / 2 + 1e-9) << s;
        }
    }
}

// Every sheet's song runs at a tempo an XM song can have, and names its files under data/.
TEST(CueTempo, EverySheetsTempoIsOneASongCanHave) {
    for (const CueStage& stage : showStages) {
        SCOPED_TRACE(stage.name);
        if (stage.song == nullptr)
            continue;
        EXPECT_GE(stage.tempo.speed, 1);
        EXPECT_LE(stage.tempo.speed, 31);
        EXPECT_GE(stage.tempo.bpm, 32);
        EXPECT_LE(stage.tempo.bpm, 255);
        EXPECT_GE(stage.tempo.rowsPerBeat, 1);
        EXPECT_EQ(std::string(stage.song).rfind("data/", 0), 0u);
        EXPECT_EQ("data/" + std::string(underData(stage.song)), stage.song);
    }
}

} // namespace
