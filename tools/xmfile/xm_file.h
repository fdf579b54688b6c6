// An XM module in memory and its writer: what a tracker would save as an XM file. The song
// generator writes the show's songs with it; tests and fuzz seeds also write damaged files.
#pragma once

#include <array>
#include <cstdint>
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
    std::vector<Cell> cells; // row after row
};

enum class Loop : uint8_t { none = 0, forward = 1, pingPong = 2 };

struct Sample {
    std::string name;
    std::vector<int16_t> frames;
    bool sixteenBit = true; // false: stored as 8 bits (the high byte of each frame)
    Loop loop = Loop::none;
    uint32_t loopStart = 0; // frames
    uint32_t loopLength = 0;
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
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
};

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
};

Pattern makePattern(int rows, int channels);
Cell& at(Pattern& pattern, int row, int channel);
const Cell& at(const Pattern& pattern, int row, int channel);

// The whole file as bytes; empty when the song breaks a limit of the format.
std::vector<uint8_t> write(const Song& song);

} // namespace xm
