// Placing a song's parts in the stereo image: each channel's samples take the channel's place,
// an instrument two channels want apart is copied, and a delay copies notes, not the song's flow.
#include "compose.h"

#include <gtest/gtest.h>

namespace {

using compose::vSet;
using music::XmEffect;

xm::Instrument tone(uint8_t volume, uint8_t panning) {
    xm::Instrument ins;
    ins.samples.resize(1);
    ins.samples[0].frames = {0, 1000, 0, -1000};
    ins.samples[0].volume = volume;
    ins.samples[0].panning = panning;
    return ins;
}

xm::Song twoChannelsOneInstrument() {
    xm::Song song;
    song.channels = 4;
    song.instruments = {tone(64, 128), tone(40, 150)};
    song.patterns = {xm::makePattern(8, 4)};
    song.orders = {0};
    compose::put(song.patterns[0], 0, 0, 49, 1);
    compose::put(song.patterns[0], 2, 1, 52, 1);
    compose::put(song.patterns[0], 4, 2, 55, 2);
    compose::put(song.patterns[0], 6, 0, 50, 1);
    return song;
}

TEST(Stereo, SpreadPlacesEachChannelAndCopiesSharedInstruments) {
    struct Case {
        std::vector<int> pans;
        size_t instruments;      // after spreading
        std::vector<int> placed; // panning heard on channels 0, 1, 2
    };
    const Case cases[] = {
        {{40, 200, 90}, 3, {40, 200, 90}},    // instrument 1 copied for channel 1
        {{40, 40, -1}, 2, {40, 40, 150}},     // one place for both: no copy; -1 keeps the sample's
        {{-1, 216, 128}, 3, {128, 216, 128}}, // the copy starts from the instrument as it was
        {{}, 2, {128, 128, 150}},             // no places: nothing changes
    };
    for (const Case& c : cases) {
        xm::Song song = twoChannelsOneInstrument();
        compose::spread(song, c.pans);
        EXPECT_EQ(song.instruments.size(), c.instruments);
        const xm::Pattern& p = song.patterns[0];
        const int rows[3] = {0, 2, 4};
        for (int ch = 0; ch < 3; ++ch) {
            const xm::Cell& cell = xm::at(p, rows[ch], ch);
            const xm::Sample& s = song.instruments[cell.instrument - 1u].samples[0];
            EXPECT_EQ(s.panning, c.placed[static_cast<size_t>(ch)]) << "channel " << ch;
        }
        // A channel keeps playing the same instrument for its later notes.
        EXPECT_EQ(xm::at(p, 6, 0).instrument, xm::at(p, 0, 0).instrument);
    }
}

TEST(Stereo, EchoCopiesNotesLaterAndQuieterButNotTheFlow) {
    xm::Song song = twoChannelsOneInstrument();
    xm::Pattern& p = song.patterns[0];
    compose::volume(p, 1, 0, vSet(50));
    compose::effect(p, 1, 0, XmEffect::vibrato, 0x34);
    compose::effect(p, 0, 0, XmEffect::patternBreak, 0);
    compose::put(p, 4, 0, 51, 1, 0, XmEffect::setVolume, 60);
    compose::effect(p, 5, 0, XmEffect::setGlobalVolume, 0x20);
    compose::echo(song, 0, 3, 2, 50);
    struct Row {
        int row, note;
        uint8_t volume, effect, param;
    };
    const Row expected[] = {
        {0, 0, 0, 0, 0},
        {2, 49, vSet(32), 0, 0}, // the sample's volume, halved; the break is not copied
        {3, 0, vSet(25), static_cast<uint8_t>(XmEffect::vibrato), 0x34},
        {6, 51, vSet(32), static_cast<uint8_t>(XmEffect::setVolume), 30}, // Cxx halved too
        {7, 0, 0, 0, 0}, // the global volume stays with the song
    };
    for (const Row& r : expected) {
        const xm::Cell& c = xm::at(p, r.row, 3);
        EXPECT_EQ(c.note, r.note) << "row " << r.row;
        EXPECT_EQ(c.volume, r.volume) << "row " << r.row;
        EXPECT_EQ(c.effect, r.effect) << "row " << r.row;
        EXPECT_EQ(c.param, r.param) << "row " << r.row;
    }
}

} // namespace
