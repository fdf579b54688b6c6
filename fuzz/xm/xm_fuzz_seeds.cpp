// Writes a few small songs as the fuzzer's starting corpus: patterns with effects, 8- and
// 16-bit samples with each loop kind, envelopes with sustain and loop.
#include "xm_writer.h"

#include <cstdio>
#include <string>

namespace {

void writeSeed(const std::string& path, const XmSongPlan& plan) {
    std::vector<uint8_t> bytes = xmWrite(plan);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

XmSongPlan effectsSong() {
    std::vector<PatternCell> rows;
    for (uint8_t type = 0; type < 34; ++type) {
        rows.push_back(PatternCell{uint8_t(49 + type % 12), 1, uint8_t(0x10 + type * 6), type,
                                   uint8_t(type * 7 + 0x21)});
    }
    rows.push_back(PatternCell{97, 0, 0, 13, 0x10});
    XmSongPlan plan = xmOneChannelSong(rows, 3, 1);
    XmInstrumentPlan& ins = plan.instruments[0];
    ins.volumeEnvelope = {{{0, 0}, {4, 64}, {8, 20}, {16, 0}}, 0, 1, 1, 2, 7};
    ins.panningEnvelope = {{{0, 32}, {10, 0}, {20, 64}}, 0, 1, 0, 2, 5};
    ins.vibratoType = 1;
    ins.vibratoDepth = 8;
    ins.vibratoSweep = 4;
    ins.vibratoRate = 30;
    ins.fadeOut = 300;
    for (size_t i = 0; i < ins.noteMap.size(); ++i) {
        ins.noteMap[i] = uint8_t(i % 3);
    }
    XmSamplePlan eight;
    eight.frames = {0, 40, 90, 127, 60, -20, -128, -70};
    eight.loopType = 2;
    eight.loopStart = 2;
    eight.loopLength = 5;
    XmSamplePlan once;
    once.frames = {5, -5, 5, -5};
    ins.samples.push_back(eight);
    ins.samples.push_back(once);
    return plan;
}

XmSongPlan flowSong() {
    XmSongPlan plan;
    plan.channels = 2;
    plan.songLength = 3;
    plan.restartPosition = 1;
    plan.orders = {0, 2, 1};
    XmPatternPlan a;
    a.rows = 4;
    a.cells = {PatternCell{49, 1, 0, 14, 0x60}, PatternCell{0, 0, 0, 15, 0x02},
               PatternCell{0, 0, 0, 14, 0xE1},  PatternCell{},
               PatternCell{0, 0, 0, 14, 0x62},  PatternCell{0, 0, 0, 11, 2},
               PatternCell{0, 0, 0, 13, 0x32},  PatternCell{0, 0, 0, 15, 0x90}};
    plan.patterns = {a, XmPatternPlan{8, {}}};
    plan.instruments.push_back(XmInstrumentPlan{});
    return plan;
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
    XmSongPlan amiga = effectsSong();
    amiga.flags = 0;
    writeSeed(dir + "/amiga.xm", amiga);
    return 0;
}
