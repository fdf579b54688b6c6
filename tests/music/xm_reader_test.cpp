// The XM reader: header checks, pattern unpacking, sample decoding and preparation, and the
// limits that keep a corrupt or truncated file from reaching past what it holds.
#include "xm_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace music;

namespace {

// Builds songs as plans, writes them to bytes, in some tests damages those bytes, then loads them
// and compares the engine's Song with the plan. This helper does the loading into a fresh Song,
// reports success through ok when the caller passes it, and returns the Song even after a failed
// load, so a test that expects failure must look at ok before the contents. The provider test
// loads by hand instead, because its callback has to be on the Song before loading starts.
std::unique_ptr<Song> load(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
    auto song = std::make_unique<Song>();
    bool loaded = xmLoadBytes(song.get(), bytes);
    if (ok != nullptr) {
        *ok = loaded;
    }
    return song;
}

// Takes the sample by value and moves it into the list, so a caller that passes a named sample
// keeps its own copy for later use.
xm::Instrument oneSampleInstrument(xm::Sample sample) {
    xm::Instrument instrument;
    instrument.samples.push_back(std::move(sample));
    return instrument;
}

// Byte offset of the first pattern's packed data in a written song.
constexpr size_t firstPatternData = 60 + 276 + 9;

// The signature is the first 17 bytes and is compared with case. A file of just those 17 bytes
// passes that comparison but still fails, because no channel count can be read from it.
TEST(XmReader, AcceptsOnlyTheExtendedModuleSignature) {
    std::vector<uint8_t> good = xm::writeUnchecked(xmSong());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // Each damaged copy differs from the good file in a single byte, so a rejection can come from
    // nothing but the signature. Index 9 is the M of "Module".
    std::vector<uint8_t> badByte = good;
    badByte[9] = 'X';
    std::vector<uint8_t> lowerCase = good;
    lowerCase[0] = 'e';
    std::vector<Case> cases = {
        {"written song", good, true},
        {"one byte changed", badByte, false},
        {"lower case", lowerCase, false},
        {"empty file", {}, false},
        {"signature only: no channels", {good.begin(), good.begin() + 17}, false}};
    for (const Case& c : cases) {
        bool ok = false;
        auto song = load(c.bytes, &ok);
        EXPECT_EQ(ok, c.loads) << c.name;
        // Loader defaults are checked on success alone; a rejected Song has no promised contents.
        if (ok) {
            EXPECT_EQ(song->tickHandler, songTick) << c.name;
            EXPECT_EQ(song->initialGlobalVolume, 64) << c.name;
        }
    }
}

// The values differ from those of xmSong where a field is under test, so a field that is skipped
// or read from the wrong offset shows up. The restart of 2 must stay below the song length of 3,
// since a restart past the end is reset to 0.
TEST(XmReader, ReadsTheHeaderFields) {
    xm::Song plan = xmSong();
    plan.restart = 2;
    plan.channels = 6;
    plan.linear = false;
    plan.speed = 3;
    plan.bpm = 150;
    plan.orders = {0, 0, 0};
    auto song = load(xm::writeUnchecked(plan));
    EXPECT_EQ(song->songLength, 3);
    EXPECT_EQ(song->restartPosition, 2);
    EXPECT_EQ(song->channelCount, 6);
    EXPECT_EQ(song->flags, 0);
    EXPECT_EQ(song->defaultSpeed, 3);
    EXPECT_EQ(song->defaultBpm, 150);
    EXPECT_EQ(song->patternCount, 1);
}

// The tracker name alone does not decide: the same FastTracker name gives two different writers
// depending on whether the song name is padded with spaces or zeros. A recognised chunk after the
// last sample outweighs the space padding.
TEST(XmReader, TellsWhichTrackerWroteTheFile) {
    struct Case {
        const char* name;
        std::string tracker;
        char namePadding;
        std::vector<uint8_t> trailer;
        XmWriter writer;
    };
    // A chunk is a four-letter id, a 32-bit little-endian length and that many bytes: here "text",
    // 2, "hi". The id is matched with case, so "texT" in the last case counts as stray bytes and
    // leaves the padding to decide.
    std::vector<uint8_t> text = {'t', 'e', 'x', 't', 2, 0, 0, 0, 'h', 'i'};
    std::vector<Case> cases = {
        {"FastTracker 2 pads the name with spaces",
         "FastTracker v2.00   ",
         ' ',
         {},
         xmWriterFastTracker2},
        {"ModPlug pads it with zeros", "FastTracker v2.00   ", '\0', {}, xmWriterModplug},
        {"another tracker pads with zeros", "MilkyTracker        ", '\0', {}, xmWriterOther},
        {"a ModPlug chunk after the samples", "FastTracker v2.00   ", ' ', text, xmWriterModplug},
        {"bytes that are no chunk",
         "FastTracker v2.00   ",
         ' ',
         {'t', 'e', 'x', 'T'},
         xmWriterFastTracker2},
    };
    for (const Case& c : cases) {
        xm::Song plan = xmOneChannelSong({cell(49, 1)});
        // The name must be shorter than its 20-byte field, otherwise there would be no padding to
        // tell the writers apart.
        plan.name = "song";
        plan.namePadding = c.namePadding;
        plan.tracker = c.tracker;
        plan.trailer = c.trailer;
        bool ok = false;
        auto song = load(xm::writeUnchecked(plan), &ok);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(song->writer, c.writer) << c.name;
    }
}

// Tests both sides of the limit: 16 samples fill the instrument's slots and load, while a
// seventeenth fails the whole load instead of being dropped.
TEST(XmReader, RejectsAnInstrumentWithMoreThan16Samples) {
    xm::Song plan = xmSong();
    xm::Instrument instrument;
    instrument.samples.resize(16);
    plan.instruments.push_back(instrument);
    bool ok = false;
    load(xm::writeUnchecked(plan), &ok);
    EXPECT_TRUE(ok);
    plan.instruments[0].samples.resize(17);
    load(xm::writeUnchecked(plan), &ok);
    EXPECT_FALSE(ok);
}

// A byte with the high bit set is a mask whose bits 0 to 4 say which of note, instrument, volume,
// effect and parameter follow; absent fields become 0. A byte without the high bit is itself the
// note of a plain five-byte cell. For example 0x83 is 0x80 plus bits 0 and 1, so two bytes follow
// it.
TEST(XmReader, UnpacksPackedAndPlainCells) {
    xm::Song plan = xmSong();
    plan.channels = 2;
    plan.patterns[0].rows = 2;
    // An empty cell packs to its mask byte 0x80 alone, so these four cells take exactly the four
    // bytes that are erased below.
    plan.patterns[0].cells = {cell(0), cell(0), cell(0), cell(0)};
    std::vector<uint8_t> bytes = xm::writeUnchecked(plan);
    // Replace the four one-byte cells by hand-made ones.
    std::vector<uint8_t> cells = {0x83, 0x31, 0x02,                    // note and instrument only
                                  0x31, 0x05, 0x40, 0x0F, 0x06,        // plain: all five bytes
                                  0x81, 97,                            // key off
                                  0x9F, 0x10, 200,  0x20, 0x0A, 0x01}; // instrument out of range
    bytes.erase(bytes.begin() + firstPatternData, bytes.begin() + firstPatternData + 4);
    bytes.insert(bytes.begin() + firstPatternData, cells.begin(), cells.end());
    // The packed size is the last 16-bit field of the pattern header, directly before the data.
    // Writing its low byte is enough: the size goes from 4 to 16, so the high byte stays 0. Left
    // at 4, the reader would stop inside the second cell.
    bytes[firstPatternData - 2] = uint8_t(cells.size());
    auto song = load(bytes);
    const std::vector<PatternCell>& c = song->patterns[0].cells;
    // Stops the test here on a wrong count, since the checks below index all four cells.
    ASSERT_EQ(c.size(), 4u);
    auto fields = [](const PatternCell& x) {
        return std::vector<int>{x.note, x.instrument, x.volume, x.effectType, x.effectParameter};
    };
    EXPECT_EQ(fields(c[0]), (std::vector<int>{0x31, 2, 0, 0, 0}));
    EXPECT_EQ(fields(c[1]), (std::vector<int>{0x31, 5, 0x40, 0x0F, 0x06}));
    // Key off is 97 in the file but 255 in the engine.
    EXPECT_EQ(fields(c[2]), (std::vector<int>{255, 0, 0, 0, 0}));
    // An instrument number of 200 is dropped to 0 while the rest of the cell is kept, so one bad
    // field does not cost the note or its effect.
    EXPECT_EQ(fields(c[3]), (std::vector<int>{0x10, 0, 0x20, 0x0A, 0x01}));
}

TEST(XmReader, PatternWithoutPackedDataPlaysEmptyRows) {
    xm::Song plan = xmSong();
    plan.patterns[0].rows = 32;
    auto song = load(xm::writeUnchecked(plan));
    EXPECT_EQ(song->patterns[0].rowCount, 32);
    // Reads the last cell, row 31 of 32 and channel 3 of 4, through songCell and not from the
    // cells vector, which need not hold cells the file did not store.
    const PatternCell& c = songCell(song.get(), 0, 31, 3);
    EXPECT_EQ(c.note + c.instrument + c.volume + c.effectType + c.effectParameter, 0);
}

TEST(XmReader, OrderEntriesBeyondThePatternsGetEmptyPatterns) {
    xm::Song plan = xmSong();
    // The third entry lies beyond the song length; the patterns have no cells (packed size 0).
    plan.declaredLength = 2;
    // With a length of 2 only orders 0 and 5 count. The highest is 5, so patterns 0 to 5 must
    // exist, six in total; counting the 9 as well would give ten.
    plan.orders = {0, 5, 9};
    plan.patterns.assign(3, xm::makePattern(16, 0));
    auto song = load(xm::writeUnchecked(plan));
    EXPECT_EQ(song->patternsReferenced, 6);
    ASSERT_EQ(song->patternCount, 6);
    ASSERT_EQ(song->patterns.size(), 6u);
    // The file supplies patterns 0 to 2 with 16 rows. Patterns 3 to 5 are filled in with the
    // default 64 rows, which tells them apart from the written ones.
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(song->patterns[i].rowCount, 64) << i;
    }
    EXPECT_EQ(song->patterns[2].rowCount, 16);
}

