// The song model: an XM module in memory with its playback state, and the calls of the
// reader, the tick handler and the effects that work on it. Internal to the music engine.
#pragma once

#include "music.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

struct MixChannel;
struct Song;

// One open song file: the handle the open callback returned and the callbacks that read it.
// A null reader reads nothing, seeks nowhere and tells 0.
struct SongReader {
    void* handle = nullptr;
    MusicFileRead read = nullptr;
    MusicFileSeek seek = nullptr;
    MusicFileTell tell = nullptr;
};

inline void songReaderRead(SongReader* reader, void* buffer, uint32_t byteCount) {
    if (reader != nullptr && reader->read != nullptr) {
        reader->read(buffer, byteCount, reader->handle);
    }
}

// origin: 0 from the start, 1 from the current position.
inline void songReaderSeek(SongReader* reader, int32_t offset, int8_t origin) {
    if (reader != nullptr && reader->seek != nullptr) {
        reader->seek(reader->handle, offset, origin);
    }
}

inline int32_t songReaderTell(SongReader* reader) {
    if (reader == nullptr || reader->tell == nullptr) {
        return 0;
    }
    return reader->tell(reader->handle);
}

enum SampleLoopMode : uint8_t {
    sampleLoopNone = 1,
    sampleLoopForward = 2,
    sampleLoopPingPong = 4,
};

struct Sample {
    // length + 8 frames (the neighbour frame after the loop and padding); empty for length 0.
    std::vector<int16_t> data;
    int32_t length = 0;
    int32_t loopStart = 0;
    int32_t loopLength = 0; // equals length (loop start 0) without a loop
    uint8_t volume = 0;     // 0..64
    int8_t finetune = 0;
    int32_t panning = 0; // 0..255
    uint8_t bits = 0;
    uint8_t loopMode = 0; // SampleLoopMode; 0 only for emptySample
    int8_t relativeNote = 0;
};

struct EnvelopePoint {
    uint16_t x = 0; // tick
    uint16_t y = 0; // value 0..64
};

enum EnvelopeType : uint8_t {
    envelopeOn = 1,
    envelopeSustain = 2,
    envelopeLoop = 4,
};

constexpr int instrumentSampleSlots = 16;
constexpr int envelopeMaxPoints = 12;

struct Instrument {
    int32_t sampleCount = 0;
    // Slots past the sample count point to emptySample.
    std::array<Sample*, instrumentSampleSlots> samples{};
    std::array<uint8_t, 96> noteMap{}; // slot per note 0..95; 16 or more selects emptySample
    std::array<EnvelopePoint, envelopeMaxPoints> volumeEnvelope{};
    std::array<EnvelopePoint, envelopeMaxPoints> panningEnvelope{};
    uint8_t volumePointCount = 0;
    uint8_t panningPointCount = 0;
    uint8_t volumeSustain = 0;
    uint8_t volumeLoopStart = 0;
    uint8_t volumeLoopEnd = 0;
    uint8_t panningSustain = 0;
    uint8_t panningLoopStart = 0;
    uint8_t panningLoopEnd = 0;
    uint8_t volumeType = 0; // EnvelopeType bits
    uint8_t panningType = 0;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeOut = 0; // the file's value doubled
    // Owns the first sample-count samples; sized once at load, so the slot pointers stay valid.
    std::vector<Sample> sampleStore;
};

struct PatternCell {
    uint8_t note = 0; // 0 none, 1..96 (1 is C-0), 255 key off
    uint8_t instrument = 0;
    uint8_t volume = 0; // volume column byte
    uint8_t effectType = 0;
    uint8_t effectParameter = 0;
};

struct Pattern {
    int32_t rowCount = 0;
    // rowCount x channel count cells, row after row.
    std::vector<PatternCell> cells;
};

enum TrackFlags : uint8_t {
    trackFrequency = 1,
    trackVolume = 2,
    trackPanning = 4,
    trackTrigger = 8,
    trackStop = 0x20,
};

// One pattern channel of a playing song, bound to the MixChannel of the same index.
struct TrackChannel {
    uint8_t note = 0;  // note number - 1
    uint8_t flags = 0; // TrackFlags pending for this tick
    MixChannel* mixChannel = nullptr;
    Sample* sample = nullptr;
    int32_t mixChannelIndex = 0;
    int32_t period = 0;
    int32_t volume = 0;
    int32_t panning = 0;
    int32_t volumeDelta = 0;
    int32_t periodDelta = 0;
    int32_t volumeEnvelopeTick = 0;
    int32_t volumeEnvelopePoint = 0;
    int32_t volumeEnvelopeValue = 0; // 16.16
    int32_t volumeEnvelopeOutput = 0;
    int32_t volumeEnvelopeStep = 0; // 16.16 per tick
    bool volumeEnvelopeDone = false;
    int32_t panningEnvelopeTick = 0;
    int32_t panningEnvelopePoint = 0;
    int32_t panningEnvelopeValue = 0;
    int32_t panningEnvelopeOutput = 0;
    int32_t panningEnvelopeStep = 0;
    bool panningEnvelopeDone = false;
    int32_t fadeOutVolume = 0;
    int32_t autoVibratoPosition = 0;
    int32_t autoVibratoSweepCount = 0;
    bool keyOff = false;
    uint8_t instrument = 0; // instrument number - 1
    uint8_t realNote = 0;
    int32_t notePeriod = 0;
    int32_t sampleOffsetMemory = 0;
    uint8_t portamentoDownMemory = 0;
    uint8_t portamentoUpMemory = 0;
    uint8_t extraFinePortamentoDownMemory = 0;
    uint8_t extraFinePortamentoUpMemory = 0;
    uint8_t volumeSlideMemory = 0;
    uint8_t panningSlideMemory = 0;
    uint8_t retriggerVolumeType = 0;
    uint8_t retriggerInterval = 0;
    int32_t portamentoTarget = 0;
    uint8_t portamentoSpeed = 0;
    int8_t vibratoPosition = 0; // -32..31
    uint8_t vibratoSpeed = 0;
    uint8_t vibratoDepth = 0;
    uint8_t tremorCount = 0;
    uint8_t tremorOnTicks = 0;
    uint8_t tremorOffTicks = 0;
    int32_t patternLoopRow = 0;
    int32_t patternLoopCount = 0;
    uint8_t waveformControl = 0;
    uint8_t fineVolumeSlideMemory = 0;
    // Tremolo and glissando, as the tracker defines them.
    int8_t tremoloPosition = 0; // -32..31
    uint8_t tremoloSpeed = 0;
    uint8_t tremoloDepth = 0;
    uint8_t tremoloControl = 0; // low 2 bits waveform; 4 or more keeps the position
    bool glissando = false;
};

