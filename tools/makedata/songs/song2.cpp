// Song 2, the credits: B-flat major at 80 beats a minute, one bar every 3 s. A 2 s intro at a
// slower speed puts every bar start on a credits window (2, 5, 8 ... 17 s); the hit at 20 s
// opens the last bars.
#include "compose.h"
#include "songs.h"

#include <array>

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, strings, pluck = 7, bell, fx };

void beat(xm::Pattern& p, int row, Hand& h, int kit) {
    drums(p, kick, row, "x.....x...x.....", bank::kickKey, kit, 42, h);
    drums(p, snare, row, "....x.......x..o", bank::snareKey, kit, 46, h);
    drums(p, hats, row, "x.o.x.o.x.o.x.oo", bank::hatKey, kit, 28, h);
    for (int r = 2; r < 16; r += 4) // laid-back offbeats
        effect(p, row + r, hats, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::noteDelay, 2));
}

// Everything the sections of the song share.
struct Credits {
    Build b;
    int kit = 0, bassIns = 0, strIns = 0, pluckIns = 0, bellIns = 0, leadIns = 0, boomIns = 0;
    Scale s = major(note("A#3"));
    Voicing v;
    Motif tune = {{0, 4, 4, 46}, {4, 2, 2, 40}, {6, 1, 2, 40}, {8, 0, 6, 44}, {14, 1, 2, 38}};
    std::array<int, 4> prog = {0, 5, 3, 4}; // Bb Gm Eb F
    segments::Tempo tempo;
    int introRows = 0;
};

// Plucked broken chords, eighth notes over `rows` rows.
void arp(Credits& o, xm::Pattern& p, int row, int rows, int d) {
    const std::vector<int> c = chord(o.s, d, 3);
    const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int r = 0; r < rows; r += 2)
        put(p, row + r, pluck, c[static_cast<size_t>(order[(r / 2) % 8])] + 12, o.pluckIns,
            vSet(o.b.hand.vary(r % 4 == 0 ? 26 : 20, 4)));
    // The plucks answer each other from left and right.
    effect(p, row, pluck, music::XmEffect::setPanning, 0x50);
    effect(p, row + 4, pluck, music::XmEffect::setPanning, 0xB0);
}

// Intro, at the intro's speed: exactly the time before the first window.
void intro(Credits& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(o.introRows));
    // The strings' first chord sets their level for the song (the next chords glide): they
    // carry the credits, over a softer kick and bass.
    padChord(p, strings, 0, o.v, chord(o.s, 0), o.strIns, 48);
    for (int r = 0; r < 8; ++r)
        put(p, r, pluck, chord(o.s, 0, 3)[static_cast<size_t>(r % 3)] + 12 * (r / 3), o.pluckIns,
            vSet(18 + r * 3));
    put(p, 7, snare, bank::snareKey, o.kit, vSet(24), music::XmEffect::extended,
        music::xmExtendedParameter(music::XmExtended::noteDelay, 4));
}

// Windows at 2 and 5 s.
void firstWindows(Credits& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(32));
    effect(p, 0, fx, music::XmEffect::speedTempo, static_cast<uint8_t>(o.tempo.speed));
    for (int bar = 0; bar < 2; ++bar) {
        beat(p, bar * 16, o.b.hand, o.kit);
        put(p, bar * 16, fx, bank::openKey, o.kit, vSet(20));
        for (int half = 0; half < 2; ++half) {
            const int d = o.prog[bar * 2 + half];
            const int row = bar * 16 + half * 8;
            padChord(p, strings, row, o.v, chord(o.s, d), o.strIns, 34);
            arp(o, p, row, 8, d);
            bassBar(p, bassCh, row, "r.....f.", degree(o.s, d) - 24, o.bassIns, 34, 6, o.b.hand);
        }
    }
    play(p, bell, 0, o.tune, o.s, o.bellIns, 1, o.b.hand, false);
    play(p, bell, 16, louder(transpose(o.tune, 2), -14), o.s, o.bellIns, 1, o.b.hand,
         false); // softer: it rings over the second window's downbeat
}

// Windows at 8 and 11 s: a one-bar turnaround played twice (pattern loop).
void turnaround(Credits& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(16));
    effect(p, 0, fx, music::XmEffect::extended,
           music::xmExtendedParameter(music::XmExtended::patternLoop, 0));
    put(p, 0, bell, degree(o.s, 7 + 4), o.bellIns, vSet(44));
    beat(p, 0, o.b.hand, o.kit);
    for (int half = 0; half < 2; ++half) {
        const int d = half == 0 ? 3 : 4;
        padChord(p, strings, half * 8, o.v, chord(o.s, d), o.strIns, 36);
        arp(o, p, half * 8, 8, d);
        bassBar(p, bassCh, half * 8, "r..r..o.", degree(o.s, d) - 24, o.bassIns, 36, 6, o.b.hand);
    }
    put(p, 8, bell, degree(o.s, 7 + 3), o.bellIns, vSet(36), music::XmEffect::arpeggio, 0);
    volume(p, 10, bell, vPanRight(3));
    effect(p, 15, fx, music::XmEffect::extended,
           music::xmExtendedParameter(music::XmExtended::patternLoop, 1));
    effect(p, 15, bell, music::XmEffect::extended,
           music::xmExtendedParameter(music::XmExtended::noteCut,
                                      5)); // the bell makes way for the next note
}

