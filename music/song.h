// The song model: an XM module in memory with its playback state, and the calls of the
// reader, the tick handler and the effects that work on it. Internal to the music engine.
#pragma once

#include "music.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace music {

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

// An envelope as its instrument defines it.
struct Envelope {
    std::array<EnvelopePoint, envelopeMaxPoints> points{};
    uint8_t pointCount = 0;
    uint8_t sustain = 0; // point indices
    uint8_t loopStart = 0;
    uint8_t loopEnd = 0;
    uint8_t type = 0; // EnvelopeType bits
};

struct Instrument {
    int32_t sampleCount = 0;
    // Slots past the sample count point to emptySample.
    std::array<Sample*, instrumentSampleSlots> samples{};
    std::array<uint8_t, 96> noteMap{}; // slot per note 0..95; 16 or more selects emptySample
    Envelope volumeEnvelope;
    Envelope panningEnvelope;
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

// Where a channel is in one of its instrument's envelopes.
struct EnvelopeState {
    int32_t tick = 0;
    int32_t point = 0;
    int32_t value = 0; // 16.16
    int32_t output = 0;
    int32_t step = 0; // 16.16 per tick
    bool done = false;
};

// A waveform walked one position at a time: vibrato and tremolo (positions -32..31, 64 a cycle,
// speed and depth from their effects) and auto-vibrato (positions 0..255, speed, depth and
// waveform from the instrument).
struct Oscillator {
    int32_t position = 0;
    uint8_t speed = 0;
    uint8_t depth = 0;
    uint8_t control = 0; // waveform in the low 2 bits; 4 or more keeps the position at a note
    int32_t sweep = 0;   // auto-vibrato: ticks into its sweep
};

// The last non-zero parameter of the effects that reuse it when given 0.
struct EffectMemory {
    uint8_t portamentoUp = 0;
    uint8_t portamentoDown = 0;
    uint8_t extraFineUp = 0;
    uint8_t extraFineDown = 0;
    uint8_t volumeSlide = 0; // shared by Axy, 5xy and 6xy
    uint8_t fineVolumeSlide = 0;
    uint8_t panningSlide = 0;
    uint8_t sampleOffset = 0;
};

// Stores a non-zero parameter in its memory; returns what the effect then uses.
inline uint8_t effectMemory(uint8_t& memory, uint8_t parameter) {
    if (parameter != 0) {
        memory = parameter;
    }
    return memory;
}

// One pattern channel of a playing song, bound to the MixChannel of the same index.
struct TrackChannel {
    uint8_t note = 0;  // note number - 1
    uint8_t flags = 0; // TrackFlags pending for this tick
    MixChannel* mixChannel = nullptr;
    const Sample* sample = nullptr;
    int32_t mixChannelIndex = 0;
    int32_t period = 0;
    int32_t volume = 0;
    int32_t panning = 0;
    int32_t volumeDelta = 0;
    int32_t periodDelta = 0;
    EnvelopeState volumeEnvelope;
    EnvelopeState panningEnvelope;
    int32_t fadeOutVolume = 0;
    bool keyOff = false;
    uint8_t instrument = 0; // instrument number - 1
    uint8_t realNote = 0;
    int32_t notePeriod = 0;
    EffectMemory memory;
    Oscillator vibrato;
    Oscillator tremolo;
    Oscillator autoVibrato;
    bool glissando = false;
    int32_t portamentoTarget = 0;
    uint8_t portamentoSpeed = 0;
    uint8_t retriggerVolumeType = 0;
    uint8_t retriggerInterval = 0;
    uint8_t tremorCount = 0;
    uint8_t tremorOnTicks = 0;
    uint8_t tremorOffTicks = 0;
    int32_t patternLoopRow = 0;
    int32_t patternLoopCount = 0;
    // Frame the next start of a sample begins at (9xx); cleared by the start.
    int32_t startOffset = 0;
    // E5x's finetune: it holds for notes of that sample on this channel, as if the sample's own.
    const Sample* finetuneSample = nullptr;
    int8_t finetune = 0;
    // The song's global volume in the mixer's volume; -1 before the first.
    int32_t appliedGlobalVolume = -1;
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
void triggerInstrument(TrackChannel* channel, const Sample* sample);
void applyTrackChannel(TrackChannel* channel, const Sample* sample, Song* song);
// The finetune a channel plays a sample with: E5x's where it set one for that sample.
int8_t channelFinetune(const TrackChannel* channel, const Sample* sample);

// The cell at a row of the pattern an order position names; an empty cell where there is none.
const PatternCell& songCell(const Song* song, int32_t orderPosition, int32_t row, int32_t channel);

// What a channel's effects see of its row.
struct EffectRow {
    const PatternCell* cell = nullptr;
    const Instrument* instrument = nullptr; // emptyInstrument when out of range
    const Sample* sample = nullptr;         // the looked-up sample, emptySample when none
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

void stepEnvelope(EnvelopeState& state, const Envelope& envelope, bool keyOff);
void setEnvelopePosition(EnvelopeState& state, const Envelope& envelope, int32_t position);
void stepVibrato(const Song* song, TrackChannel* channel);
void advanceVibrato(TrackChannel* channel);
void stepAutoVibrato(const Song* song, TrackChannel* channel, const Instrument* instrument);
void stepTonePortamento(Song* song, TrackChannel* channel);
void stepTremor(TrackChannel* channel);

} // namespace music
