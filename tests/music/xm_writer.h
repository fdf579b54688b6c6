// A tiny XM writer for test fixtures: songs described in a few fields, written as the
// tracker would (packed cells, delta-coded samples), plus a song reader over memory.
#pragma once

#include "music.h"
#include "output.h"
#include "song.h"

#include <memory>

#include <cstring>
#include <string>
#include <vector>

struct XmSamplePlan {
    std::vector<int32_t> frames; // decoded values: -128..127 for 8-bit, 16-bit otherwise
    std::vector<uint8_t> raw;    // written as is instead of delta-coding frames, when set
    bool sixteenBit = false;
    uint8_t loopType = 0;   // 1 forward, 2 ping-pong
    uint32_t loopStart = 0; // frames
    uint32_t loopLength = 0;
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
};

struct XmEnvelopePlan {
    std::vector<std::pair<uint16_t, uint16_t>> points;
    uint8_t count = 0; // written point count; the number of points when 0
    uint8_t sustain = 0, loopStart = 0, loopEnd = 0, type = 0;
};

struct XmInstrumentPlan {
    std::vector<XmSamplePlan> samples;
    int32_t declaredSamples = -1; // written sample count; the number of samples when -1
    std::array<uint8_t, 96> noteMap{};
    XmEnvelopePlan volumeEnvelope, panningEnvelope;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeOut = 0;
};

struct XmPatternPlan {
    int32_t rows = 64;
    std::vector<PatternCell> cells; // rows x channels; empty writes packed size 0
};

struct XmSongPlan {
    uint16_t songLength = 1;
    uint16_t restartPosition = 0;
    uint16_t channels = 4;
    uint16_t flags = 1;
    uint16_t speed = 6;
    uint16_t bpm = 125;
    std::vector<uint8_t> orders{0};
    std::vector<XmPatternPlan> patterns{XmPatternPlan{}};
    std::vector<XmInstrumentPlan> instruments;
    int32_t declaredPatterns = -1; // written pattern count; the number of patterns when -1
    std::string name;              // song name, padded to 20 bytes with namePadding
    char namePadding = 0;
    std::string tracker;          // tracker name, padded to 20 bytes with zeros
    std::vector<uint8_t> trailer; // after the last sample, as some trackers append chunks
};

inline void xmPut16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void xmPut32(std::vector<uint8_t>& out, uint32_t v) {
    xmPut16(out, v & 0xFFFF);
    xmPut16(out, v >> 16);
}

inline void xmPutZeros(std::vector<uint8_t>& out, size_t n) {
    out.insert(out.end(), n, 0);
}

// Packs a cell the way trackers do: a mask byte and the non-zero fields.
inline void xmPutCell(std::vector<uint8_t>& out, const PatternCell& c) {
    uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effectType, c.effectParameter};
    uint8_t mask = 0x80;
    for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) {
            mask |= uint8_t(1 << i);
        }
    }
    out.push_back(mask);
    for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) {
            out.push_back(fields[i]);
        }
    }
}

inline std::vector<uint8_t> xmSampleBytes(const XmSamplePlan& s) {
    if (!s.raw.empty()) {
        return s.raw;
    }
    std::vector<uint8_t> out;
    int32_t previous = 0;
    for (int32_t v : s.frames) {
        int32_t delta = v - previous;
        previous = v;
        if (s.sixteenBit) {
            xmPut16(out, uint32_t(delta) & 0xFFFF);
        } else {
            out.push_back(uint8_t(delta));
        }
    }
    return out;
}

inline void xmPutEnvelopePoints(std::vector<uint8_t>& out, const XmEnvelopePlan& e) {
    for (size_t i = 0; i < 12; ++i) {
        xmPut16(out, i < e.points.size() ? e.points[i].first : 0);
        xmPut16(out, i < e.points.size() ? e.points[i].second : 0);
    }
}