TEST(XmReader, DecodesDeltaSamplesAndExpandsEightBits) {
    xm::Sample eight;
    eight.sixteenBit = false;
    // These are deltas, added up in 8 bits: 1, then 1 + 0xFF wraps to 0, then 0 + 2 is 2. Each
    // result becomes the high byte of a 16-bit frame, giving 256, 0 and 512.
    eight.rawData = {0x01, 0xFF, 0x02};
    xm::Sample sixteen;
    // The jumps from -1000 to 32767 and from 32767 to -32768 do not fit a signed 16-bit delta, so
    // they come back right only if decoding wraps modulo 65536.
    sixteen.frames = {1000, -1000, 32767, -32768, 5};
    xm::Song plan = xmSong();
    xm::Instrument instrument;
    instrument.samples = {eight, sixteen};
    plan.instruments.push_back(instrument);
    auto song = load(xm::writeUnchecked(plan));
    const Instrument& ins = song->instruments[0];
    ASSERT_EQ(ins.sampleCount, 2);
    const Sample& a = *ins.samples[0];
    ASSERT_EQ(a.length, 3);
    EXPECT_EQ(std::vector<int16_t>(a.data.begin(), a.data.begin() + 3),
              (std::vector<int16_t>{256, 0, 512}));
    EXPECT_EQ(a.bits, 16);
    // The data holds eight frames beyond the sample's length, so its size must not be taken for
    // the length.
    EXPECT_EQ(a.data.size(), 3u + 8u);
    const Sample& b = *ins.samples[1];
    ASSERT_EQ(b.length, 5);
    EXPECT_EQ(std::vector<int16_t>(b.data.begin(), b.data.begin() + 5),
              (std::vector<int16_t>{1000, -1000, 32767, -32768, 5}));
    // Unused slots point at one shared empty sample instead of null, so code that picks a slot
    // through the note map can dereference it. The comparison is by address.
    for (int slot = 2; slot < 16; ++slot) {
        EXPECT_EQ(ins.samples[slot], &emptySample);
    }
}