using SongTickHandler = void (*)(Song* song);

// Who wrote an XM file, as far as playback cares. FastTracker 2 and the trackers that follow it
// share its effect rules; ModPlug Tracker saves under FastTracker 2's name but keeps rules of its
// own; FastTracker 2 itself also fades a note in from silence.
enum XmWriter : uint8_t {
    xmWriterOther,
    xmWriterFastTracker2,
    xmWriterModplug,
};

enum SongFlags : uint16_t {
    songLinearFrequencies = 1,
};

struct Song {
    Song* next = this; // links in playingSongs; to itself when in no list
    Song* previous = this;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
    std::vector<TrackChannel> channels; // channel count entries while playing, empty otherwise
    int32_t samplesLeftInTick = 0;
    int32_t samplesPerTick = 0;
    uint16_t songLength = 0;
    uint16_t restartPosition = 0;
    uint16_t channelCount = 0;
    int32_t patternsReferenced = 0;
    int32_t patternCount = 0;
    uint16_t instrumentCount = 0;
    uint16_t flags = 0; // SongFlags
    uint16_t defaultSpeed = 0;
    uint16_t defaultBpm = 0;
    std::array<uint8_t, 256> orderTable{};
    uint8_t initialGlobalVolume = 0;
    int32_t globalVolume = 0; // 0..64
    uint8_t globalVolumeSlideMemory = 0;
    bool playing = false;
    int32_t tick = 0;
    int32_t speed = 0;
    int32_t bpm = 0;
    int32_t row = 0;
    int32_t orderPosition = 0;
    int32_t patternDelayTicks = 0;
    int32_t nextRow = -1;
    int32_t nextOrderPosition = -1;
    SongTickHandler tickHandler = nullptr;
    SampleProvider sampleProvider = nullptr;
    // The tracker that wrote the file, where its rules differ from the others'.
    XmWriter writer = xmWriterOther;
    std::bitset<256> mutedChannels; // diagnosis only: mixed at volume 0
    // Where the song comes back to a row it has played (its end, for renders that play it once):
    // rows seen per order position, frames mixed since songPlay, and the frame of the first
    // return (-1 until then). Playback goes on regardless.
    std::vector<std::bitset<256>> rowsPlayed;
    int64_t framesMixed = 0;
    int64_t endFrame = -1;

    Song() = default;
    Song(const Song&) = delete; // the links point into the record itself
    Song& operator=(const Song&) = delete;
};

extern Sample emptySample;
extern Instrument emptyInstrument;

// Reads an XM module into a fresh Song; false when the file is rejected.
bool loadXm(Song* song, SongReader* reader);

// Playback, run by the audio thread inside the mixing exclusion.
void songSetTempo(Song* song, int32_t bpm);
void songTick(Song* song);
void playRow(Song* song);
void playTick(Song* song);
void triggerInstrument(TrackChannel* channel, Sample* sample);
void applyTrackChannel(TrackChannel* channel, Sample* sample, Song* song);
int32_t amigaPeriod(int32_t note, int32_t finetune);

// The cell at a row of the pattern an order position names; an empty cell where there is none.
const PatternCell& songCell(const Song* song, int32_t orderPosition, int32_t row, int32_t channel);
// Period of a real note with a finetune, in the song's frequency mode.
int32_t notePeriod(const Song* song, int32_t realNote, int32_t finetune);

// What a channel's effects see of its row.
struct EffectRow {
    const PatternCell* cell = nullptr;
    const Instrument* instrument = nullptr; // emptyInstrument when out of range
    Sample* sample = nullptr;               // the looked-up sample, emptySample when none
    int32_t savedVolume = 0;                // before this row, for the note delay
    int32_t savedPeriod = 0;
    int32_t savedPanning = 0;
};

// Effects: tick-0 and later-tick actions of the effect column and of the volume column.
void effectRow(Song* song, TrackChannel* channel, const EffectRow& row);
void effectTick(Song* song, TrackChannel* channel, const EffectRow& row);
void volumeColumnRow(Song* song, TrackChannel* channel, const EffectRow& row);
void volumeColumnTick(Song* song, TrackChannel* channel, const EffectRow& row);
bool isTonePortamentoRow(const PatternCell& cell);

enum EnvelopeKind { volumeEnvelopeKind, panningEnvelopeKind };
void stepEnvelope(TrackChannel* channel, const Instrument* instrument, EnvelopeKind kind);
void setEnvelopePosition(TrackChannel* channel, const Instrument* instrument, int32_t position);
void stepVibrato(const Song* song, TrackChannel* channel);
void advanceVibrato(TrackChannel* channel);
void stepAutoVibrato(const Song* song, TrackChannel* channel, const Instrument* instrument);
void stepTonePortamento(Song* song, TrackChannel* channel);
void stepTremor(TrackChannel* channel);
