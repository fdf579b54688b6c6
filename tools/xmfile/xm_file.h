// An XM module in memory and its writer: what a tracker would save as an XM file. The song
// generator writes the show's songs with it; tests and fuzz seeds also write damaged files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xm {

constexpr uint8_t keyOff = 97;

struct Cell {
    uint8_t note = 0; // 1..96 (1 = C-0), 97 key off
    uint8_t instrument = 0;
    uint8_t volume = 0; // volume column byte
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells; // row after row; none are written as packed size 0
};

enum class Loop : uint8_t { none = 0, forward = 1, pingPong = 2 };

struct Sample {
    std::string name;
    std::vector<int16_t> frames;
    bool sixteenBit = true; // false: stored as 8 bits (the high byte of each frame)
    // Loop type, start and length are written as they stand, even where no loop plays.
    Loop loop = Loop::none;
    uint32_t loopStart = 0; // frames
    uint32_t loopLength = 0;
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    std::vector<uint8_t> rawData; // when set, the sample's bytes as they are, instead of frames
};

struct EnvelopePoint {
    uint16_t tick = 0;
    uint16_t value = 0;
};

struct Envelope {
    std::vector<EnvelopePoint> points; // fewer than 2: off
    int sustain = -1;                  // point index, -1 none
    int loopStart = -1;                // -1 no loop
    int loopEnd = -1;
    std::optional<uint8_t> declaredPoints; // the point count written, when not the points'
    std::optional<uint8_t> declaredType;   // the type bits written, when not the fields'
};

// An instrument without samples is written with the short header trackers give it.
struct Instrument {
    std::string name;
    std::vector<Sample> samples;
    std::array<uint8_t, 96> noteMap{}; // sample index per note
    Envelope volume;
    Envelope panning;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeout = 0;
};

struct Song {
    std::string name;
    int channels = 8;
    bool linear = true;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
    // What trackers leave in a file: their name, the song name's padding (FastTracker 2 pads
    // with spaces) and bytes after the last sample (some add chunks there).
    std::string tracker = "makedata";
    char namePadding = 0;
    std::vector<uint8_t> trailer;
    std::optional<uint16_t> declaredLength; // the song length written, when not the orders'
};

Pattern makePattern(int rows, int channels);
Cell& at(Pattern& pattern, int row, int channel);
const Cell& at(const Pattern& pattern, int row, int channel);

// Frames of an 8-bit sample from the values it stores (-128..127): each is a frame's high byte.
std::vector<int16_t> eightBitFrames(const std::vector<int8_t>& values);

// The whole file as bytes; empty when the song breaks a limit of the format or declares a count
// or type its contents do not have.
std::vector<uint8_t> write(const Song& song);

// The song's bytes whatever limits it breaks: files that test how a reader copes.
std::vector<uint8_t> writeUnchecked(const Song& song);

} // namespace xm
