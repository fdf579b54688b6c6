// The XM writer the generator uses (xmfile): what it writes is what the engine's reader reads
// back, and what breaks the format's limits it refuses.
#include "engine_support.h"
#include "song.h"
#include "support.h"
#include "xm_file.h"

#include <gtest/gtest.h>

using namespace music;

namespace {

// Builds a repeatable waveform whose frames climb by 7919 and fold back at 65536: with seed 3,
// frame 8 is 30587 and frame 9 is -27030, a step of -57617 that a signed 16-bit delta can hold
// only by wrapping. The seed shifts the start, so samples differ and a mixed-up slot shows.
xm::Sample sample(int frames, bool sixteenBit, xm::Loop loop, int seed) {
    xm::Sample s;
    s.sixteenBit = sixteenBit;
    s.loop = loop;
    for (int i = 0; i < frames; ++i) // large jumps both ways exercise the delta wrap-around
        s.frames.push_back(static_cast<int16_t>(((i * 7919 + seed) % 65536) - 32768));
    // An 8-bit sample has room for the high byte alone, so the low byte is cleared: 0x8009 becomes
    // 0x8000. With it left in, the frames read back would not match.
    if (!sixteenBit)
        for (int16_t& v : s.frames)
            v = static_cast<int16_t>(v & 0xFF00);
    s.loopStart = loop == xm::Loop::none ? 0 : 10;
    s.loopLength = loop == xm::Loop::none ? 0 : 20;
    return s;
}

// One song with two pattern lengths, a repeated order, packed and full cells, two envelopes, and
// samples of both widths with three loop modes. The tests repeat many of these values as literals,
// so a change here has to be carried over to them.
xm::Song fixture() {
    xm::Song song;
    song.channels = 4;
    song.linear = false;
    song.speed = 5;
    song.bpm = 133;
    song.restart = 1;
    song.orders = {0, 1, 0};
    song.patterns = {xm::makePattern(32, 4), xm::makePattern(64, 4)};
    xm::Pattern& p = song.patterns[0];
    xm::at(p, 0, 0) = {49, 1, 0x40, 0x0F, 0x06}; // every field: written unpacked
    xm::at(p, 1, 1) = {xm::keyOff, 0, 0, 0, 0};
    xm::at(p, 2, 2) = {0, 0, 0, 0x0A, 0}; // effect type alone
    xm::at(p, 3, 3) = {0, 0, 0, 0, 0x37}; // parameter alone (arpeggio)
    xm::at(p, 31, 3) = {96, 2, 0xC8, 0x21, 0x15};
    xm::at(song.patterns[1], 63, 0) = {12, 0, 0x9F, 0x0B, 0x01};

    xm::Instrument a;
    a.samples = {sample(100, true, xm::Loop::pingPong, 3), sample(50, false, xm::Loop::forward, 9)};
    a.samples[0].volume = 40;
    a.samples[0].finetune = -17;
    a.samples[0].panning = 200;
    a.samples[0].relativeNote = -12;
    // Entry 48 stands for note 49, since the map counts from 0: notes from C-4 up take the second
    // sample.
    for (size_t n = 48; n < 96; ++n)
        a.noteMap[n] = 1;
    a.volume.points = {{0, 0}, {10, 64}, {30, 32}};
    a.volume.sustain = 1;
    a.volume.loopStart = 1;
    a.volume.loopEnd = 2;
    a.panning.points = {{0, 32}, {5, 0}, {10, 64}, {15, 32}};
    a.panning.loopStart = 0;
    a.panning.loopEnd = 3;
    a.vibratoType = 1;
    a.vibratoSweep = 2;
    a.vibratoDepth = 3;
    a.vibratoRate = 4;
    a.fadeout = 0x300;
    xm::Instrument b;
    b.samples = {sample(30, true, xm::Loop::none, 1)};
    song.instruments = {a, b};
    return song;
}

// Takes a song through the whole round trip: written to bytes, put in a temporary file, loaded by
// the engine. It owns the loaded song and frees it at the end of the test. A failed load leaves
// null, so the tests assert on it before reading.
struct Loaded {
    Song* song = nullptr;
    explicit Loaded(const xm::Song& written) {
        musicUseStdioFiles();
        testsupport::TempFile file(xm::write(written));
        song = songLoad(file.path.c_str(), nullptr);
    }
    ~Loaded() { songFree(song); }
};

TEST(XmWriter, HeaderAndPatternsReadBack) {
    const xm::Song written = fixture();
    Loaded loaded(written);
    ASSERT_NE(loaded.song, nullptr);
    const Song& s = *loaded.song;
    EXPECT_EQ(s.songLength, 3);
    EXPECT_EQ(s.restartPosition, 1);
    EXPECT_EQ(s.channelCount, 4);
    EXPECT_EQ(s.flags & songLinearFrequencies, 0);
    EXPECT_EQ(s.defaultSpeed, 5);
    EXPECT_EQ(s.defaultBpm, 133);
    EXPECT_EQ(s.orderTable[1], 1);
    ASSERT_EQ(s.patternCount, 2);
    for (size_t i = 0; i < written.patterns.size(); ++i) {
        const xm::Pattern& w = written.patterns[i];
        // Checked before the cells, because the loop below indexes the engine's cells by the count
        // of the written ones.
        ASSERT_EQ(s.patterns[i].rowCount, w.rows);
        for (size_t c = 0; c < w.cells.size(); ++c) {
            const PatternCell& r = s.patterns[i].cells[c];
            const xm::Cell& e = w.cells[c];
            // The reader turns the file's key-off number into 255.
            const int note = e.note == xm::keyOff ? 255 : e.note;
            ASSERT_EQ(r.note, note) << "pattern " << i << " cell " << c;
            ASSERT_EQ(r.instrument, e.instrument) << "pattern " << i << " cell " << c;
            ASSERT_EQ(r.volume, e.volume) << "pattern " << i << " cell " << c;
            ASSERT_EQ(r.effectType, e.effect) << "pattern " << i << " cell " << c;
            ASSERT_EQ(r.effectParameter, e.param) << "pattern " << i << " cell " << c;
        }
    }
}

TEST(XmWriter, InstrumentsAndSamplesReadBack) {
    const xm::Song written = fixture();
    Loaded loaded(written);
    ASSERT_NE(loaded.song, nullptr);
    ASSERT_EQ(loaded.song->instrumentCount, 2);
    const Instrument& a = loaded.song->instruments[0];
    EXPECT_EQ(a.sampleCount, 2);
    EXPECT_EQ(a.noteMap[47], 0);
    EXPECT_EQ(a.noteMap[48], 1);
    EXPECT_EQ(a.volumeEnvelope.pointCount, 3);
    EXPECT_EQ(a.volumeEnvelope.points[1].x, 10);
    EXPECT_EQ(a.volumeEnvelope.points[1].y, 64);
    // The fixture sets no type bits; they follow from the sustain and loop points given. The
    // panning envelope has no sustain point, so its type lacks that bit.
    EXPECT_EQ(a.volumeEnvelope.type, envelopeOn | envelopeSustain | envelopeLoop);
    EXPECT_EQ(a.volumeEnvelope.sustain, 1);
    EXPECT_EQ(a.volumeEnvelope.loopEnd, 2);
    EXPECT_EQ(a.panningEnvelope.pointCount, 4);
    EXPECT_EQ(a.panningEnvelope.type, envelopeOn | envelopeLoop);
    EXPECT_EQ(a.panningEnvelope.points[2].y, 64);
    EXPECT_EQ(a.vibratoType, 1);
    EXPECT_EQ(a.vibratoRate, 4);
    // The reader keeps twice the file's fadeout: 0x300 written, 0x600 read.
    EXPECT_EQ(a.fadeOut, 0x600);
    EXPECT_EQ(loaded.song->instruments[1].volumeEnvelope.type, 0);

    struct Expect {
        int instrument, slot, loopMode, loopStart, loopLength;
    };
    // A sample without a loop reads back with its full length, 30, as the loop length, though 0
    // was written.
    const Expect table[] = {{0, 0, sampleLoopPingPong, 10, 20},
                            {0, 1, sampleLoopForward, 10, 20},
                            {1, 0, sampleLoopNone, 0, 30}};
    for (const Expect& e : table) {
        const xm::Sample& w = written.instruments[static_cast<size_t>(e.instrument)]
                                  .samples[static_cast<size_t>(e.slot)];
        const Sample& r = *loaded.song->instruments[static_cast<size_t>(e.instrument)]
                               .samples[static_cast<size_t>(e.slot)];
        SCOPED_TRACE(testing::Message() << "instrument " << e.instrument << " slot " << e.slot);
        EXPECT_EQ(r.length, static_cast<int32_t>(w.frames.size()));
        EXPECT_EQ(r.loopMode, e.loopMode);
        EXPECT_EQ(r.loopStart, e.loopStart);
        EXPECT_EQ(r.loopLength, e.loopLength);
        EXPECT_EQ(r.volume, w.volume);
        EXPECT_EQ(r.finetune, w.finetune);
        EXPECT_EQ(r.panning, w.panning);
        EXPECT_EQ(r.relativeNote, w.relativeNote);
        // The reader copies a neighbour onto the frame after the loop for its interpolation.
        const auto seam = static_cast<size_t>(e.loopStart + e.loopLength);
        // With a loop from 10 of length 20 the seam is frame 30: ping-pong repeats frame 29 there,
        // forward repeats frame 10. The unlooped sample has just 30 frames, so its seam lies past
        // the last index and its frames must match as written.
        const size_t neighbour =
            e.loopMode == sampleLoopPingPong ? seam - 1 : static_cast<size_t>(e.loopStart);
        for (size_t i = 0; i < w.frames.size(); ++i)
            ASSERT_EQ(r.data[i], i == seam ? w.frames[neighbour] : w.frames[i]) << "frame " << i;
    }
}

// Each case starts from a fresh fixture, so a refusal can't come from an earlier case's change.
TEST(XmWriter, RefusesWhatTheFormatCannotHold) {
    xm::Song song = fixture();
    song.orders.push_back(7); // no such pattern
    EXPECT_TRUE(xm::write(song).empty());
    song = fixture();
    song.instruments[0].samples.resize(17);
    EXPECT_TRUE(xm::write(song).empty());
    song = fixture();
    song.instruments[0].samples[1].loopLength = 41; // past the end of its 50 frames
    EXPECT_TRUE(xm::write(song).empty());
    song = fixture();
    song.declaredLength = 2; // the orders hold three
    EXPECT_TRUE(xm::write(song).empty());
    // The same song gets through the unchecked writer, so a file with such a contradiction can
    // still be made.
    EXPECT_FALSE(xm::writeUnchecked(song).empty());
    song = fixture();
    song.instruments[0].panning.declaredPoints = 40;
    EXPECT_TRUE(xm::write(song).empty());
}

} // namespace