// Windows at 14 and 17 s: the tune on the lead, then a fill into the hit.
void leadWindows(Credits& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(32));
    for (int bar = 0; bar < 2; ++bar) {
        beat(p, bar * 16, o.b.hand, o.kit);
        for (int half = 0; half < 2; ++half) {
            const int d = o.prog[bar * 2 + half];
            padChord(p, strings, bar * 16 + half * 8, o.v, chord(o.s, d), o.strIns, 38);
            arp(o, p, bar * 16 + half * 8, 8, d);
            bassBar(p, bassCh, bar * 16 + half * 8, "r..r.f.o", degree(o.s, d) - 24, o.bassIns, 36,
                    6, o.b.hand);
        }
    }
    put(p, 0, fx, bank::openKey, o.kit, vSet(20));
    put(p, 16, fx, bank::openKey, o.kit, vSet(20));
    play(p, bell, 0, o.tune, o.s, o.leadIns, 1, o.b.hand);
    play(p, bell, 16, transpose(o.tune, 4), o.s, o.leadIns, 1, o.b.hand);
    effect(p, 8, bell, music::XmEffect::vibratoVolumeSlide, 0x01);
    effect(p, 24, bell, music::XmEffect::vibrato, 0x35);
    for (int r = 24; r < 30; ++r) // fill: the snare rolls and rises
        put(p, r, snare, bank::snareKey + (r - 24) / 2, o.kit, vSet(22 + (r - 24) * 3));
    effect(p, 28, snare, music::XmEffect::multiRetrigger, 0x92);
    // Then the drums, plucks and bell stop for the last two rows: the hit, with the closing
    // card, lands on the strings alone.
    for (int ch : {kick, snare, hats, pluck, bell, fx})
        effect(p, 30, ch, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::noteCut, 1));
}

// The hit at 20 s, then the tune's last phrase resolving home.
void hit(Credits& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(32));
    // Out of the break, the boom and the crash carry the hit.
    put(p, 0, fx, note("A#2"), o.boomIns, vSet(34));
    put(p, 0, hats, bank::crashKey, o.kit, vSet(34));
    put(p, 0, kick, bank::kickKey, o.kit, vSet(40));
    put(p, 0, bell, degree(o.s, 7), o.bellIns, vSet(20));
    for (int half = 0; half < 4; ++half) {
        const int d = half < 2 ? o.prog[half] : (half == 2 ? 3 : 4);
        padChord(p, strings, half * 8, o.v, chord(o.s, d), o.strIns, 40);
        arp(o, p, half * 8, 8, d);
        bassBar(p, bassCh, half * 8, "r.......", degree(o.s, d) - 24, o.bassIns, 38, 6, o.b.hand);
    }
    beat(p, 16, o.b.hand, o.kit);
    play(p, bell, 16, stretch(transpose(o.tune, -2), 1), o.s, o.bellIns, 1, o.b.hand, false);
    effect(p, 31, fx, music::XmEffect::positionJump, 1);
}

} // namespace

Piece song2(const segments::Segment2Cues& cues) {
    Credits o;
    Build& b = o.b;
    o.tempo = cues.stage.tempo;
    const segments::Tempo introTempo = segments::segment2IntroTempo(cues);
    const auto& w = cues.moments.creditWindows;
    o.introRows = segments::segment2IntroRows(cues);
    b.song.name = "marbloz credits";
    b.song.channels = 10;
    b.song.bpm = o.tempo.bpm;
    b.song.speed = introTempo.speed;
    b.hand.rng.state = 0x2B2Bu;
    b.hand.cutTick = 5;
    o.kit = b.add(bank::kit());
    o.bassIns = b.add(bank::bass(5));
    o.strIns = b.add(bank::strings());
    o.pluckIns = b.add(bank::pluck(0xAB12u));
    o.bellIns = b.add(bank::bells());
    o.leadIns = b.add(bank::lead(0.3, 0.2, 6));
    o.boomIns = b.add(bank::boom());

    intro(o);
    firstWindows(o);
    turnaround(o);
    leadWindows(o);
    hit(o);
    b.song.restart = 1;

    Piece piece = pieceFor(cues.stage);
    // After the intro every row runs at the sheet's tempo.
    const double introEnd = segments::secondsAtRow(o.introRows, introTempo);
    for (float moment : w)
        piece.cues.push_back(cueAt(b.song, o.tempo, moment, 1, introEnd));
    piece.cues.push_back(cueAt(b.song, o.tempo, cues.moments.transition, 1, introEnd));
    // Drums keep the kit's places; the bass sits in the middle, the parts around it.
    spread(b.song, {-1, -1, -1, 128, 60, 196, 128, 84, 176, 128});
    balance(b.song, 1.01);
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