// The frame just past the played range is prepared so that a read one frame beyond the end
// continues the sound: a forward loop repeats its first frame, a ping-pong loop its last, and an
// unlooped sample gets silence. Loop type 3 has both bits set and counts as ping-pong; a loop of
// length 0 counts as no loop.
TEST(XmReader, ConvertsLoopsToFramesAndPreparesTheNeighbourFrame) {
    struct Case {
        const char* name;
        uint8_t loopType;
        uint32_t loopLength;
        uint8_t mode;
        int32_t start, length, seamSource; // -1: silence, the sample ends there
    };
    std::vector<Case> cases = {
        {"forward", 1, 200, sampleLoopForward, 100, 200, 100},
        {"ping-pong", 2, 200, sampleLoopPingPong, 100, 200, 299},
        {"both bits: ping-pong", 3, 200, sampleLoopPingPong, 100, 200, 299},
        {"no loop", 0, 200, sampleLoopNone, 0, 500, -1},
        {"loop of length 0", 1, 0, sampleLoopNone, 0, 500, -1},
    };
    for (const Case& c : cases) {
        xm::Sample s;
        for (int i = 0; i < 500; ++i) {
            // A ramp makes the candidate frames differ: frame 100 is -300, frame 299 is 1093 and
            // the untouched frame 300 is 1100, so copying from the wrong place, or not at all, is
            // noticed.
            s.frames.push_back(int16_t(i * 7 - 1000));
        }
        s.loop = xm::Loop(c.loopType);
        s.loopStart = 100; // 200 and 400 bytes in the file
        s.loopLength = c.loopLength;
        xm::Song plan = xmSong();
        plan.instruments.push_back(oneSampleInstrument(s));
        auto song = load(xm::writeUnchecked(plan));
        const Sample& sample = *song->instruments[0].samples[0];
        EXPECT_EQ(sample.length, 500) << c.name;
        EXPECT_EQ(sample.loopMode, c.mode) << c.name;
        EXPECT_EQ(sample.loopStart, c.start) << c.name;
        EXPECT_EQ(sample.loopLength, c.length) << c.name;
        // For loops this is 100 + 200 = 300, a frame inside the sample that is overwritten.
        // Without a loop the range is the whole sample, so the index is 500, the first of the
        // extra frames after the data.
        int32_t end = sample.loopStart + sample.loopLength;
        EXPECT_EQ(sample.data[end], c.seamSource < 0 ? 0 : sample.data[c.seamSource]) << c.name;
    }
}

