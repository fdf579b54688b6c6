// Test fixtures over the XM file model: small songs built in a few lines, cells by name, and
// written songs loaded through a reader over memory and played on the engine's channels.
#pragma once

#include "memory_reader.h"
#include "music.h"
#include "output.h"
#include "periods.h"
#include "song.h"
#include "xm_file.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// The song most tests start from: four channels, one empty 64-row pattern, no instruments.
inline xm::Song xmSong() {
    xm::Song song;
    song.channels = 4;
    song.orders = {0};
    song.patterns = {xm::Pattern{}};
    return song;
}

// Cells by name: a note with its instrument, volume column byte and effect; an effect alone; a
// volume column byte alone.
inline xm::Cell cell(uint8_t note, uint8_t instrument = 0, uint8_t volume = 0,
                     music::XmEffect type = music::XmEffect::arpeggio, uint8_t parameter = 0) {
    return xm::Cell{note, instrument, volume, music::xmEffectType(type), parameter};
}
inline xm::Cell fx(music::XmEffect type, uint8_t parameter, uint8_t volume = 0) {
    return cell(0, 0, volume, type, parameter);
}
inline xm::Cell volumeCell(uint8_t volume) {
    return cell(0, 0, volume);
}

// An envelope by its points and, where it has them, its sustain point and loop (-1: none).
inline xm::Envelope xmEnvelope(std::vector<xm::EnvelopePoint> points, int sustain = -1,
                               int loopStart = -1, int loopEnd = -1) {
    xm::Envelope envelope;
    envelope.points = std::move(points);
    envelope.sustain = sustain;
    envelope.loopStart = loopStart;
    envelope.loopEnd = loopEnd;
    return envelope;
}

// Loads bytes into song through a reader over memory.
inline bool xmLoadBytes(music::Song* song, const std::vector<uint8_t>& bytes) {
    music::MemoryFile file{bytes.data(), int64_t(bytes.size()), 0};
    music::SongReader reader = music::memoryReader(file);
    return music::loadXm(song, &reader);
}

// A written song loaded and playing on the engine's mixing channels, driven one tick at a time
// without an audio thread. The output must be closed; the channels are made here.
struct XmPlayingSong {
    std::unique_ptr<music::Song> song = std::make_unique<music::Song>();
    bool loaded = false;

    explicit XmPlayingSong(const xm::Song& written, int32_t rate = 44100) {
        music::musicOutput.rate = rate;
        music::musicOutput.rampFrames = music::musicRampFramesFor(rate);
        music::musicOutput.mixChannelList.assign(music::mixChannelCount, music::MixChannel{});
        for (int32_t i = 0; i < music::mixChannelCount; ++i) {
            music::musicOutput.mixChannelList[size_t(i)].index = i;
        }
        loaded = xmLoadBytes(song.get(), xm::writeUnchecked(written));
        if (loaded) {
            music::songPlay(song.get());
        }
    }
    ~XmPlayingSong() {
        music::songStop(song.get());
        music::musicOutput.mixChannelList.clear();
        music::musicOutput.rate = 0;
        music::musicOutput.rampFrames = 0;
    }
    XmPlayingSong(const XmPlayingSong&) = delete;
    XmPlayingSong& operator=(const XmPlayingSong&) = delete;

    void tick(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) {
            music::songTick(song.get());
        }
    }
    // Plays the song's ticks into stereo float frames, one tick's frames after each tick.
    std::vector<float> render(int32_t ticks) {
        std::vector<float> out;
        for (int32_t i = 0; i < ticks; ++i) {
            music::songTick(song.get());
            size_t at = out.size();
            out.resize(at + 2 * size_t(song->samplesPerTick), 0.0f);
            music::mixChannels(out.data() + at, music::musicOutput.mixChannelList,
                               song->samplesPerTick, music::musicOutput.rampFrames);
        }
        return out;
    }
    music::TrackChannel& track(size_t c) { return song->channels[c]; }
    music::MixChannel& mix(size_t c) { return music::musicOutput.mixChannelList[c]; }
};

// A looped 16-bit sample of a given length, for instruments that must keep sounding.
inline xm::Sample xmLoopedSample(int32_t length = 1000) {
    xm::Sample s;
    for (int32_t i = 0; i < length; ++i) {
        s.frames.push_back(int16_t((i % 50) * 100 - 2500));
    }
    s.loop = xm::Loop::forward;
    s.loopStart = 0;
    s.loopLength = uint32_t(length);
    return s;
}

// One-channel songs: cells by row, one instrument of one looped sample.
inline xm::Song xmOneChannelSong(std::vector<xm::Cell> rows, int speed = 6, bool linear = true) {
    xm::Song song = xmSong();
    song.channels = 1;
    song.speed = speed;
    song.linear = linear;
    song.patterns[0].rows = int(rows.size());
    song.patterns[0].channels = 1;
    song.patterns[0].cells = std::move(rows);
    xm::Instrument instrument;
    instrument.samples.push_back(xmLoopedSample());
    song.instruments.push_back(instrument);
    return song;
}
