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
inline Sample makeSample(std::vector<int16_t> frames, int32_t loopStart, int32_t loopLength,
                         uint8_t loopMode) {
    Sample s;
    s.length = int32_t(frames.size());
    s.loopMode = loopMode;
    s.loopStart = loopMode == sampleLoopNone ? 0 : loopStart;
    s.loopLength = loopMode == sampleLoopNone ? s.length : loopLength;
    s.bits = 16;
    s.volume = 64;
    s.panning = 128;
    frames.resize(size_t(s.length) + 8, 0);
    size_t end = size_t(s.loopStart + s.loopLength);
    if (s.length > 0)
        frames[end] =
            loopMode == sampleLoopPingPong ? frames[end - 1] : frames[size_t(s.loopStart)];
    s.data = std::move(frames);
    return s;
}

inline Sample constantSample(int32_t length, int16_t value, uint8_t loopMode) {
    return makeSample(std::vector<int16_t>(size_t(length), value), 0, length, loopMode);
}

// An in-memory song whose tick handler the test chooses; owned by the engine once played.
inline Song* makeSong(uint16_t channelCount, SongTickHandler handler, int32_t samplesPerTick) {
    auto song = std::make_unique<Song>();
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
    for (Song* s = playingSongs.next; s != &playingSongs; s = s->next)
        ++n;
    return n;
}

// Opens the output on the offline device at 44100 Hz without a thread; closes it afterwards.
struct OfflineOutput : ::testing::Test {
    void SetUp() override {
        musicUseStdioFiles();
        ASSERT_TRUE(musicOpenOfflineOutput(44100, offlineAudioDevice));
    }
    void TearDown() override {
        musicCloseOutput();
        musicSetBufferLength(200);
    }
    MixChannel& channel(int i) { return musicOutput.mixChannelList[size_t(i)]; }
};

// Plays frames of the offline device a block at most at a time, mixing every block that
// became due after each, as the audio thread would; returns what was heard.
inline std::vector<int16_t> playAndMix(uint32_t frames) {
    std::vector<int16_t> heard(size_t(frames) * 2);
    auto block = uint32_t(musicOutput.blockFrames);
    for (uint32_t done = 0; done < frames;) {
        uint32_t n = std::min(block, frames - done);
        offlineAudioPlay(heard.data() + 2 * done, n);
        musicMixDueBlocks();
        done += n;
    }
    return heard;
}

} // namespace support