TEST(XmReader, KeepsLoopsInsideTheSample) {
    xm::Sample s;
    s.sixteenBit = false;
    s.frames = xm::eightBitFrames(std::vector<int8_t>(100, 10));
    s.loop = xm::Loop::forward;
    s.loopStart = 60;
    // The start is valid, so the loop is kept and shortened to what remains: 100 - 60 = 40 frames.
    s.loopLength = 1000; // reaches far past the data
    xm::Sample beyond = s;
    // A start past the last frame leaves nothing to loop. The loop is switched off and the length
    // falls back to the whole sample, 100 frames.
    beyond.loopStart = 150;
    xm::Song plan = xmSong();
    xm::Instrument instrument;
    instrument.samples = {s, beyond};
    plan.instruments.push_back(instrument);
    auto song = load(xm::writeUnchecked(plan));
    const Sample& a = *song->instruments[0].samples[0];
    EXPECT_EQ(a.loopStart, 60);
    EXPECT_EQ(a.loopLength, 40);
    const Sample& b = *song->instruments[0].samples[1];
    EXPECT_EQ(b.loopMode, sampleLoopNone);
    EXPECT_EQ(b.loopLength, 100);
}

TEST(XmReader, ReadsInstrumentsAndChecksTheirEnvelopes) {
    xm::Sample sample;
    sample.sixteenBit = false;
    sample.frames = xm::eightBitFrames({1, 2, 3});
    xm::Instrument instrument = oneSampleInstrument(sample);
    // The entry names slot 3 although the instrument has one sample. It must be read back
    // unchanged, not limited to the sample count.
    instrument.noteMap[48] = 3;
    // The engine keeps twice the file's value, so 0x500 is expected as 0xA00 below.
    instrument.fadeout = 0x500;
    instrument.vibratoType = 1;
    instrument.vibratoDepth = 8;
    instrument.volume = xmEnvelope({{0, 64}, {10, 200}, {20, 0}}, 1, 0, 2);
    instrument.panning = xmEnvelope({{0, 32}}); // one point: held
    instrument.panning.declaredType = envelopeOn;
    // Copied after the shared fields are set; assigning a new envelope then replaces the old one
    // whole, including its declared type.
    xm::Instrument badIndices = instrument;
    // Two points have indices 0 and 1, so sustain 5 and loop end 9 are both out of range. Their
    // flags are cleared, but the envelope itself stays on.
    badIndices.volume = xmEnvelope({{0, 64}, {10, 32}}, 5, 0, 9);
    badIndices.panning = xmEnvelope({{0, 32}, {4, 0}}, -1, 0, 1);
    // An envelope has room for 12 points, so a count of 40 is cut to 12. The loop from 0 to 1
    // still lies within them and survives.
    badIndices.panning.declaredPoints = 40;
    xm::Song plan = xmSong();
    xm::Instrument noPoints = instrument;
    noPoints.volume = xm::Envelope{};
    noPoints.volume.declaredType = envelopeOn;
    plan.instruments = {instrument, badIndices, noPoints, xm::Instrument{}};
    auto song = load(xm::writeUnchecked(plan));
    ASSERT_EQ(song->instruments.size(), 4u);
    const Instrument& a = song->instruments[0];
    EXPECT_EQ(a.noteMap[48], 3);
    EXPECT_EQ(a.fadeOut, 0xA00);
    EXPECT_EQ(a.vibratoType, 1);
    EXPECT_EQ(a.vibratoDepth, 8);
    EXPECT_EQ(a.volumeEnvelope.pointCount, 3);
    // 7 is the on, sustain and loop flags together: sustain 1 and loop 0 to 2 are valid indices
    // for three points.
    EXPECT_EQ(a.volumeEnvelope.type, 7);
    EXPECT_EQ(a.volumeEnvelope.points[1].y, 64) << "values above 64 are clamped";
    EXPECT_EQ(a.panningEnvelope.type, envelopeOn);
    const Instrument& b = song->instruments[1];
    EXPECT_EQ(b.volumeEnvelope.type, envelopeOn) << "sustain and loop past the points are dropped";
    EXPECT_EQ(b.panningEnvelope.pointCount, 12);
    EXPECT_EQ(b.panningEnvelope.type, envelopeOn | envelopeLoop);
    const Instrument& c = song->instruments[2];
    EXPECT_EQ(c.volumeEnvelope.type, 0) << "an envelope without points is off";
    const Instrument& empty = song->instruments[3];
    EXPECT_EQ(empty.sampleCount, 0);
    for (Sample* slot : empty.samples) {
        EXPECT_EQ(slot, &emptySample);
    }
}

