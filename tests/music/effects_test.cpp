// Effects and the volume column, tick by tick: each case plays a one-channel song and reads
// one value of the channel (or its mixing channel) after every tick.
#include "xm_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace music;

namespace {

// C-4 with instrument 1 and an effect on the same row.
xm::Cell noteFx(XmEffect type, uint8_t parameter, uint8_t volume = 0) {
    return cell(49, 1, volume, type, parameter);
}

using Probe = std::function<int32_t(XmPlayingSong&)>;

// Slides are read here; arpeggio and vibrato are read from periodDelta, an offset kept apart from
// the period itself.
int32_t period(XmPlayingSong& s) {
    return s.track(0).period;
}
int32_t periodDelta(XmPlayingSong& s) {
    return s.track(0).periodDelta;
}
int32_t volume(XmPlayingSong& s) {
    return s.track(0).volume;
}
int32_t volumeDelta(XmPlayingSong& s) {
    return s.track(0).volumeDelta;
}
int32_t panning(XmPlayingSong& s) {
    return s.track(0).panning;
}
// The rate the mixing channel plays at, in frames per second: 8363 for the test sample at note 49.
int32_t frequency(XmPlayingSong& s) {
    return s.mix(0).frequency;
}
int32_t mixVolume(XmPlayingSong& s) {
    return s.mix(0).volume;
}
int32_t volumeEnvelope(XmPlayingSong& s) {
    return s.track(0).volumeEnvelope.output;
}
int32_t triggered(XmPlayingSong& s) {
    return (s.track(0).flags & trackTrigger) ? 1 : 0;
}
int32_t globalVolume(XmPlayingSong& s) {
    return s.song->globalVolume;
}

// One entry of a test table. The number of expected values sets how many ticks are played, so a
// case reaches further rows by listing more of them. The two hooks may be empty; they change the
// plan before the engine gets it.
struct Case {
    const char* name;
    std::vector<xm::Cell> rows;
    uint16_t speed;
    Probe probe;
    std::vector<int32_t> expected; // one value after each tick
    bool linear = true;
    std::function<void(xm::Instrument&)> instrument = nullptr;
    std::function<void(xm::Song&)> song = nullptr;
};

// Written by ModPlug Tracker under FastTracker 2's name: the song name is padded with zeros.
void modplugFile(xm::Song& plan) {
    plan.name = "song";
    plan.tracker = "FastTracker v2.00   ";
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::vector<xm::Cell> rows = c.rows;
        rows.resize(16); // room after the rows under test, so the song does not wrap
        xm::Song plan = xmOneChannelSong(rows, c.speed, c.linear);
        if (c.instrument) {
            c.instrument(plan.instruments[0]);
        }
        if (c.song) {
            c.song(plan);
        }
        XmPlayingSong playing(plan);
        // Ends the whole table, not just this case, since the assertion returns from runCases.
        ASSERT_TRUE(playing.loaded) << c.name;
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // The tick comes before the probe, so the first expected value is the state after tick
            // 0 of the first row.
            playing.tick();
            seen.push_back(c.probe(playing));
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

// Linear periods are 7680 - 64 x (note - 1): note 49 is 4608, note 85 is 2304. The 1xx, 2xx and
// 3xx slides move 4 units per step and skip tick 0: 1FF takes 1020 a tick, from 2304 to 1284 to
// 264, then stops at 56. Extra fine slides count single units, so X12 gives 4606 where E12 gives
// 4600, and both act on tick 0.
TEST(Effects, PitchEffects) {
    // amigaPeriod counts notes from 0, so 48 is the cell's note 49. Periods shrink as the pitch
    // rises, which makes up3 and up7 negative, while in linear mode a positive periodDelta raises
    // the pitch: 3 and 7 semitones are 192 and 448.
    int32_t up3 = amigaPeriod(51, 0) - amigaPeriod(48, 0);
    int32_t up7 = amigaPeriod(55, 0) - amigaPeriod(48, 0);
    // The arpeggio step follows from the ticks left, the current one included: 1 left gives x, 2
    // left y, 3 left the plain note, and so on round, with tick 0 plain. At speed 8, tick 1 has 7
    // left and plays x; at speed 4 it has 3 left and plays the note. The ModPlug case counts up
    // from tick 0 instead. Under glissando a slide of 32 units, half a semitone, still sounds
    // 8363, and 64 units sound 8860.
    runCases({
        // FastTracker 2 counts the arpeggio from the end of the row: x on its last tick.
        {"arpeggio 037, linear",
         {noteFx(XmEffect::arpeggio, 0x37)},
         6,
         periodDelta,
         {0, 448, 192, 0, 448, 192}},
        {"arpeggio 037, Amiga",
         {noteFx(XmEffect::arpeggio, 0x37)},
         6,
         periodDelta,
         {0, up7, up3, 0, up7, up3},
         0},
        {"arpeggio 037 frequencies",
         {noteFx(XmEffect::arpeggio, 0x37)},
         3,
         frequency,
         {8363, 12530, 9945}},
        {"arpeggio 037 at speed 4",
         {noteFx(XmEffect::arpeggio, 0x37)},
         4,
         periodDelta,
         {0, 0, 448, 192}},
        {"arpeggio 037 at speed 8",
         {noteFx(XmEffect::arpeggio, 0x37)},
         8,
         periodDelta,
         {0, 192, 0, 448, 192, 0, 448, 192}},
        {"arpeggio 037 at speed 4, ModPlug file",
         {noteFx(XmEffect::arpeggio, 0x37)},
         4,
         periodDelta,
         {0, 192, 448, 0},
         1,
         nullptr,
         modplugFile},
        {"1FF stops at 56",
         {cell(85, 1, 0, XmEffect::portamentoUp, 0xFF)},
         6,
         period,
         {2304, 1284, 264, 56, 56}},
        {"2FF has no limit",
         {noteFx(XmEffect::portamentoDown, 0xFF)},
         6,
         period,
         {4608, 5628, 6648, 7668}},
        {"1xx and 2xx keep their memories",
         {noteFx(XmEffect::portamentoUp, 2), fx(XmEffect::portamentoUp, 0),
          fx(XmEffect::portamentoDown, 3), fx(XmEffect::portamentoDown, 0)},
         2,
         period,
         {4608, 4600, 4600, 4592, 4592, 4604, 4604, 4616}},
        {"3xx slides to the note and 300 keeps the speed",
         {cell(49, 1), cell(61, 0, 0, XmEffect::tonePortamento, 0x10),
          fx(XmEffect::tonePortamento, 0)},
         3,
         period,
         {4608, 4608, 4608, 4608, 4544, 4480, 4480, 4416, 4352}},
        {"3xx stops at the target",
         {cell(49, 1), cell(50, 0, 0, XmEffect::tonePortamento, 0xFF)},
         3,
         period,
         {4608, 4608, 4608, 4608, 4544, 4544}},
        {"volume-column portamento slides like 3xx",
         {cell(49, 1), cell(61, 0, xmVolumeByte(XmVolume::tonePortamento, 1))},
         3,
         period,
         {4608, 4608, 4608, 4608, 4544, 4480}},
        {"E31 glissando sounds the slide in semitones",
         {cell(49, 1), fx(XmEffect::extended, xmExtendedParameter(XmExtended::glissando, 1)),
          cell(61, 0, 0, XmEffect::tonePortamento, 0x08)},
         3,
         frequency,
         {8363, 8363, 8363, 8363, 8363, 8363, 8363, 8363, 8860}},
        {"E12 and E21 fine slides on tick 0",
         {noteFx(XmEffect::extended, xmExtendedParameter(XmExtended::finePortamentoUp, 2)),
          fx(XmEffect::extended, xmExtendedParameter(XmExtended::finePortamentoDown, 1))},
         2,
         period,
         {4600, 4600, 4604, 4604}},
        {"X12, X10, X23, X20 extra fine slides with memory",
         {noteFx(XmEffect::extraFinePortamento, xmExtraFineParameter(XmExtraFine::up, 2)),
          fx(XmEffect::extraFinePortamento, xmExtraFineParameter(XmExtraFine::up, 0)),
          fx(XmEffect::extraFinePortamento, xmExtraFineParameter(XmExtraFine::down, 3)),
          fx(XmEffect::extraFinePortamento, xmExtraFineParameter(XmExtraFine::down, 0))},
         1,
         period,
         {4606, 4604, 4607, 4610}},
        {"vibrato 4x8 sine", {noteFx(XmEffect::vibrato, 0x88)}, 4, periodDelta, {0, 0, -44, -60}},
        {"E41 ramp vibrato",
         {cell(49, 1, 0, XmEffect::extended, xmExtendedParameter(XmExtended::vibratoWaveform, 1)),
          fx(XmEffect::vibrato, 0x88)},
         4,
         periodDelta,
         {0, 0, 0, 0, 0, 0, -16, -32}},
    });
}

// Volumes run from 0 to 64, and a volume byte from 0x10 to 0x50 is the volume plus 0x10, so 0x30
// sets 32. Axy, Pxy and Hxy leave tick 0 of a row alone: A02 over two rows gives 32, 30, 28, then
// 28, 26, 24. The fine slides EAx and EBx act on tick 0 instead.
TEST(Effects, VolumeAndPanningEffects) {
    // R31 takes off 4 at each retrigger after tick 0, hence 64, 60, 56. T11 lasts one tick more
    // than each digit: two on, two off. The tremolo starts at sine position 0 on tick 1 and moves
    // 4 positions a tick: 97 x 8 / 64 is 12 and 180 x 8 / 64 is 22, rounded down. A key off
    // without an envelope cuts the volume to 0.
    runCases({
        {"C50 sets 64", {noteFx(XmEffect::setVolume, 0x50)}, 2, volume, {64, 64}},
        {"C20 sets 32", {noteFx(XmEffect::setVolume, 0x20)}, 2, volume, {32, 32}},
        {"A02 then A00 keeps sliding down",
         {noteFx(XmEffect::volumeSlide, 0x02, 0x30), fx(XmEffect::volumeSlide, 0)},
         3,
         volume,
         {32, 30, 28, 28, 26, 24}},
        {"A20 slides up to 64",
         {noteFx(XmEffect::volumeSlide, 0xF0, 0x40)},
         4,
         volume,
         {48, 63, 64, 64}},
        {"EA4, EA0, EB2, EB0 fine volume with memory",
         {noteFx(XmEffect::extended, xmExtendedParameter(XmExtended::fineVolumeUp, 4), 0x20),
          fx(XmEffect::extended, xmExtendedParameter(XmExtended::fineVolumeUp, 0)),
          fx(XmEffect::extended, xmExtendedParameter(XmExtended::fineVolumeDown, 2)),
          fx(XmEffect::extended, xmExtendedParameter(XmExtended::fineVolumeDown, 0))},
         1,
         volume,
         {20, 24, 22, 20}},
        {"8xx and E8y set the panning",
         {noteFx(XmEffect::setPanning, 0x40),
          fx(XmEffect::extended, xmExtendedParameter(XmExtended::setPanning, 15))},
         1,
         panning,
         {0x40, 0xF0}},
        {"P30 slides right, P02 left",
         {noteFx(XmEffect::panningSlide, 0x30), fx(XmEffect::panningSlide, 0x02)},
         3,
         panning,
         {128, 131, 134, 134, 132, 130}},
        {"G20 and H01 on the global volume",
         {noteFx(XmEffect::setGlobalVolume, 0x20), fx(XmEffect::globalVolumeSlide, 0x01)},
         3,
         globalVolume,
         {32, 32, 32, 32, 31, 30}},
        {"R31 at speed 6 restarts every tick, 4 steps quieter",
         {noteFx(XmEffect::multiRetrigger, 0x31, 0x50)},
         6,
         volume,
         {64, 60, 56, 52, 48, 44}},
        {"R31 triggers every later tick",
         {noteFx(XmEffect::multiRetrigger, 0x31, 0x50)},
         6,
         triggered,
         {1, 1, 1, 1, 1, 1}},
        {"E93 retriggers on tick 3",
         {noteFx(XmEffect::extended, xmExtendedParameter(XmExtended::retrigger, 3))},
         6,
         triggered,
         {1, 0, 0, 1, 0, 0}},
        {"T11 sounds two ticks and rests two",
         {noteFx(XmEffect::tremor, 0x11)},
         8,
         volumeDelta,
         {0, 0, -64, -64, 0, 0, -64, -64}},
        {"EC2 cuts on tick 2",
         {noteFx(XmEffect::extended, xmExtendedParameter(XmExtended::noteCut, 2))},
         4,
         volume,
         {64, 64, 0, 0}},
        {"EC0 does not cut",
         {noteFx(XmEffect::extended, xmExtendedParameter(XmExtended::noteCut, 0))},
         4,
         volume,
         {64, 64, 64, 64}},
        {"7xy tremolo swings the output volume",
         {noteFx(XmEffect::tremolo, 0x48, 0x30)},
         4,
         volumeDelta,
         {0, 0, 12, 22}},
        {"K02 keys off on tick 2",
         {noteFx(XmEffect::keyOff, 0x02)},
         4,
         mixVolume,
         {127, 127, 0, 0}},
        {"K00 keys off at once",
         {cell(49, 1), fx(XmEffect::keyOff, 0)},
         2,
         mixVolume,
         {127, 127, 0, 0}},
        {"K02 with an envelope fades from tick 2",
         {noteFx(XmEffect::keyOff, 0x02)},
         4,
         [](XmPlayingSong& s) { return s.track(0).fadeOutVolume; },
         {65536, 65536, 32768, 0},
         1,
         [](xm::Instrument& ins) {
             // The envelope stays level at 64, so the fall comes from the fadeout alone. Having an
             // envelope is also what turns the key off from a cut into a fade.
             ins.volume = xmEnvelope({{0, 64}, {100, 64}});
             // Doubled when read, this takes off 32768 a tick, so 65536 is down to 0 on the second
             // tick of the fade.
             ins.fadeout = 0x4000;
         }},
    });
}

// Note 61 is an octave above 49, so the frequency doubles from 8363 to 16726 on the delayed tick.
// ED0 is probed twice, since the frequency alone would not show a sample restarted at the old
// pitch.
TEST(Effects, NoteDelay) {
    runCases({
        {"ED2 holds the old note until tick 2",
         {cell(49, 1),
          cell(61, 1, 0, XmEffect::extended, xmExtendedParameter(XmExtended::noteDelay, 2))},
         3,
         frequency,
         {8363, 8363, 8363, 8363, 8363, 16726}},
        {"ED0 never sounds the note",
         {cell(49, 1),
          cell(61, 1, 0, XmEffect::extended, xmExtendedParameter(XmExtended::noteDelay, 0))},
         3,
         frequency,
         {8363, 8363, 8363, 8363, 8363, 8363}},
        {"ED0 never triggers",
         {cell(49, 1),
          cell(61, 1, 0, XmEffect::extended, xmExtendedParameter(XmExtended::noteDelay, 0))},
         3,
         triggered,
         {1, 0, 0, 0, 0, 0}},
    });
}

// Unlike Axy, the 0x6y and 0x7y slides work on tick 0 too: 64 is already 62 after the first tick,
// and the next row climbs from 58 to 61 to 64 and stays there. The panning slides also start on
// tick 0 and stop at the ends: 250 + 15 is held at 255.
TEST(Effects, VolumeColumn) {
    runCases({
        {"0x10..0x50 set the volume",
         {cell(49, 1, 0x10), volumeCell(0x50), volumeCell(0x33)},
         1,
         volume,
         {0, 64, 35}},
        {"0x6y and 0x7y slide on every tick",
         {cell(49, 1, xmVolumeByte(XmVolume::slideDown, 2)),
          volumeCell(xmVolumeByte(XmVolume::slideUp, 3))},
         3,
         volume,
         {62, 60, 58, 61, 64, 64}},
        {"0x8y and 0x9y slide on tick 0 only",
         {cell(49, 1, xmVolumeByte(XmVolume::fineDown, 4)),
          volumeCell(xmVolumeByte(XmVolume::fineUp, 2))},
         2,
         volume,
         {60, 60, 62, 62}},
        {"0xCy sets the panning",
         {cell(49, 1, xmVolumeByte(XmVolume::setPanning, 3))},
         1,
         panning,
         {48}},
        {"0xEF stops at 255",
         {noteFx(XmEffect::setPanning, 0xFA), volumeCell(xmVolumeByte(XmVolume::panningRight, 15))},
         3,
         panning,
         {250, 250, 250, 255, 255, 255}},
        {"0xDF stops at 0",
         {noteFx(XmEffect::setPanning, 0x05), volumeCell(xmVolumeByte(XmVolume::panningLeft, 15))},
         3,
         panning,
         {5, 5, 5, 0, 0, 0}},
        {"0xAy and 0xBy vibrate",
         {cell(49, 1, xmVolumeByte(XmVolume::vibratoSpeed, 8)),
          volumeCell(xmVolumeByte(XmVolume::vibrato, 8))},
         3,
         periodDelta,
         {0, 0, 0, 0, 0, -44}},
    });
}

TEST(Effects, Envelopes) {
    // Envelope points are pairs of tick and value. The numbers after them are point indices, in
    // the order sustain, loop start, loop end, with -1 for no sustain point.
    auto sustained = [](xm::Instrument& ins) {
        // Falls 8 a tick from 64 and holds at point 1, value 32. The tick with the key off still
        // gives 32, and the next ones 24, 16, 8 and 0.
        ins.volume = xmEnvelope({{0, 64}, {4, 32}, {8, 0}}, 1);
    };
    auto looped = [](xm::Instrument& ins) {
        // Ticks 0 and 4 both have the value 0 and count once per round, so the cycle is 4 ticks
        // long: 0, 32, 64, 32.
        ins.volume = xmEnvelope({{0, 0}, {2, 64}, {4, 0}}, -1, 0, 2);
    };
    auto loopedAndSustained = [](xm::Instrument& ins) {
        ins.volume = xmEnvelope({{0, 0}, {2, 64}, {4, 0}}, 1, 0, 2);
    };
    // The value 32 is the middle of a panning envelope. Halfway to 64 it is 48 and moves the
    // centre, 128, to 192; at 64 the result would be 256 and is held at 255.
    auto panned = [](xm::Instrument& ins) { ins.panning = xmEnvelope({{0, 32}, {2, 64}}); };
    // L03 enters the sustained envelope at tick 3, where it is 64 - 3 x 8 = 40, one tick short of
    // the sustain point. In the key-off volume cases the byte 0x20 sets 16, and the instrument
    // number beside the key off brings back the sample's 64.
    runCases({
        {"sustain holds until key off",
         {cell(49, 1), cell(0), cell(97)},
         4,
         volumeEnvelope,
         {64, 56, 48, 40, 32, 32, 32, 32, 32, 24, 16, 8, 0, 0},
         1,
         sustained},
        // A key off releases the note playing; an instrument number beside it restarts nothing.
        {"a key off with an instrument releases from where the envelope is",
         {cell(49, 1), cell(0), cell(97, 1)},
         4,
         volumeEnvelope,
         {64, 56, 48, 40, 32, 32, 32, 32, 32, 24, 16, 8, 0, 0},
         1,
         sustained},
        {"a key off with an instrument keeps a finished envelope silent",
         {cell(49, 1), cell(0), cell(97, 1)},
         4,
         volumeEnvelope,
         {64, 48, 32, 16, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         [](xm::Instrument& ins) {
             // With no sustain point the envelope reaches 0 at tick 4, before the key off at tick
             // 8. A restart would show as 64 among the last four values.
             ins.volume = xmEnvelope({{0, 64}, {4, 0}});
         }},
        {"a key off with an instrument takes the sample's volume",
         {cell(49, 1, 0x20), cell(97, 1)},
         2,
         volume,
         {16, 16, 64, 64},
         1,
         sustained},
        {"a key off with an instrument keeps the channel volume, ModPlug file",
         {cell(49, 1, 0x20), cell(97, 1)},
         2,
         volume,
         {16, 16, 16, 16},
         1,
         sustained,
         modplugFile},
        {"a loop repeats for ever",
         {cell(49, 1)},
         16,
         volumeEnvelope,
         {0, 32, 64, 32, 0, 32, 64, 32, 0, 32},
         1,
         looped},
        {"a sustain point inside the loop holds it",
         {cell(49, 1)},
         16,
         volumeEnvelope,
         {0, 32, 64, 64, 64, 64},
         1,
         loopedAndSustained},
        {"L40 beyond the last point ends the envelope",
         {cell(49, 1, 0, XmEffect::setEnvelopePosition, 0x40)},
         4,
         volumeEnvelope,
         {0, 0},
         1,
         sustained},
        {"L03 sets the envelope position",
         {cell(49, 1, 0, XmEffect::setEnvelopePosition, 3)},
         4,
         volumeEnvelope,
         {40, 32, 32, 32},
         1,
         sustained},
        {"the panning envelope swings a centred channel to the right",
         {cell(49, 1)},
         4,
         [](XmPlayingSong& s) { return s.mix(0).panning; },
         {128, 192, 255, 255},
         1,
         panned},
    });
}

TEST(Effects, SampleOffset) {
    XmPlayingSong inside(xmOneChannelSong({noteFx(XmEffect::sampleOffset, 2)}));
    inside.tick();
    // The parameter counts blocks of 256 frames: 2 x 256 = 512.
    EXPECT_EQ(inside.mix(0).position, 512u);
    EXPECT_NE(inside.mix(0).sample, nullptr);

    // 1024 frames lie beyond the sample's 1000: the channel stops on that row.
    XmPlayingSong beyond(xmOneChannelSong({cell(49, 1), noteFx(XmEffect::sampleOffset, 4)}, 1));
    // At speed 1 each tick is a row: the first starts the sample normally, so the null after the
    // second comes from the offset.
    beyond.tick();
    EXPECT_NE(beyond.mix(0).sample, nullptr);
    beyond.tick();
    EXPECT_EQ(beyond.mix(0).sample, nullptr);
}

// Songs in either frequency mode, for the modulators that take one.
std::unique_ptr<Song> modeSong(bool linear) {
    // The mode flag is the one thing set here, so this song suits functions that need nothing else
    // from it.
    auto song = std::make_unique<Song>();
    song->flags = linear ? songLinearFrequencies : 0;
    return song;
}

TEST(Effects, VibratoWaveforms) {
    struct WaveformCase {
        uint8_t waveform;
        int8_t position;
        uint8_t depth;
        int32_t delta;
        bool linear = true;
    };
    // The expected deltas fit 4 x (wave x depth / 128), with the inner division rounded down. Sine
    // at position 8 is 180, so depth 8 gives 11 and a delta of 44. The ramp is 64 at position 8
    // and 63 at -8, which gives 16 one way and 12 the other. Control 4 has the same shape as 0.
    for (WaveformCase c :
         {WaveformCase{0, 8, 8, -44}, WaveformCase{0, -8, 8, 44}, WaveformCase{0, 0, 15, 0},
          WaveformCase{1, 8, 8, -16}, WaveformCase{1, -8, 8, 12}, WaveformCase{1, -32, 4, 28},
          WaveformCase{2, 0, 8, -60}, WaveformCase{3, -1, 8, 60}, WaveformCase{4, 8, 8, -44},
          // The sine peaks at 255, not 256: 8 x depth - 4 deep.
          WaveformCase{0, 16, 15, -116}, WaveformCase{0, -16, 15, 116}, WaveformCase{0, 16, 1, -4},
          // The first half lowers the pitch in Amiga mode too: there a larger period.
          WaveformCase{0, 8, 8, 44, false}, WaveformCase{0, -8, 8, -44, false},
          WaveformCase{1, 8, 8, 16, false}}) {
        auto song = modeSong(c.linear);
        TrackChannel t;
        t.vibrato.control = c.waveform;
        t.vibrato.position = c.position;
        t.vibrato.depth = c.depth;
        stepVibrato(song.get(), &t);
        EXPECT_EQ(t.periodDelta, c.delta)
            << int(c.waveform) << " at " << int(c.position) << (c.linear ? "" : ", Amiga");
        EXPECT_TRUE(t.flags & trackFrequency);
    }
    TrackChannel t;
    // Positions run from -32 to 31: 30 + 4 is 34, which wraps to 34 - 64 = -30.
    t.vibrato.position = 30;
    t.vibrato.speed = 4;
    advanceVibrato(&t);
    EXPECT_EQ(t.vibrato.position, -30);
}

TEST(Effects, AutoVibrato) {
    struct AutoCase {
        uint8_t type, depth, sweep, rate;
        int32_t position, sweepCount;
        int32_t delta, nextPosition, nextSweepCount;
        bool linear = true;
    };
    // With a sweep the depth grows with the count: 16 x 1 / 4 is 4, and the count moves on to 2.
    // At count 4 the full 16 is reached and the count stays. A sweep of 0 gives the whole depth
    // from the start. The position wraps at 256, so 100 + 200 becomes 44.
    for (AutoCase c :
         {AutoCase{1, 16, 0, 8, 0, 0, 16, 8, 0}, AutoCase{1, 16, 0, 8, 128, 0, -16, 136, 0},
          AutoCase{2, 16, 0, 0, 64, 0, -8, 64, 0}, AutoCase{3, 16, 0, 0, 64, 0, 8, 64, 0},
          // The sine peaks at 64 and -64: the whole depth, both ways.
          AutoCase{0, 16, 0, 0, 64, 0, 16, 64, 0}, AutoCase{0, 64, 0, 0, 64, 0, 64, 64, 0},
          AutoCase{0, 64, 0, 0, 192, 0, -64, 192, 0}, AutoCase{1, 16, 4, 200, 0, 1, 4, 200, 2},
          AutoCase{1, 16, 4, 200, 100, 4, 16, 44, 4}, AutoCase{7, 16, 0, 0, 0, 0, 0, 0, 0},
          // The first half raises the pitch in Amiga mode too: there a smaller period.
          AutoCase{1, 16, 0, 8, 0, 0, -16, 8, 0, false},
          AutoCase{0, 64, 0, 0, 192, 0, 64, 192, 0, false}}) {
        auto song = modeSong(c.linear);
        Instrument ins;
        ins.vibratoType = c.type;
        ins.vibratoDepth = c.depth;
        ins.vibratoSweep = c.sweep;
        ins.vibratoRate = c.rate;
        TrackChannel t;
        t.autoVibrato.position = c.position;
        t.autoVibrato.sweep = c.sweepCount;
        stepAutoVibrato(song.get(), &t, &ins);
        EXPECT_EQ(t.periodDelta, c.delta)
            << int(c.type) << " at " << c.position << (c.linear ? "" : ", Amiga");
        EXPECT_EQ(t.autoVibrato.position, c.nextPosition) << int(c.type);
        EXPECT_EQ(t.autoVibrato.sweep, c.nextSweepCount) << int(c.type);
        EXPECT_TRUE(t.flags & trackFrequency);
    }
}

// A held note's sine auto-vibrato swings the pitch by the instrument's depth above and below
// it, and each tick of the lowering half mirrors a tick of the raising half.
TEST(Effects, AutoVibratoSineSwingsByItsDepthBothWays) {
    struct SwingCase {
        int32_t depth;
        bool linear;
    };
    for (SwingCase c :
         {SwingCase{15, true}, SwingCase{7, true}, SwingCase{15, false}, SwingCase{6, false}}) {
        // The first row lasts 31 ticks, and the empty cell after it lets the same note run on for
        // the 32nd.
        xm::Song plan = xmOneChannelSong({cell(49, 1), cell(0)}, 31, c.linear);
        plan.instruments[0].vibratoDepth = uint8_t(c.depth);
        plan.instruments[0].vibratoRate = 8; // a cycle in 32 ticks
        XmPlayingSong playing(plan);
        ASSERT_TRUE(playing.loaded);
        std::vector<int32_t> deltas;
        for (int i = 0; i < 32; ++i) {
            playing.tick();
            deltas.push_back(playing.track(0).periodDelta);
        }
        const char* mode = c.linear ? "linear" : "Amiga";
        EXPECT_EQ(*std::max_element(deltas.begin(), deltas.end()), c.depth) << mode;
        EXPECT_EQ(*std::min_element(deltas.begin(), deltas.end()), -c.depth) << mode;
        // Sixteen ticks are half a cycle. The match has to be exact, so both halves must round
        // towards 0; rounding down would make some values of one half a unit deeper than their
        // mirror.
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(deltas[i + 16], -deltas[i])
                << mode << ", depth " << c.depth << ", tick " << i;
        }
    }
}

} // namespace

namespace {

// Points whose ticks go backwards (a corrupt file) must not send the envelope off its range.
TEST(Effects, EnvelopeWithPointsOutOfOrderStaysInRange) {
    xm::Song plan = xmOneChannelSong({cell(49, 1)}, 31);
    // The second segment runs from tick 10 back to 5 and the third has no length, so neither has a
    // positive number of ticks to spread its change over.
    plan.instruments[0].volume = xmEnvelope({{0, 64}, {10, 32}, {5, 0}, {5, 64}});
    XmPlayingSong playing(plan);
    for (int i = 0; i < 400; ++i) {
        playing.tick();
        ASSERT_GE(playing.track(0).volumeEnvelope.output, 0) << i;
        ASSERT_LE(playing.track(0).volumeEnvelope.output, 64) << i;
    }
    // Staying in range is not enough: the envelope also has to reach its end despite the order of
    // its points.
    EXPECT_TRUE(playing.track(0).volumeEnvelope.done);
}

} // namespace
