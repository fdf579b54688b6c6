// How notes begin and end in the mix: an old note under a new one, a sample's last frame.
#include "xm_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace music;

namespace {

// A looped sine of 10 cycles, so that a note cut anywhere leaves a step in the wave.
xm::Sample sineSample(int32_t length = 1000) {
    xm::Sample s;
    for (int32_t i = 0; i < length; ++i) {
        s.frames.push_back(int16_t(std::lround(8000 * std::sin(2 * M_PI * i / 100))));
    }
    s.loop = xm::Loop::forward;
    s.loopLength = uint32_t(length);
    return s;
}

// The largest change from one output frame to the next on the left side, over [from, to).
float largestStep(const std::vector<float>& out, size_t from, size_t to) {
    float largest = 0;
    for (size_t i = from + 1; i < to; ++i) {
        largest = std::max(largest, std::fabs(out[2 * i] - out[2 * (i - 1)]));
    }
    return largest;
}

// A new note on a sounding channel (with or without an instrument number) fades the old note
// out on a spare mixing channel while the new one fades in: no step where one replaces the
// other, whatever the old note's phase.
TEST(Voices, NewNoteFadesTheOldOneOut) {
    for (uint8_t instrument : {uint8_t{1}, uint8_t{0}}) {
        xm::Song plan = xmOneChannelSong({cell(49, 1), cell(49, instrument), cell(0)}, 1);
        plan.instruments[0].samples[0] = sineSample();
        XmPlayingSong playing(plan);
        std::vector<float> out = playing.render(3);
        auto tick = size_t(playing.song->samplesPerTick);
        float steady = largestStep(out, tick / 2, tick);
        float atNewNote = largestStep(out, tick - 8, tick + 200);
        EXPECT_GT(steady, 0.0f);
        EXPECT_LT(atNewNote, 5 * steady) << "instrument " << int(instrument);
        int32_t sounding = 0;
        for (const MixChannel& m : musicOutput.mixChannelList) {
            sounding += m.sample != nullptr;
        }
        EXPECT_EQ(sounding, 1) << "the old note has faded out and its channel is free again";
    }
}

// A new note rises from silence: over the usual ramp in FastTracker 2 files, over 16 frames at
// 44100 Hz in other trackers' files (ModPlug's too), whether the channel was silent or not.
TEST(Voices, NewNoteRiseLength) {
    struct Case {
        const char* tracker;
        char namePadding;
        bool overOldNote;
        int32_t minFrames, maxFrames; // frames until the note reaches its level
    };
    for (Case c :
         {Case{"FastTracker v2.00   ", ' ', false, 100, 200},
          Case{"MilkyTracker", '\0', false, 14, 18}, Case{"MilkyTracker", '\0', true, 14, 18},
          Case{"FastTracker v2.00   ", '\0', false, 14, 18},
          Case{"FastTracker v2.00   ", '\0', true, 14, 18}}) {
        xm::Sample flat;
        flat.frames.assign(1000, int16_t{8000});
        flat.loop = xm::Loop::forward;
        flat.loopLength = 1000;
        xm::Song plan = xmOneChannelSong({cell(c.overOldNote ? 49 : 0, 1), cell(49, 1)}, 1);
        plan.name = "song";
        plan.namePadding = c.namePadding;
        plan.tracker = c.tracker;
        plan.instruments[0].samples[0] = flat;
        XmPlayingSong playing(plan);
        std::vector<float> out = playing.render(2);
        auto tick = size_t(playing.song->samplesPerTick);
        float level = out[2 * (2 * tick - 1)];
        // On a silent channel the note is up where it first comes within 1% of its level; over
        // an old note, which fades out over 0.9 ms, where the sum of the two peaks.
        size_t reached = tick;
        for (size_t i = tick; i < tick + 300; ++i) {
            bool up = c.overOldNote ? out[2 * i] > out[2 * reached]
                                    : std::fabs(out[2 * i] - level) <= 0.01f * level;
            if (up) {
                reached = i;
                if (!c.overOldNote) {
                    break;
                }
            }
        }
        auto frames = int32_t(reached - tick);
        EXPECT_GE(frames, c.minFrames) << c.tracker << int(c.namePadding) << c.overOldNote;
        EXPECT_LE(frames, c.maxFrames) << c.tracker << int(c.namePadding) << c.overOldNote;
    }
}

// An unlooped sample that ends on silence leaves silence: its last frame does not interpolate
// toward its first.
TEST(Voices, UnloopedSampleEndsWithoutASpike) {
    xm::Song plan = xmOneChannelSong({cell(49, 1), cell(0), cell(0)}, 1);
    xm::Sample s;
    s.frames = {20000, 10000, 0, 0, 0, 0, 0, 0};
    plan.instruments[0].samples[0] = s;
    XmPlayingSong playing(plan);
    std::vector<float> out = playing.render(3);
    for (size_t i = 2 * 12; i < out.size(); ++i) { // past frame 2 of the sample
        ASSERT_EQ(out[i], 0.0f) << "frame " << i / 2;
    }
}

// A held note follows the song's global volume (Gxx, then Hxy) at every tick it changes, though
// its own channel has no effect, envelope or new note: whether the global effect is on a channel
// played before or after the note's.
TEST(Voices, HeldNoteFollowsTheGlobalVolume) {
    for (size_t noteChannel : {size_t{0}, size_t{1}}) {
        size_t effectChannel = 1 - noteChannel;
        xm::Song plan = xmOneChannelSong({}, 3);
        plan.channels = 2;
        plan.patterns[0] = xm::Pattern{4, 2, std::vector<xm::Cell>(8)};
        auto at = [&](int row, size_t channel) -> xm::Cell& {
            return plan.patterns[0].cells[size_t(row) * 2 + channel];
        };
        at(0, noteChannel) = cell(49, 1);
        at(1, effectChannel) = fx(XmEffect::setGlobalVolume, 32);
        at(2, effectChannel) = fx(XmEffect::globalVolumeSlide, 0x04);
        XmPlayingSong playing(plan);
        ASSERT_TRUE(playing.loaded);
        // Volume 64, envelope 64, no fade: the mixer's volume is 127.5 times the global part.
        auto expected = [](int32_t global) { return std::min(127.0f, 127.5f * global / 64); };
        std::vector<int32_t> globals = {64, 64, 64, 32, 32, 32, 32, 28, 24};
        for (size_t t = 0; t < globals.size(); ++t) {
            playing.tick();
            ASSERT_EQ(playing.song->globalVolume, globals[t]) << "tick " << t;
            EXPECT_NEAR(playing.mix(noteChannel).volume, expected(globals[t]), 0.01f)
                << "note on channel " << noteChannel << ", tick " << t;
        }
    }
}

// A note that ended before the global volume went to zero leaves its channel at the old level;
// the next note there, after the change, starts silent instead of ramping down from that level.
TEST(Voices, NoteAfterGlobalSilenceStartsSilent) {
    xm::Song plan = xmOneChannelSong({}, 2);
    plan.channels = 2;
    plan.patterns[0] = xm::Pattern{4, 2, std::vector<xm::Cell>(8)};
    xm::Sample shortSample;
    shortSample.frames = std::vector<int16_t>(200, 8000); // ends within the first tick
    plan.instruments[0].samples[0] = shortSample;
    plan.patterns[0].cells[0] = cell(49, 1);
    plan.patterns[0].cells[2 * 1 + 1] = fx(XmEffect::setGlobalVolume, 0);
    plan.patterns[0].cells[2 * 2 + 0] = cell(49, 1);
    XmPlayingSong playing(plan);
    ASSERT_TRUE(playing.loaded);
    ASSERT_NE(playing.song->writer, xmWriterFastTracker2); // no fade-in from silence to hide it
    std::vector<float> out = playing.render(6);
    auto tick = size_t(playing.song->samplesPerTick);
    for (size_t i = 2 * 4 * tick; i < out.size(); ++i) { // from the new note's row
        ASSERT_EQ(out[i], 0.0f) << "frame " << i / 2;
    }
}

} // namespace