// Channel counts outside 1 to 256 fail the load, while the other bad values are replaced so that
// the song still plays: lengths are limited to 1 to 256, a restart past the end becomes 0, BPM 0
// becomes 125 and a pattern of 0 rows gets 64.
TEST(XmReader, RejectsOrClampsValuesOutsideTheFormat) {
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas in the table must not capture anything.
        void (*edit)(xm::Song&);
        bool loads;
        void (*check)(const Song&);
    };
    std::vector<Case> cases = {
        {"no channels", [](xm::Song& s) { s.channels = 0; }, false, nullptr},
        {"300 channels", [](xm::Song& s) { s.channels = 300; }, false, nullptr},
        {"256 channels", [](xm::Song& s) { s.channels = 256; }, true,
         [](const Song& s) { EXPECT_EQ(s.channelCount, 256); }},
        {"song length 0", [](xm::Song& s) { s.declaredLength = 0; }, true,
         [](const Song& s) { EXPECT_EQ(s.songLength, 1); }},
        {"song length 300", [](xm::Song& s) { s.declaredLength = 300; }, true,
         [](const Song& s) { EXPECT_EQ(s.songLength, 256); }},
        {"restart beyond the end", [](xm::Song& s) { s.restart = 4; }, true,
         [](const Song& s) { EXPECT_EQ(s.restartPosition, 0); }},
        {"BPM 0", [](xm::Song& s) { s.bpm = 0; }, true,
         [](const Song& s) { EXPECT_EQ(s.defaultBpm, 125); }},
        {"pattern of 0 rows", [](xm::Song& s) { s.patterns[0].rows = 0; }, true,
         [](const Song& s) { EXPECT_EQ(s.patterns[0].rowCount, 64); }},
    };
    for (const Case& c : cases) {
        xm::Song plan = xmSong();
        c.edit(plan);
        bool ok = false;
        auto song = load(xm::writeUnchecked(plan), &ok);
        EXPECT_EQ(ok, c.loads) << c.name;
        if (ok && c.check != nullptr) {
            c.check(*song);
        }
    }
}