inline void xmPutInstrument(std::vector<uint8_t>& out, const XmInstrumentPlan& ins) {
    size_t count = ins.declaredSamples >= 0 ? size_t(ins.declaredSamples) : ins.samples.size();
    xmPut32(out, count == 0 ? 29 : 263);
    xmPutZeros(out, 23);
    xmPut16(out, uint32_t(count));
    if (count == 0) {
        return;
    }
    xmPut32(out, 40);
    out.insert(out.end(), ins.noteMap.begin(), ins.noteMap.end());
    xmPutEnvelopePoints(out, ins.volumeEnvelope);
    xmPutEnvelopePoints(out, ins.panningEnvelope);
    auto pointCount = [](const XmEnvelopePlan& e) {
        return e.count != 0 ? e.count : uint8_t(e.points.size());
    };
    const XmEnvelopePlan& v = ins.volumeEnvelope;
    const XmEnvelopePlan& p = ins.panningEnvelope;
    for (uint8_t b : {pointCount(v), pointCount(p), v.sustain, v.loopStart, v.loopEnd, p.sustain,
                      p.loopStart, p.loopEnd, v.type, p.type, ins.vibratoType, ins.vibratoSweep,
                      ins.vibratoDepth, ins.vibratoRate}) {
        out.push_back(b);
    }
    xmPut16(out, ins.fadeOut);
    xmPutZeros(out, 22); // reserved, up to the 263-byte header
    std::vector<std::vector<uint8_t>> data;
    for (const XmSamplePlan& s : ins.samples) {
        data.push_back(xmSampleBytes(s));
        uint32_t unit = s.sixteenBit ? 2 : 1;
        uint32_t length = s.raw.empty() ? uint32_t(s.frames.size()) * unit : uint32_t(s.raw.size());
        xmPut32(out, length);
        xmPut32(out, s.loopStart * unit);
        xmPut32(out, s.loopLength * unit);
        out.push_back(s.volume);
        out.push_back(uint8_t(s.finetune));
        out.push_back(uint8_t(s.loopType | (s.sixteenBit ? 0x10 : 0)));
        out.push_back(s.panning);
        out.push_back(uint8_t(s.relativeNote));
        xmPutZeros(out, 23);
    }
    for (const auto& d : data) {
        out.insert(out.end(), d.begin(), d.end());
    }
}

inline std::vector<uint8_t> xmWrite(const XmSongPlan& song) {
    const char* id = "Extended Module: ";
    std::vector<uint8_t> out(id, id + 17);
    std::string name = song.name.substr(0, 20);
    name.resize(20, song.namePadding);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0x1A);
    std::string tracker = song.tracker.substr(0, 20);
    tracker.resize(20, '\0');
    out.insert(out.end(), tracker.begin(), tracker.end());
    xmPut16(out, 0x0104);
    xmPut32(out, 276);
    xmPut16(out, song.songLength);
    xmPut16(out, song.restartPosition);
    xmPut16(out, song.channels);
    size_t patterns =
        song.declaredPatterns >= 0 ? size_t(song.declaredPatterns) : song.patterns.size();
    xmPut16(out, uint32_t(patterns));
    xmPut16(out, uint32_t(song.instruments.size()));
    xmPut16(out, song.flags);
    xmPut16(out, song.speed);
    xmPut16(out, song.bpm);
    for (size_t i = 0; i < 256; ++i) {
        out.push_back(i < song.orders.size() ? song.orders[i] : 0);
    }
    for (size_t i = 0; i < song.patterns.size() && i < patterns; ++i) {
        const XmPatternPlan& p = song.patterns[i];
        std::vector<uint8_t> packed;
        for (const PatternCell& c : p.cells) {
            xmPutCell(packed, c);
        }
        xmPut32(out, 9);
        out.push_back(0);
        xmPut16(out, uint32_t(p.rows));
        xmPut16(out, uint32_t(packed.size()));
        for (uint8_t b : packed) {
            out.push_back(b);
        }
    }
    for (const XmInstrumentPlan& ins : song.instruments) {
        xmPutInstrument(out, ins);
    }
    out.insert(out.end(), song.trailer.begin(), song.trailer.end());
    return out;
}

