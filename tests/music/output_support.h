// Helpers for the output-side tests: an offline output, and songs and samples built in memory.
#pragma once

#include "music.h"
#include "output.h"
#include "platform.h"
#include "song.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace support {

// A sample laid out as the loader leaves it: the seam frame after the loop end, then padding.
inline music::Sample makeSample(std::vector<int16_t> frames, int32_t loopStart, int32_t loopLength,
                                uint8_t loopMode) {
    music::Sample s;
    s.length = int32_t(frames.size());
    s.loopMode = loopMode;
    s.loopStart = loopMode == music::sampleLoopNone ? 0 : loopStart;
    s.loopLength = loopMode == music::sampleLoopNone ? s.length : loopLength;
    s.bits = 16;
    s.volume = 64;
    s.panning = 128;
    frames.resize(size_t(s.length) + 8, 0);
    size_t end = size_t(s.loopStart + s.loopLength);
    if (s.length > 0)
        frames[end] =
            loopMode == music::sampleLoopPingPong ? frames[end - 1] : frames[size_t(s.loopStart)];
    s.data = std::move(frames);
    return s;
}

inline music::Sample constantSample(int32_t length, int16_t value, uint8_t loopMode) {
    return makeSample(std::vector<int16_t>(size_t(length), value), 0, length, loopMode);
}

// An in-memory song whose tick handler the test chooses; owned by the engine once played.
inline music::Song* makeSong(uint16_t channelCount, music::SongTickHandler handler,
                             int32_t samplesPerTick) {
    auto song = std::make_unique<music::Song>();
    song->channelCount = channelCount;
    song->defaultSpeed = 6;
    song->defaultBpm = 125;
    song->initialGlobalVolume = 64;
    song->songLength = 1;
    song->tickHandler = handler;
    song->samplesPerTick = samplesPerTick;
    song->patterns.resize(1);
    song->patterns[0].rowCount = 64;
    song->patterns[0].cells.resize(size_t(64) * channelCount);
    song->patternCount = 1;
    return song.release();
}

inline int listLength() {
    int n = 0;
    for (music::Song* s = music::playingSongs.next; s != &music::playingSongs; s = s->next)
        ++n;
    return n;
}

// Opens the output on the offline device at 44100 Hz without a thread; closes it afterwards.
struct OfflineOutput : ::testing::Test {
    void SetUp() override {
        music::musicUseStdioFiles();
        ASSERT_TRUE(music::musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
    }
    void TearDown() override {
        music::musicCloseOutput();
        music::musicSetBufferLength(200);
    }
    music::MixChannel& channel(int i) { return music::musicOutput.mixChannelList[size_t(i)]; }
    // Plays the song from the first lap of a fresh output, each block mixed as the device plays.
    static void playFromFirstLap(music::Song* song) {
        music::musicCloseOutput();
        ASSERT_TRUE(music::songPlay(song));
        ASSERT_TRUE(music::musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
    }
};

// Plays frames of the offline device `step` frames (default a block) at most at a time, mixing
// every block that became due after each, as the audio thread would; returns what was heard.
inline std::vector<int16_t> playAndMix(uint32_t frames, uint32_t step = 0) {
    std::vector<int16_t> heard(size_t(frames) * 2);
    auto block = step > 0 ? step : uint32_t(music::musicOutput.blockFrames);
    for (uint32_t done = 0; done < frames;) {
        uint32_t n = std::min(block, frames - done);
        platform::offlineAudioPlay(heard.data() + 2 * done, n);
        music::musicMixDueBlocks();
        done += n;
    }
    return heard;
}

} // namespace support