// Every prefix of a full song loads to what it holds: nothing past the file is taken.
TEST(XmReader, TruncatedFilesKeepWhatTheyHold) {
    xm::Song plan = xmSong();
    plan.channels = 3;
    plan.patterns[0].rows = 4;
    // Twelve cells are 4 rows of 3 channels. None is empty, so cuts can fall in the middle of a
    // packed cell.
    for (int i = 0; i < 12; ++i) {
        plan.patterns[0].cells.push_back(
            cell(uint8_t(49 + i), 1, 0x40, XmEffect::setVolume, uint8_t(i)));
    }
    xm::Sample s;
    s.frames.assign(300, 1000);
    s.loop = xm::Loop::forward;
    s.loopStart = 10;
    s.loopLength = 280;
    xm::Instrument instrument = oneSampleInstrument(s);
    instrument.volume = xmEnvelope({{0, 64}, {10, 32}}, -1, -1, 1);
    plan.instruments = {instrument, instrument};
    std::vector<uint8_t> bytes = xm::writeUnchecked(plan);
    // Starts right after the signature and moves in steps of 7 bytes, which places cuts inside
    // headers, packed cells and sample data alike.
    for (size_t cut = 17; cut <= bytes.size(); cut += 7) {
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + cut);
        bool ok = false;
        auto song = load(prefix, &ok);
        if (!ok) {
            continue;
        }
        for (const Instrument& ins : song->instruments) {
            for (int j = 0; j < ins.sampleCount; ++j) {
                const Sample& sample = *ins.samples[j];
                // A 16-bit frame takes two bytes in the file, so a length whose doubled value
                // exceeds the cut would claim frames that were never there.
                EXPECT_LE(int64_t(sample.length) * 2, int64_t(cut)) << cut;
                EXPECT_LE(sample.loopStart + sample.loopLength, sample.length) << cut;
                // A sample left without frames holds no data at all, not even the eight extra
                // frames.
                EXPECT_EQ(sample.data.size(), sample.length ? size_t(sample.length) + 8 : 0) << cut;
            }
        }
        for (const Pattern& p : song->patterns) {
            EXPECT_LE(p.cells.size(), size_t(p.rowCount) * 3) << cut;
        }
    }
    // The steps of 7 need not land on the full size, so the complete file is loaded separately to
    // show that the limits do not shorten an intact sample.
    auto whole = load(bytes);
    EXPECT_EQ(whole->instruments[1].samples[0]->length, 300);
}

// What the provider was asked for, and the byte it fills every frame with.
struct ProviderCall {
    uint32_t byteCount;
    int32_t bits, instrument, sample;
};
// Kept at namespace scope because the provider's signature has no parameter for user data. It
// outlives a test, so it must be cleared before a load whose calls are counted.
std::vector<ProviderCall> providerCalls;
void recordingProvider(void* buffer, uint32_t byteCount, int32_t bits, int32_t instrument,
                       int32_t sample) {
    providerCalls.push_back({byteCount, bits, instrument, sample});
    std::memset(buffer, 0x11, byteCount);
}

