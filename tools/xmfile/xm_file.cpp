/*
 * Turns a song held in memory into the bytes of an XM file, by appending to one growing buffer
 * from front to back. The checked writer first tests the song against the format's limits and
 * gives back nothing if it fails; the unchecked one writes whatever it is given. Both share one
 * path: song header and order table, then each pattern packed behind its own small header, then
 * the instruments, each with its sample headers followed by its sample data. Sizes are written
 * ahead of the bytes they describe, so the fixed header lengths must change along with the fields
 * they count.
 */
#include "xm_file.h"

#include <algorithm>
#include <cstring>

namespace xm {

// The new cells are all zero, which packPattern treats as empty.
Pattern makePattern(int rows, int channels) {
    Pattern p;
    p.rows = rows;
    p.channels = channels;
    p.cells.resize(static_cast<size_t>(rows * channels));
    return p;
}

// Row-major, with no range check: with 8 channels, row 2 channel 3 is cell 19.
Cell& at(Pattern& pattern, int row, int channel) {
    return pattern.cells[static_cast<size_t>(row * pattern.channels + channel)];
}

const Cell& at(const Pattern& pattern, int row, int channel) {
    return pattern.cells[static_cast<size_t>(row * pattern.channels + channel)];
}

namespace {

// Multi-byte numbers go out low byte first whatever the machine's own order: u16(0x0104) appends
// 04 01.
struct Out {
    std::vector<uint8_t> bytes;
    void u8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Always exactly width bytes: longer text is cut with no terminator, shorter text is filled
    // with zeros.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i)
            u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

// Packed cells as trackers save them: a flag byte naming the fields present, or the five bytes
// plain when all are present (one byte shorter).
std::vector<uint8_t> packPattern(const Pattern& p) {
    std::vector<uint8_t> out;
    for (const Cell& c : p.cells) {
        const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
        uint8_t mask = 0;
        for (int i = 0; i < 5; ++i)
            if (fields[i] != 0)
                mask |= static_cast<uint8_t>(1 << i);
        // A reader tells the two forms apart by the top bit of the first byte, so a note of 0x80
        // or more can't go out plain. A cell with only note 49 and instrument 1 becomes 83 31 01,
        // an empty one the single byte 80.
        if (mask == 0x1F && c.note < 0x80) {
            out.insert(out.end(), fields, fields + 5);
            continue;
        }
        out.push_back(static_cast<uint8_t>(0x80 | mask));
        for (int i = 0; i < 5; ++i)
            if (mask & (1 << i))
                out.push_back(fields[i]);
    }
    return out;
}

// The table has 12 slots whatever the envelope holds; unused ones are zero and points past the
// twelfth are dropped, in step with the cap in pointCount.
void writeEnvelopePoints(Out& out, const Envelope& env) {
    for (size_t i = 0; i < 12; ++i) {
        out.u16(i < env.points.size() ? env.points[i].tick : 0);
        out.u16(i < env.points.size() ? env.points[i].value : 0);
    }
}

uint8_t pointCount(const Envelope& env) {
    if (env.declaredPoints)
        return *env.declaredPoints;
    return static_cast<uint8_t>(std::min<size_t>(env.points.size(), 12));
}

// Bit 0 turns the envelope on, bit 1 the sustain point, bit 2 the loop: three points with sustain
// 1 and no loop give 3. Fewer than two points give 0 even if sustain or loop is set.
uint8_t envelopeType(const Envelope& env) {
    if (env.declaredType)
        return *env.declaredType;
    if (env.points.size() < 2)
        return 0;
    uint8_t type = 1;
    if (env.sustain >= 0)
        type |= 2;
    if (env.loopStart >= 0)
        type |= 4;
    return type;
}

// The file has no "none" index, so -1 is written as 0; the type bits say whether the index counts.
uint8_t clampIndex(int v) {
    return static_cast<uint8_t>(std::max(v, 0));
}

// Must equal the number of bytes writeSampleData appends for the same sample, or a reader would
// look for the next one in the wrong place.
uint32_t sampleBytes(const Sample& s) {
    if (!s.rawData.empty())
        return static_cast<uint32_t>(s.rawData.size());
    return static_cast<uint32_t>(s.frames.size()) * (s.sixteenBit ? 2u : 1u);
}

void writeSampleHeader(Out& out, const Sample& s) {
    // Loop positions are kept in frames but stored in bytes, so a 16-bit loop start of 100 is
    // written as 200.
    const uint32_t scale = s.sixteenBit ? 2 : 1;
    out.u32(sampleBytes(s));
    out.u32(s.loopStart * scale);
    out.u32(s.loopLength * scale);
    out.u8(s.volume);
    out.u8(static_cast<uint8_t>(s.finetune));
    // Loop type in the low bits, 0x10 for 16-bit data: a 16-bit ping-pong sample gives 0x12.
    out.u8(static_cast<unsigned>(s.loop) | (s.sixteenBit ? 0x10u : 0u));
    out.u8(s.panning);
    out.u8(static_cast<uint8_t>(s.relativeNote));
    out.u8(0);
    out.text(s.name, 22);
}

// Sample data are stored as differences from the previous value.
void writeSampleData(Out& out, const Sample& s) {
    if (!s.rawData.empty()) {
        out.bytes.insert(out.bytes.end(), s.rawData.begin(), s.rawData.end());
        return;
    }
    if (s.sixteenBit) {
        int16_t previous = 0;
        for (int16_t v : s.frames) {
            // The difference may wrap, and the reader's addition wraps back: 30000 to -30000 is
            // -60000, stored as 5536, and 30000 + 5536 is -30000 again in 16 bits.
            out.u16(static_cast<uint16_t>(v - previous));
            previous = v;
        }
        return;
    }
    int8_t previous = 0;
    for (int16_t v : s.frames) {
        // Differences are taken between the high bytes, not the full frames, so that the reader's
        // running sum lands exactly on each stored value.
        const auto high = static_cast<int8_t>(v >> 8);
        out.u8(static_cast<uint8_t>(high - previous));
        previous = high;
    }
}

void writeInstrument(Out& out, const Instrument& ins) {
    // The header's size, counting this field: 4 + 22 + 1 + 2 = 29 for the short form. The full one
    // adds 234, from the sample header size down to the 22 zeros.
    out.u32(ins.samples.empty() ? 29 : 263);
    out.text(ins.name, 22);
    out.u8(0);
    out.u16(static_cast<unsigned>(ins.samples.size()));
    if (ins.samples.empty())
        return;
    // Length of one sample header, the sum of what writeSampleHeader appends: 12 + 6 + 22.
    out.u32(40);
    for (uint8_t slot : ins.noteMap)
        out.u8(slot);
    writeEnvelopePoints(out, ins.volume);
    writeEnvelopePoints(out, ins.panning);
    out.u8(pointCount(ins.volume));
    out.u8(pointCount(ins.panning));
    out.u8(clampIndex(ins.volume.sustain));
    out.u8(clampIndex(ins.volume.loopStart));
    out.u8(clampIndex(ins.volume.loopEnd));
    out.u8(clampIndex(ins.panning.sustain));
    out.u8(clampIndex(ins.panning.loopStart));
    out.u8(clampIndex(ins.panning.loopEnd));
    out.u8(envelopeType(ins.volume));
    out.u8(envelopeType(ins.panning));
    out.u8(ins.vibratoType);
    out.u8(ins.vibratoSweep);
    out.u8(ins.vibratoDepth);
    out.u8(ins.vibratoRate);
    out.u16(ins.fadeout);
    out.zeros(22);
    // All headers come before any data, so the two loops can't be merged.
    for (const Sample& s : ins.samples)
        writeSampleHeader(out, s);
    for (const Sample& s : ins.samples)
        writeSampleData(out, s);
}

// Declared counts and types that differ from the contents only make damaged files.
bool declaresOwnValues(const Envelope& env) {
    return env.declaredPoints || env.declaredType;
}

bool withinLimits(const Song& song) {
    if (song.declaredLength || song.orders.empty() || song.orders.size() > 256 ||
        song.patterns.size() > 256 || song.instruments.empty() || song.instruments.size() > 128 ||
        song.channels < 2 || song.channels > 32 || song.channels % 2 != 0)
        return false;
    // As orders isn't empty here, this also refuses a song without patterns.
    for (uint8_t order : song.orders)
        if (order >= song.patterns.size())
            return false;
    for (const Pattern& p : song.patterns)
        if (p.rows < 1 || p.rows > 256 || p.channels != song.channels)
            return false;
    for (const Instrument& ins : song.instruments) {
        if (ins.samples.empty() || ins.samples.size() > 16 || ins.volume.points.size() > 12 ||
            ins.panning.points.size() > 12 || declaresOwnValues(ins.volume) ||
            declaresOwnValues(ins.panning))
            return false;
        for (const Sample& s : ins.samples)
            if (s.loop != Loop::none && s.loopStart + s.loopLength > s.frames.size())
                return false;
    }
    return true;
}

} // namespace

// The inverse of the shift in writeSampleData: -3 becomes -768, and -768 >> 8 is -3 again.
std::vector<int16_t> eightBitFrames(const std::vector<int8_t>& values) {
    std::vector<int16_t> frames;
    frames.reserve(values.size());
    for (int8_t v : values)
        frames.push_back(static_cast<int16_t>(v * 256));
    return frames;
}

std::vector<uint8_t> write(const Song& song) {
    if (!withinLimits(song))
        return {};
    return writeUnchecked(song);
}

std::vector<uint8_t> writeUnchecked(const Song& song) {
    Out out;
    out.text("Extended Module: ", 17);
    // Cut and padded here because text() would fill with zeros instead of namePadding.
    std::string name = song.name.substr(0, 20);
    name.resize(20, song.namePadding);
    out.text(name, 20);
    out.u8(0x1A);
    out.text(song.tracker, 20);
    out.u16(0x0104);
    // Header size counted from this field: 4 bytes, eight 16-bit values and the 256 orders.
    out.u32(276);
    out.u16(song.declaredLength.value_or(static_cast<uint16_t>(song.orders.size())));
    out.u16(static_cast<unsigned>(song.restart));
    out.u16(static_cast<unsigned>(song.channels));
    out.u16(static_cast<unsigned>(song.patterns.size()));
    out.u16(static_cast<unsigned>(song.instruments.size()));
    out.u16(song.linear ? 1 : 0);
    out.u16(static_cast<unsigned>(song.speed));
    out.u16(static_cast<unsigned>(song.bpm));
    for (size_t i = 0; i < 256; ++i)
        out.u8(i < song.orders.size() ? song.orders[i] : 0);
    for (const Pattern& p : song.patterns) {
        const std::vector<uint8_t> packed = packPattern(p);
        // Pattern header length: 4 + 1 + 2 + 2, the packed cells not included.
        out.u32(9);
        out.u8(0);
        out.u16(static_cast<unsigned>(p.rows));
        // Within the limits this fits 16 bits: 256 rows of 32 channels at 6 bytes a cell at most
        // make 49152.
        out.u16(static_cast<unsigned>(packed.size()));
        out.bytes.insert(out.bytes.end(), packed.begin(), packed.end());
    }
    for (const Instrument& ins : song.instruments)
        writeInstrument(out, ins);
    out.bytes.insert(out.bytes.end(), song.trailer.begin(), song.trailer.end());
    return out.bytes;
}

} // namespace xm
