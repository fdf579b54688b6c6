// Writes a few small songs as the fuzzer's starting corpus: patterns with effects, 8- and
// 16-bit samples with each loop kind, envelopes with sustain and loop.
#include "xm_file.h"

#include <cstdio>
#include <string>

namespace {

void writeSeed(const std::string& path, const xm::Song& song) {
    std::vector<uint8_t> bytes = xm::writeUnchecked(song);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A looped 16-bit sample long enough to keep sounding.
xm::Sample loopedSample() {
    xm::Sample s;
    for (int i = 0; i < 1000; ++i) {
        // A sawtooth from -2500 to 2400 every 50 frames. 1,000 frames are 20 whole periods, so the
        // loop's seam looks like any other period's end.
        s.frames.push_back(int16_t((i % 50) * 100 - 2500));
    }
    s.loop = xm::Loop::forward;
    s.loopLength = 1000;
    return s;
}

xm::Song effectsSong() {
    xm::Song song;
    song.channels = 1;
    song.speed = 3;
    song.orders = {0};
    xm::Pattern rows = xm::makePattern(35, 1);
    // One row per effect number from 0 to 33, each with a note. The volume column climbs from 0x10
    // to 0xD6, passing from plain volumes into volume effects. The parameter wraps in its byte:
    // row 33 gives 231 + 33 = 264, stored as 8.
    for (uint8_t type = 0; type < 34; ++type) {
        rows.cells[type] = xm::Cell{uint8_t(49 + type % 12), 1, uint8_t(0x10 + type * 6), type,
                                    uint8_t(type * 7 + 0x21)};
    }
    // The key-off lets the volume envelope leave its sustain point and starts the fadeout. Effect
    // 13 is a pattern break whose parameter reads as decimal digits, so 0x10 means row 10.
    rows.cells[34] = xm::Cell{xm::keyOff, 0, 0, 13, 0x10};
    song.patterns = {rows};
    xm::Instrument ins;
    // Points are pairs of tick and value, while sustain and loop ends are indices into them:
    // sustain holds at tick 4, and the loop runs from tick 4 to tick 8.
    ins.volume.points = {{0, 0}, {4, 64}, {8, 20}, {16, 0}};
    ins.volume.sustain = 1;
    ins.volume.loopStart = 1;
    ins.volume.loopEnd = 2;
    ins.panning.points = {{0, 32}, {10, 0}, {20, 64}};
    ins.panning.sustain = 1; // kept with its flag off, as trackers save it
    ins.panning.loopStart = 0;
    ins.panning.loopEnd = 2;
    ins.panning.declaredType = 5; // on, looped
    ins.vibratoType = 1;
    ins.vibratoDepth = 8;
    ins.vibratoSweep = 4;
    ins.vibratoRate = 30;
    ins.fadeout = 300;
    for (size_t i = 0; i < ins.noteMap.size(); ++i) {
        // Neighbouring notes use different samples, so the rows above reach all three. The 3 must
        // match the number of samples put in the instrument below.
        ins.noteMap[i] = uint8_t(i % 3);
    }
    xm::Sample eight;
    eight.sixteenBit = false;
    eight.frames = xm::eightBitFrames({0, 40, 90, 127, 60, -20, -128, -70});
    eight.loop = xm::Loop::pingPong;
    eight.loopStart = 2;
    // Frames 2 to 6 loop, leaving the last of the eight outside.
    eight.loopLength = 5;
    xm::Sample once;
    once.sixteenBit = false;
    once.frames = xm::eightBitFrames({5, -5, 5, -5});
    ins.samples = {loopedSample(), eight, once};
    song.instruments = {ins};
    return song;
}

xm::Song flowSong() {
    xm::Song song;
    song.channels = 2;
    song.restart = 1;
    // Order 1 names pattern 2, though only patterns 0 and 1 exist, so the reader meets an order
    // without a stored pattern.
    song.orders = {0, 2, 1};
    xm::Pattern a = xm::makePattern(4, 2);
    // Two cells to a row. Row 0 marks a pattern loop start and sets speed 2, row 1 delays the
    // pattern, row 2 asks for two repeats and also jumps to order 2, and row 3 breaks to row 32
    // and sets the tempo to 144. Loop and jump thus compete on one row.
    a.cells = {xm::Cell{49, 1, 0, 14, 0x60}, xm::Cell{0, 0, 0, 15, 0x02},
               xm::Cell{0, 0, 0, 14, 0xE1},  xm::Cell{},
               xm::Cell{0, 0, 0, 14, 0x62},  xm::Cell{0, 0, 0, 11, 2},
               xm::Cell{0, 0, 0, 13, 0x32},  xm::Cell{0, 0, 0, 15, 0x90}};
    song.patterns = {a, xm::makePattern(8, 0)}; // the second with no packed data
    song.instruments = {xm::Instrument{}};
    return song;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xm_fuzz_seeds DIR\n");
        return 1;
    }
    std::string dir = argv[1];
    writeSeed(dir + "/effects.xm", effectsSong());
    writeSeed(dir + "/flow.xm", flowSong());
    // The same song with only the linear flag cleared, so its slides and vibrato run on Amiga
    // periods instead.
    xm::Song amiga = effectsSong();
    amiga.linear = false;
    writeSeed(dir + "/amiga.xm", amiga);
    return 0;
}
