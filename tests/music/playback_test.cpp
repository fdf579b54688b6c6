// Pattern playback: tick length, rows and orders, the flow effects, note pitch in both
// frequency modes, key off and instrument triggers, seen through the song and its channels.
#include "xm_fixtures.h"

#include <gtest/gtest.h>

#include <utility>

using namespace music;

namespace {

// A sparse pattern entry: where a cell goes and what it holds. Test tables list just the cells
// that matter, and the rest stay as xm::makePattern leaves them.
struct PlacedCell {
    int32_t row;
    int32_t channel;
    xm::Cell cell;
};

// Builds a pattern of the given size and writes the placed cells in list order, so a later entry
// for the same row and channel replaces an earlier one. Positions are not checked here; they must
// lie within rows and channels.
xm::Pattern pattern(int32_t rows, int32_t channels, std::vector<PlacedCell> placed) {
    xm::Pattern p = xm::makePattern(rows, channels);
    for (const PlacedCell& c : placed) {
        xm::at(p, c.row, c.channel) = c.cell;
    }
    return p;
}

// (order position, row) of every row started within the given number of ticks.
std::vector<std::pair<int, int>> rowsPlayed(XmPlayingSong& playing, int32_t ticks) {
    std::vector<std::pair<int, int>> rows;
    for (int32_t i = 0; i < ticks; ++i) {
        // Read before ticking, because playing the tick moves this counter on. Zero here means the
        // coming tick begins a row.
        bool rowStart = playing.song->tick == 0;
        playing.tick();
        if (rowStart) {
            // Read after ticking, because a pending jump, break or loop is resolved in the tick
            // that starts the next row. After a one-tick row the song still names the row just
            // played, which is why the first pair at speed 1 is (0, 0) and not (0, 1).
            rows.emplace_back(playing.song->orderPosition, playing.song->row);
        }
    }
    return rows;
}

TEST(Playback, SamplesPerTickFollowTheTempoAndRate) {
    struct Case {
        // The expected length is 5 * rate / (2 * bpm) with the fraction dropped: 125 BPM at 44100
        // gives 220500 / 250 = 882 exactly, while 32 BPM gives 220500 / 64 = 3445.3, so 3445.
        int32_t bpm, rate, frames;
    };
    for (Case c : {Case{125, 44100, 882}, Case{125, 48000, 960}, Case{32, 44100, 3445},
                   Case{255, 44100, 432}, Case{125, 22050, 441}}) {
        Song song;
        // The rate is shared state that songSetTempo reads rather than takes as an argument, so it
        // has to be set before the call.
        musicOutput.rate = c.rate;
        songSetTempo(&song, c.bpm);
        EXPECT_EQ(song.bpm, c.bpm);
        EXPECT_EQ(song.samplesPerTick, c.frames) << c.bpm << " BPM at " << c.rate;
    }
    for (int32_t rate : {22050, 44100, 48000}) {
        musicOutput.rate = rate;
        // Starts at 1 because the expected value divides by the tempo.
        for (int32_t bpm = 1; bpm <= 255; ++bpm) {
            Song song;
            songSetTempo(&song, bpm);
            EXPECT_EQ(song.samplesPerTick, 5 * rate / (2 * bpm)) << bpm << " BPM at " << rate;
        }
    }
    // Puts the shared output rate back to zero so that the last rate tried here does not carry
    // over into other tests.
    musicOutput.rate = 0;
}

// The tick counts are picked to end on the first tick of the last expected row. At speed 6 rows
// start on ticks 0, 6 and 12, so 13 ticks show three rows. F03 already shortens its own row,
// giving starts at 0, 3 and 6, hence 7 ticks.
TEST(Playback, RowsLastSpeedTicksPlusThePatternDelay) {
    struct Case {
        const char* name;
        std::vector<xm::Cell> rows;
        uint16_t speed;
        // For EE2 the row lasts 6 * (1 + 2) = 18 ticks: the 19th tick starts row 1, and the case
        // with 18 ticks proves that it does not start sooner.
        int32_t ticks;
        std::vector<std::pair<int, int>> expected;
    };
    std::vector<Case> cases = {
        {"speed 6", {cell(0), cell(0), cell(0)}, 6, 13, {{0, 0}, {0, 1}, {0, 2}}},
        {"F03 at row 0",
         {fx(XmEffect::speedTempo, 3), cell(0), cell(0)},
         6,
         7,
         {{0, 0}, {0, 1}, {0, 2}}},
        {"F00: every tick a row",
         {fx(XmEffect::speedTempo, 0), cell(0), cell(0)},
         6,
         3,
         {{0, 0}, {0, 1}, {0, 2}}},
        {"EE2 at speed 6: 18 ticks",
         {fx(XmEffect::extended, xmExtendedParameter(XmExtended::patternDelay, 2)), cell(0)},
         6,
         19,
         {{0, 0}, {0, 1}}},
        {"EE2 at speed 6, one tick short",
         {fx(XmEffect::extended, xmExtendedParameter(XmExtended::patternDelay, 2)), cell(0)},
         6,
         18,
         {{0, 0}}},
    };
    for (const Case& c : cases) {
        XmPlayingSong playing(xmOneChannelSong(c.rows, c.speed));
        // Stops the test if the song did not load, since the ticks below need a playing song.
        ASSERT_TRUE(playing.loaded) << c.name;
        EXPECT_EQ(rowsPlayed(playing, c.ticks), c.expected) << c.name;
    }
}

// A break parameter is read as two decimal digits, so 0x32 means row 32, not 50. When a jump and a
// break share a row, the channels act from left to right: B02 then D10 lands on order 2, row 10,
// but D10 then B02 lands on row 0, because the jump discards the row set before it.
TEST(Playback, FlowEffectsSteerOrdersAndRows) {
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        // Used when playback runs off the end of the orders. Jumps and breaks past the end go to
        // order 0 instead, and those cases set a restart of 1 so that the two destinations can be
        // told apart.
        uint16_t restart;
        std::vector<PlacedCell> firstPattern;
        // Passed to rowsPlayed as a tick count, which works because the songs below run at speed
        // 1, one tick per row.
        int32_t rows;
        std::vector<std::pair<int, int>> expected;
    };
    std::vector<Case> cases = {
        {"D32",
         {0, 1},
         0,
         {{0, 0, fx(XmEffect::patternBreak, 0x32)}},
         3,
         {{0, 0}, {1, 32}, {1, 33}}},
        {"D99 plays row 0",
         {0, 1},
         0,
         {{0, 0, fx(XmEffect::patternBreak, 0x99)}},
         2,
         {{0, 0}, {1, 0}}},
        {"B02 then D10",
         {0, 1, 1},
         0,
         {{0, 0, fx(XmEffect::positionJump, 2)}, {0, 1, fx(XmEffect::patternBreak, 0x10)}},
         2,
         {{0, 0}, {2, 10}}},
        {"D10 then B02",
         {0, 1, 1},
         0,
         {{0, 0, fx(XmEffect::patternBreak, 0x10)}, {0, 1, fx(XmEffect::positionJump, 2)}},
         2,
         {{0, 0}, {2, 0}}},
        {"B beyond the song goes to order 0",
         {0, 1},
         1,
         {{1, 0, fx(XmEffect::positionJump, 7)}},
         3,
         {{0, 0}, {0, 1}, {0, 0}}},
        {"D on the last order goes to order 0",
         {0, 0},
         1,
         {{0, 0, fx(XmEffect::patternBreak, 0x01)}},
         6,
         {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 0}, {0, 1}}},
        {"break past the target's rows plays row 0",
         {0, 1},
         0,
         {{0, 0, fx(XmEffect::patternBreak, 0x40)}},
         2,
         {{0, 0}, {1, 0}}},
        {"the end of the orders continues at the restart",
         {0, 0},
         1,
         {},
         10,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        xm::Song plan = xmSong();
        plan.channels = 2;
        plan.speed = 1;
        plan.restart = c.restart;
        plan.orders = c.orders;
        // The second pattern has 40 rows so that a break to row 32 is valid while 0x40, row 40, is
        // the first one past its end and falls back to row 0.
        plan.patterns = {pattern(4, 2, c.firstPattern), pattern(40, 2, {})};
        XmPlayingSong playing(plan);
        ASSERT_TRUE(playing.loaded) << c.name;
        EXPECT_EQ(rowsPlayed(playing, c.rows), c.expected) << c.name;
    }
}