// With a provider set, the sizes come from the sample headers and the frames from the callback, so
// missing data in the file does not shorten a sample.
TEST(XmReader, SampleProviderSuppliesTheWholeSampleOfATruncatedFile) {
    xm::Sample eight;
    eight.sixteenBit = false;
    eight.frames = xm::eightBitFrames(std::vector<int8_t>(300, 5));
    xm::Instrument instrument = oneSampleInstrument(eight);
    instrument.samples.push_back(xmLoopedSample(200)); // 16-bit, 400 bytes
    xm::Song plan = xmOneChannelSong({cell(49, 1)});
    plan.instruments = {oneSampleInstrument(eight), instrument};
    std::vector<uint8_t> bytes = xm::writeUnchecked(plan);
    // Cut the file inside the second instrument's first sample: its data and all of the next
    // sample's are missing.
    ASSERT_GT(bytes.size(), 550u);
    // The last sample takes 400 bytes and the one before it 300. Removing 550 takes the whole last
    // sample and 150 bytes of the other, while the headers remain readable.
    bytes.erase(bytes.end() - 550, bytes.end());
    providerCalls.clear();
    auto song = std::make_unique<Song>();
    song->sampleProvider = recordingProvider;
    ASSERT_TRUE(xmLoadBytes(song.get(), bytes));
    // Three calls, one per sample: the provider is asked for the first instrument's sample too,
    // though the file holds it in full.
    ASSERT_EQ(providerCalls.size(), 3u);
    EXPECT_EQ(providerCalls[1].byteCount, 300u);
    EXPECT_EQ(providerCalls[1].bits, 8);
    EXPECT_EQ(providerCalls[2].byteCount, 400u);
    EXPECT_EQ(providerCalls[2].bits, 16);
    EXPECT_EQ(providerCalls[2].instrument, 1);
    EXPECT_EQ(providerCalls[2].sample, 1);
    const Sample& first = *song->instruments[1].samples[0];
    const Sample& second = *song->instruments[1].samples[1];
    EXPECT_EQ(first.length, 300);
    // Had the bytes been summed as deltas, frame 299 would hold 300 times 0x11 modulo 256, which
    // is 0xEC, as its high byte.
    EXPECT_EQ(first.data[299], 0x1100); // 8-bit data as the high byte, no delta decoding
    EXPECT_EQ(second.length, 200);
    EXPECT_EQ(second.data[199], 0x1111);
}

// Declared sizes are claims, so storage has to follow the bytes present. The pattern claims 65535
// x 256, nearly 17 million cells, but packs two.
TEST(XmReader, HugeDeclaredSizesDoNotAllocate) {
    xm::Song patternPlan = xmSong();
    patternPlan.channels = 256;
    patternPlan.patterns[0].rows = 65535;
    patternPlan.patterns[0].cells = {cell(1), cell(2)}; // packed data of two cells only
    std::vector<uint8_t> patternBytes = xm::writeUnchecked(patternPlan);
    bool ok = false;
    auto song = load(patternBytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_LE(song->patterns[0].cells.size(), patternBytes.size());
    EXPECT_EQ(songCell(song.get(), 0, 0, 1).note, 2);
    // A cell inside the declared rows but beyond the stored ones reads as empty instead of running
    // off the vector.
    EXPECT_EQ(songCell(song.get(), 0, 60000, 255).note, 0);

    xm::Song samplePlan = xmSong();
    xm::Sample s;
    s.sixteenBit = false;
    s.rawData = {1, 2, 3};
    samplePlan.instruments.push_back(oneSampleInstrument(s));
    std::vector<uint8_t> sampleBytes = xm::writeUnchecked(samplePlan);
    // The file ends with a 40-byte sample header and 3 data bytes. The header starts with the
    // 32-bit little-endian length, so offset 3 is its top byte, and the length goes from 3 to
    // 0x7F000003. The position holds only while this sample is last and nothing follows its data.
    sampleBytes[sampleBytes.size() - 3 - 40 + 3] = 0x7F; // claims a 2 GB sample
    song = load(sampleBytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(song->instruments[0].samples[0]->length, 3);
}

} // namespace