// Cells by name: a note with its instrument, volume column byte and effect; an effect alone; a
// volume column byte alone.
inline PatternCell cell(uint8_t note, uint8_t instrument = 0, uint8_t volume = 0,
                        XmEffect type = XmEffect::arpeggio, uint8_t parameter = 0) {
    return PatternCell{note, instrument, volume, xmEffectType(type), parameter};
}
inline PatternCell fx(XmEffect type, uint8_t parameter, uint8_t volume = 0) {
    return cell(0, 0, volume, type, parameter);
}
inline PatternCell volumeCell(uint8_t volume) {
    return cell(0, 0, volume);
}

// A file in memory behind the five file callbacks' shape.
struct XmMemoryFile {
    const std::vector<uint8_t>* bytes = nullptr;
    int64_t position = 0;
};

inline uint32_t xmMemoryRead(void* buffer, uint32_t count, void* handle) {
    auto* file = static_cast<XmMemoryFile*>(handle);
    int64_t size = int64_t(file->bytes->size());
    int64_t n = file->position >= size ? 0 : std::min<int64_t>(count, size - file->position);
    if (n > 0) {
        std::memcpy(buffer, file->bytes->data() + file->position, size_t(n));
    }
    file->position += n;
    return uint32_t(n);
}

inline int xmMemorySeek(void* handle, int32_t offset, int8_t origin) {
    auto* file = static_cast<XmMemoryFile*>(handle);
    file->position = std::max<int64_t>(0, (origin == 1 ? file->position : 0) + offset);
    return 0;
}

inline int32_t xmMemoryTell(void* handle) {
    return int32_t(static_cast<XmMemoryFile*>(handle)->position);
}

// Loads bytes into song through a reader over memory.
inline bool xmLoadBytes(Song* song, const std::vector<uint8_t>& bytes) {
    XmMemoryFile file{&bytes, 0};
    SongReader reader{&file, xmMemoryRead, xmMemorySeek, xmMemoryTell};
    return loadXm(song, &reader);
}

// A written song loaded and playing on the engine's mixing channels, driven one tick at a time
// without an audio thread. The output must be closed; the channels are made here.
struct XmPlayingSong {
    std::unique_ptr<Song> song = std::make_unique<Song>();
    bool loaded = false;

    explicit XmPlayingSong(const XmSongPlan& plan, int32_t rate = 44100) {
        musicOutput.rate = rate;
        musicOutput.mixChannelList.assign(mixChannelCount, MixChannel{});
        for (int32_t i = 0; i < mixChannelCount; ++i) {
            musicOutput.mixChannelList[size_t(i)].index = i;
        }
        loaded = xmLoadBytes(song.get(), xmWrite(plan));
        if (loaded) {
            songPlay(song.get());
        }
    }
    ~XmPlayingSong() {
        songStop(song.get());
        musicOutput.mixChannelList.clear();
        musicOutput.rate = 0;
    }
    XmPlayingSong(const XmPlayingSong&) = delete;
    XmPlayingSong& operator=(const XmPlayingSong&) = delete;

    void tick(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) {
            songTick(song.get());
        }
    }
    TrackChannel& track(size_t c) { return song->channels[c]; }
    MixChannel& mix(size_t c) { return musicOutput.mixChannelList[c]; }
};

// A looped 16-bit sample of a given length, for instruments that must keep sounding.
inline XmSamplePlan xmLoopedSample(int32_t length = 1000) {
    XmSamplePlan s;
    s.sixteenBit = true;
    for (int32_t i = 0; i < length; ++i) {
        s.frames.push_back((i % 50) * 100 - 2500);
    }
    s.loopType = 1;
    s.loopStart = 0;
    s.loopLength = uint32_t(length);
    return s;
}

// One-channel songs: cells by row, one instrument of one looped sample.
inline XmSongPlan xmOneChannelSong(std::vector<PatternCell> rows, uint16_t speed = 6,
                                   uint16_t flags = 1) {
    XmSongPlan plan;
    plan.channels = 1;
    plan.speed = speed;
    plan.flags = flags;
    plan.patterns[0].rows = int32_t(rows.size());
    plan.patterns[0].cells = std::move(rows);
    XmInstrumentPlan instrument;
    instrument.samples.push_back(xmLoopedSample());
    plan.instruments.push_back(instrument);
    return plan;
}