TEST(Playback, PatternLoopRepeatsItsRows) {
    xm::Song plan = xmSong();
    plan.channels = 2;
    plan.speed = 2;
    // The E60 on row 8 marks the loop start and the E62 on row 12 repeats the section twice. Loop
    // and slide share row 12 on separate channels, so each pass also lowers the volume of the note
    // held on channel 0.
    plan.patterns = {pattern(
        16, 2,
        {{0, 0, cell(49, 1, 0x50)},
         {8, 1, fx(XmEffect::extended, xmExtendedParameter(XmExtended::patternLoop, 0))},
         {12, 0, fx(XmEffect::volumeSlide, 0x01)},
         {12, 1, fx(XmEffect::extended, xmExtendedParameter(XmExtended::patternLoop, 2))}})};
    plan.instruments.push_back(xm::Instrument{});
    plan.instruments[0].samples.push_back(xmLoopedSample());
    XmPlayingSong playing(plan);
    // Rows 0 to 12 make 13, two repeats of rows 8 to 12 add 10, and row 13 makes 24, each lasting
    // 2 ticks.
    std::vector<std::pair<int, int>> played = rowsPlayed(playing, 2 * 24);
    std::vector<int> rows;
    for (auto [order, row] : played) {
        rows.push_back(row);
    }
    std::vector<int> expected = {0,  1, 2, 3,  4,  5,  6, 7, 8,  9,  10, 11,
                                 12, 8, 9, 10, 11, 12, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(rows, expected);
    // The later tick of each pass through row 12 plays that row's slide.
    EXPECT_EQ(playing.track(0).volume, 61);
}

TEST(Playback, NotesBecomePeriodsAndFrequencies) {
    struct Case {
        const char* name;
        bool linear;
        uint8_t note;
        int8_t relativeNote;
        int8_t finetune;
        // In linear mode a semitone is 64 units and finetune counts 128 to the semitone, so each
        // two finetune steps move the period by 1. Finetune 127 kept as 120 gives 4608 - 60 =
        // 4548; with its low bits kept, 127 / 2 drops to 63 and gives 4545.
        int32_t period;
        // An octave up doubles it: 12 linear semitones lower the period by 768, from 4608 to 3840,
        // and 8363 becomes 16726. In Amiga mode the period halves instead, from 1712 to 856.
        int32_t frequency;
        bool modplug = false; // ModPlug Tracker keeps all 8 bits of the finetune
    };
    // FastTracker 2 keeps 16 finetune steps per semitone: the low 3 bits go, rounding down.
    std::vector<Case> cases = {
        {"linear C-4", 1, 49, 0, 0, 4608, 8363},
        {"linear C-5", 1, 61, 0, 0, 3840, 16726},
        {"linear C-4 relative +12", 1, 49, 12, 0, 3840, 16726},
        {"linear C-4 finetune -128", 1, 49, 0, -128, 4672, 7893},
        {"linear C-4 finetune 127 (as 120)", 1, 49, 0, 127, 4548, 8828},
        {"linear C-4 finetune -27 (as -32)", 1, 49, 0, -27, 4624, 8243},
        {"linear C-4 finetune 127, ModPlug", 1, 49, 0, 127, 4545, 8852, true},
        {"linear C-4 finetune -27, ModPlug", 1, 49, 0, -27, 4621, 8265, true},
        {"Amiga C-4", 0, 49, 0, 0, 1712, 8362},
        {"Amiga C-5", 0, 61, 0, 0, 856, 16725},
        {"Amiga C-#4", 0, 50, 0, 0, 1616, 8859},
        {"Amiga C-4 finetune 64", 0, 49, 0, 64, 1664, 8604},
        {"Amiga C-4 finetune -64", 0, 49, 0, -64, 1762, 8125},
        {"Amiga C-4 finetune -60 (as -64)", 0, 49, 0, -60, 1762, 8125},
    };
    for (const Case& c : cases) {
        xm::Song plan = xmOneChannelSong({cell(c.note, 1)}, 6, c.linear);
        plan.instruments[0].samples[0].relativeNote = c.relativeNote;
        plan.instruments[0].samples[0].finetune = c.finetune;
        if (c.modplug) {
            // This tracker string alone does not mean FastTracker 2. The padding after the song
            // name also counts, as the cases of NewNotesFadeInFromSilence show, and it is left
            // here as the fixture sets it.
            plan.tracker = "FastTracker v2.00   ";
        }
        XmPlayingSong playing(plan);
        playing.tick();
        EXPECT_EQ(playing.track(0).period, c.period) << c.name;
        EXPECT_EQ(playing.mix(0).frequency, c.frequency) << c.name;
        // Compares pointers: the mixing channel must refer to the sample owned by the loaded song,
        // not to another one with equal content.
        EXPECT_EQ(playing.mix(0).sample, playing.song->instruments[0].samples[0]) << c.name;
    }
}

// Each tick starts 100 frames after the last; endFrame is where the song first returns to a row
// it has played.
TEST(Playback, MarksWhereTheSongComesBackToAPlayedRow) {
    struct Case {
        const char* name;
        std::vector<xm::Cell> rows;
        // At speed 1 the tick number is the count of rows played before it. The pattern loop case
        // plays rows 0 to 2 three times, ticks 0 to 8, then row 3 on tick 9, and comes back to row
        // 0 on tick 10: frame 1000. The repeats inside the loop must not count as a return.
        int64_t endFrame;
    };
    std::vector<Case> cases = {
        {"end of the order list", {cell(49, 1), cell(0)}, 200},
        {"B00 back to the start",
         {cell(49, 1), cell(0, 0, 0, XmEffect::positionJump, 0), cell(0), cell(0)},
         200},
        {"D00 into the same pattern",
         {cell(0), cell(0), cell(0, 0, 0, XmEffect::patternBreak, 0), cell(0)},
         300},
        {"a pattern loop is no end",
         {cell(0, 0, 0, XmEffect::extended, xmExtendedParameter(XmExtended::patternLoop, 0)),
          cell(0),
          cell(0, 0, 0, XmEffect::extended, xmExtendedParameter(XmExtended::patternLoop, 2)),
          cell(0)},
         1000},
    };
    for (const Case& c : cases) {
        XmPlayingSong playing(xmOneChannelSong(c.rows, 1));
        for (int64_t tick = 0; tick < 12; ++tick) {
            // Set before the tick, because the tick that finds the song back on a played row
            // records this frame count.
            playing.song->framesMixed = tick * 100;
            playing.tick();
        }
        EXPECT_EQ(playing.song->endFrame, c.endFrame) << c.name;
        // The short songs have returned to row 0 several times by now, so an unchanged value shows
        // that the first return is the one kept.
        playing.tick(); // playback goes on
        EXPECT_EQ(playing.song->endFrame, c.endFrame) << c.name;
    }
}

// Each new note fades in from silence (while the old one, if it sounds, fades out on a spare
// channel), in FastTracker 2's files and others' alike; only the length differs.
TEST(Playback, NewNotesFadeInFromSilence) {
    struct Case {
        const char* name;
        const char* tracker;
        // Together with the tracker string this tells the writers apart: a space goes with
        // FastTracker 2, a zero byte with ModPlug.
        char namePadding;
        bool oldNoteEnded;
        float gainBefore;
    };
    std::vector<Case> cases = {
        {"FastTracker 2, the old note ended", "FastTracker v2.00   ", ' ', true, 0},
        {"FastTracker 2, the old note sounds", "FastTracker v2.00   ", ' ', false, 0},
        {"another tracker, the old note sounds", "MilkyTracker", '\0', false, 0},
        {"ModPlug, the old note ended", "FastTracker v2.00   ", '\0', true, 0},
        {"another tracker, the old note ended", "MilkyTracker", '\0', true, 0},
    };
    for (const Case& c : cases) {
        xm::Song plan = xmOneChannelSong({cell(49, 1), cell(49, 1)}, 1);
        plan.name = "song";
        plan.namePadding = c.namePadding;
        plan.tracker = c.tracker;
        XmPlayingSong playing(plan);
        playing.tick();
        // Gives the channel a gain well above zero, as a sounding note would have, so that a zero
        // after the second note can come only from the new note's start.
        playing.mix(0).currentLeft = 50;
        playing.mix(0).currentRight = 50;
        if (c.oldNoteEnded) {
            mixChannelStop(playing.mix(0));
        }
        playing.tick(); // the second note
        EXPECT_EQ(playing.mix(0).currentLeft, c.gainBefore) << c.name;
        EXPECT_EQ(playing.mix(0).currentRight, c.gainBefore) << c.name;
        // Rules out the trivial way to get zero gains, a channel on which no note was started.
        EXPECT_NE(playing.mix(0).sample, nullptr) << c.name;
    }
}

// The tracker's own table, not equal temperament cut to whole numbers: octave 4 reads 1712,
// 1616, 1524, 1440, 1356, 1280; finetune steps of 16 are its eighths of a semitone and the
// values between them are interpolated.
TEST(Playback, AmigaPeriodTable) {
    struct Case {
        // Notes count from 0 here, so 48 is the C-4 that a pattern cell stores as 49. From note 48
        // to 49 the period falls by 96, or 12 per 16 finetune steps: finetune 16 gives 1700 and
        // finetune 8, halfway, 1706. Finetune 127 gives 1616.75, cut to 1616.
        int32_t note, finetune, period;
    };
    for (Case c : {Case{48, 0, 1712}, Case{49, 0, 1616}, Case{50, 0, 1524}, Case{51, 0, 1440},
                   Case{52, 0, 1356}, Case{53, 0, 1280}, Case{59, 0, 906}, Case{0, 0, 27392},
                   Case{12, 0, 13696}, Case{60, 0, 856}, Case{95, 0, 113}, Case{48, 16, 1700},
                   Case{48, 8, 1706}, Case{48, -16, 1724}, Case{48, 127, 1616},
                   Case{48, -128, 1814}, Case{0, -128, 29024}, Case{77, -35, 325}}) {
        EXPECT_EQ(amigaPeriod(c.note, c.finetune), c.period) << c.note << " " << c.finetune;
    }
}

TEST(Playback, KeyOffCutsWithoutEnvelopeAndFadesWithOne) {
    xm::Song plain = xmOneChannelSong({cell(49, 1), cell(97), cell(0), cell(0)}, 3);
    plain.instruments[0].fadeout = 0x1000;
    XmPlayingSong cut(plain);
    // Plays the whole first row at speed 3, so the next tick is the first of the key-off row.
    cut.tick(3);
    EXPECT_GT(cut.mix(0).volume, 0);
    cut.tick();
    EXPECT_EQ(cut.mix(0).volume, 0) << "silent on the key-off tick";

    xm::Song enveloped = plain;
    // A flat envelope at full level, so that the falling level comes from the fadeout and not from
    // the envelope's shape.
    enveloped.instruments[0].volume = xmEnvelope({{0, 64}, {100, 64}});
    XmPlayingSong fade(enveloped);
    fade.tick(3);
    std::vector<int32_t> fadeOut;
    for (int i = 0; i < 5; ++i) {
        fade.tick();
        fadeOut.push_back(fade.track(0).fadeOutVolume);
    }
    // Each tick takes off twice the instrument's fadeout, 2 * 0x1000 = 8192, from a start of
    // 65536. The first step falls on the key-off tick itself: 65536 - 8192 = 57344.
    EXPECT_EQ(fadeOut, (std::vector<int32_t>{57344, 49152, 40960, 32768, 24576}));
    EXPECT_GT(fade.mix(0).volume, 0);
}

// Without an envelope a key off silences the note, but a volume or an instrument number on the
// same row gives it a level again, and it goes on sounding at that level.
TEST(Playback, KeyOffWithoutEnvelopeKeepsAVolumeGivenOnItsRow) {
    struct Case {
        const char* name;
        xm::Cell keyOff;
        float volume; // the mixing channel's, ticks after the key off: 255/128 a step
    };
    const Case cases[] = {
        {"key off alone", cell(97), 0},
        {"volume column", cell(97, 0, 0x30), 32 * 255.0f / 128},
        {"Cxx", cell(97, 0, 0, XmEffect::setVolume, 0x20), 32 * 255.0f / 128},
        {"instrument number", cell(97, 1), 127},
        {"K00 with a volume column", fx(XmEffect::keyOff, 0, 0x30), 32 * 255.0f / 128},
    };
    for (const Case& c : cases) {
        // The note starts at volume 64, so a level of 32 after the key off must come from that
        // row. Column 0x30 gives 0x30 - 0x10 = 32, and 32 * 255 / 128 = 63.75.
        xm::Song plan = xmOneChannelSong({cell(49, 1, 0x50), c.keyOff, cell(0), cell(0)}, 3);
        // The level an instrument number restores. 64 * 255 / 128 would be 127.5, but the mixing
        // volume stops at 127, which is what that case expects.
        plan.instruments[0].samples[0].volume = 64;
        XmPlayingSong playing(plan);
        // Three ticks for the note's row, three for the key-off row and two of the empty row after
        // it, to show that the level lasts beyond the row that set it.
        playing.tick(3 + 5);
        EXPECT_NEAR(playing.mix(0).volume, c.volume, 0.01) << c.name;
        EXPECT_NE(playing.mix(0).sample, nullptr) << c.name;
    }
}

TEST(Playback, InstrumentTriggersAndTonePortamentoRows) {
    xm::Song plan = xmSong();
    plan.channels = 1;
    plan.speed = 2;
    plan.patterns[0].rows = 4;
    // Row 1 names instrument 2 along with a tone portamento, row 2 has an instrument and no note,
    // and row 3 asks for instrument 9 of a song that has two.
    plan.patterns[0].cells = {cell(49, 1, 0x20), cell(61, 2, 0, XmEffect::tonePortamento, 0x10),
                              cell(0, 1), cell(49, 9)};
    xm::Sample quiet = xmLoopedSample();
    quiet.volume = 40;
    quiet.panning = 20;
    xm::Instrument first, second;
    first.samples.push_back(quiet);
    second.samples.push_back(xmLoopedSample());
    plan.instruments = {first, second};
    XmPlayingSong playing(plan);
    playing.tick();
    // The trigger first loads the sample's volume of 40, then column 0x20 replaces it with 0x20 -
    // 0x10 = 16. In the opposite order 40 would be left.
    EXPECT_EQ(playing.track(0).volume, 0x10) << "the volume column follows the trigger";
    EXPECT_EQ(playing.track(0).panning, 20);
    playing.tick();
    TrackChannel& t = playing.track(0);
    // A value that no cell or sample here sets, so that the 40 expected below proves a reset. That
    // 40 belongs to the first instrument's sample, the one the channel keeps, although the row
    // names the second.
    t.volume = 5;
    playing.mix(0).position = 123; // where the mixer has got to
    playing.tick();
    EXPECT_EQ(t.instrument, 0) << "a tone-portamento row keeps the instrument";
    EXPECT_EQ(t.note, 48) << "and the note";
    EXPECT_EQ(t.volume, 40) << "but the trigger resets the volume";
    EXPECT_EQ(t.portamentoTarget, 3840);
    // The target is already note 61's period, but the slide does not move on a row's first tick,
    // so the period is still that of note 49.
    EXPECT_EQ(t.period, 4608);
    EXPECT_EQ(playing.mix(0).position, 123u) << "the sample is not restarted";
    playing.tick();
    t.volume = 5;
    playing.tick(2);
    EXPECT_EQ(t.volume, 40) << "an instrument alone resets the volume";
    playing.tick();
    const Sample* sample = playing.mix(0).sample;
    // Either outcome counts as silence: no sample at all, or one without frames. The null test
    // must come first, as the length is read through the pointer.
    EXPECT_TRUE(sample == nullptr || sample->length == 0) << "an instrument beyond the song";
}

} // namespace
