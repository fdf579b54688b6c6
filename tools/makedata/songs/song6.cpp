// Song 6, short and bright: G major, 144 beats a minute, 8-bit chip voices on the Amiga
// frequency table; nine bars outlast the 13.5 s segment. A kick on every beat: the cradle knocks
// on every other one.
#include "compose.h"
#include "songs.h"

namespace songs {

using namespace compose;

namespace {

// The order is the channel order in the song: the pan list in spread at the end is read by these
// positions, so a channel moved here must move there too.
enum Ch { kick, snare, hats, bassCh, melody, chords, pluckCh, bell, echoCh };

} // namespace

// Builds two patterns, one for each half, writing drums, bass and chords bar by bar and then the
// tune and bell over the whole pattern. Later writes land on cells that earlier ones filled, so
// the order of the calls matters.
Piece song6(const segments::Segment6Cues& cues) {
    Build b;
    const segments::Tempo tempo = cues.stage.tempo;
    b.song.name = "marbloz bright";
    b.song.channels = 10; // the last one left empty: the format wants an even count
    b.song.linear = false;
    b.song.bpm = tempo.bpm;
    b.song.speed = tempo.speed;
    // A fixed start state keeps the varied volumes the same from run to run.
    b.hand.rng.state = 0x6F6Fu;
    b.hand.cutTick = 5;
    Hand& h = b.hand;
    const int kit = b.add(bank::kit());
    const int bassIns = b.add(bank::chip(0.25));
    const int leadIns = b.add(bank::chip(0.5));
    const int pluckIns = b.add(bank::pluck(0x77u));
    const int bellIns = b.add(bank::bells());
    // Instrument numbers count from 1, the list from 0. The chords play this instrument too, so
    // they get the same vibrato.
    b.song.instruments[static_cast<size_t>(leadIns - 1)].vibratoDepth = 4;
    b.song.instruments[static_cast<size_t>(leadIns - 1)].vibratoRate = 16;
    b.song.instruments[static_cast<size_t>(leadIns - 1)].vibratoSweep = 20;

    const Scale s = major(note("G-4"));
    const int prog[4] = {0, 4, 5, 3}; // G D Em C
    // The notes join end to end, from row 0 to 28 + 4 = 32, so one statement fills two bars.
    const Motif tune = {{0, 4, 2, 44},  {2, 5, 2, 40},  {4, 7, 4, 46},  {8, 6, 2, 40},
                        {10, 4, 2, 42}, {12, 2, 4, 44}, {16, 3, 2, 42}, {18, 4, 2, 40},
                        {20, 5, 6, 46}, {26, 4, 2, 40}, {28, 2, 4, 42}};

    // 64 + 80 rows make 36 beats of four rows: 15 s at 144 beats a minute.
    for (int half = 0; half < 2; ++half) {
        // The second half has a bar more, back on the tonic, so the song never turns back
        // within the segment.
        const int bars = half == 0 ? 4 : 5;
        xm::Pattern& p = b.at(b.pattern(bars * 16));
        for (int bar = 0; bar < bars; ++bar) {
            const int d = prog[bar % 4];
            const int row = bar * 16;
            drums(p, kick, row, "x...x...x...x..o", bank::kickKey, kit, 60, h);
            drums(p, snare, row, "....x.......x...", bank::snareKey, kit, 46, h);
            // The kick sounds on the same row, so the delayed snare trails it by one tick, or by
            // three in the fourth bar.
            effect(p, row + 12, snare, music::XmEffect::extended,
                   music::xmExtendedParameter(music::XmExtended::noteDelay,
                                              bar == 3 ? 3 : 1)); // a flam
            drums(p, hats, row, "oxoxoxoxoxoxoxxr", bank::hatKey, kit, 30, h);
            bassBar(p, bassCh, row, "r.o.r.o.r.o.r.of", degree(s, d) - 24, bassIns, 40, 6, h);
            // Only E minor needs the minor third: 0x37 adds 3 and 7 semitones, 0x47 adds 4 and 7.
            const bool minorChord = d == 5;
            for (int r = 0; r < 16; ++r) {
                if (r % 8 == 0)
                    put(p, row + r, chords, degree(s, d), leadIns, vSet(22),
                        music::XmEffect::arpeggio, minorChord ? 0x37 : 0x47);
                else
                    effect(p, row + r, chords, music::XmEffect::arpeggio, minorChord ? 0x37 : 0x47);
            }
            // A cell has one effect, so the cut takes the arpeggio's place here and has to follow
            // the loop above.
            effect(p, row + 7, chords, music::XmEffect::extended,
                   music::xmExtendedParameter(music::XmExtended::noteCut, 4));
            effect(p, row + 15, chords, music::XmEffect::extended,
                   music::xmExtendedParameter(music::XmExtended::noteCut, 4));
            // Three chord notes run over eight plucks: 0 1 2 0 1 2 0 1, starting afresh each bar.
            for (int r = 0; r < 16; r += 2)
                put(p, row + r, pluckCh, chord(s, d, 3)[static_cast<size_t>((r / 2) % 3)] + 12,
                    pluckIns, vSet(h.vary(r % 4 == 0 ? 30 : 22, 3)));
        }
        play(p, melody, 0, half == 0 ? tune : transpose(tune, 2), s, leadIns, 1, h);
        // The two statements cover rows 0 to 63; the ninth bar has no tune.
        play(p, melody, 32, half == 0 ? transpose(tune, -3) : transpose(tune, 4), s, leadIns, 0, h);
        effect(p, 4, melody, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::vibratoWaveform,
                                          2)); // square vibrato, chiptune style
        // The waveform took row 4's effect, so the vibrato starts a row later. The zero on row 6
        // carries on with speed 6 and depth 3.
        effect(p, 5, melody, music::XmEffect::vibrato, 0x63);
        effect(p, 6, melody, music::XmEffect::vibrato, 0x00);
        effect(p, 20, melody, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::vibratoWaveform, 0));
        effect(p, 21, melody, music::XmEffect::vibrato, 0x44);
        // Up 3, then down 3 on the next row: the held note is back at its pitch.
        effect(p, 22, melody, music::XmEffect::extraFinePortamento,
               music::xmExtraFineParameter(music::XmExtraFine::up, 3));
        effect(p, 23, melody, music::XmEffect::extraFinePortamento,
               music::xmExtraFineParameter(music::XmExtraFine::down, 3));
        effect(p, 36, melody, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::finePortamentoUp, 2));
        effect(p, 52, melody, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::finePortamentoDown, 2));
        // The bell steps from 34 to 30 to 26; the second one goes from 30 to 36, then 40, then 32.
        put(p, 0, bell, degree(s, 14), bellIns, vSet(34));
        volume(p, 2, bell, vFineDown(4));
        volume(p, 4, bell, vFineDown(4));
        put(p, 32, bell, degree(s, 11), bellIns, vSet(30));
        volume(p, 34, bell, vFineUp(6));
        effect(p, 40, bell, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::fineVolumeUp, 4));
        effect(p, 44, bell, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::fineVolumeDown, 8));
        if (half == 1) {
            // Replaces the hat that drums wrote on this row, so it comes after the bars.
            put(p, 0, hats, bank::crashKey, kit, vSet(40));
            for (int r = 56; r < 64; ++r)
                effect(p, r, pluckCh, music::XmEffect::panningSlide, r < 60 ? 0x40 : 0x04);
        }
    }
    b.song.restart = 0;

    Piece piece = pieceFor(cues.stage);
    // One cue, at the start.
    piece.cues = {cueAt(b.song, tempo, 0)};
    // Drums keep the kit's places; the bass sits in the middle, the parts around it.
    echo(b.song, melody, echoCh, 3, 45); // a dotted eighth later, on the other side
    spread(b.song, {-1, -1, -1, 128, 172, 52, 212, 72, 56});
    balance(b.song, 1.41);
    // Moving empties the builder's song, so the cue, echo, panning and balance all come first.
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
