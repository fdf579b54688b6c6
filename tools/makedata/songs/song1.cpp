// Song 1, the opening: D minor, 150 beats a minute in half time (rows of 0.1 s, bars of 1.6 s).
// Ambient intro with accents at 2, 3 and 8 s, a build, the full groove from 19.2 s, and a rise
// into the hit at 40 s.
#include "compose.h"
#include "songs.h"

#include <array>

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, pad, lead = 7, bell, fx };

void groove(xm::Pattern& p, int row, Hand& h, int kitIns, bool full) {
    drums(p, kick, row, full ? "x.....x...x....." : "x.........x.....", bank::kickKey, kitIns, 56,
          h);
    if (full) {
        drums(p, snare, row, "....x.......x...", bank::snareKey, kitIns, 44, h);
        drums(p, hats, row, "x.o.x.oox.o.x.o.", bank::hatKey, kitIns, 24, h);
        put(p, row + 14, hats, bank::openKey, kitIns, vSet(h.vary(18, 3)));
    }
}

// Everything the sections of the song share.
struct Opening {
    Build b;
    int kit = 0, bassIns = 0, padIns = 0, leadIns = 0, bellIns = 0, airIns = 0, boomIns = 0;
    Scale s = minor(note("D-4"));
    std::array<int, 4> prog = {0, 5, 2, 6}; // Dm Bb F C
    Voicing v;
    // The lead's motif: a falling answer to the rising bells, sung out over the band.
    Motif hook = {{0, 4, 6, 54},  {6, 3, 2, 48},  {8, 2, 4, 50}, {12, 0, 4, 46},
                  {16, 2, 6, 52}, {22, 3, 2, 46}, {24, 4, 8, 54}};
    Motif bells = {{0, 0, 4, 40}, {4, 2, 4, 36}, {8, 4, 4, 38}, {12, 7, 4, 42}};
    int changeOrder = 0;
    segments::Tempo tempo;
    segments::Segment1Cues::Moments moments{};
    // Where the song plays a moment of the segment.
    Cue at(float seconds) const { return cueAt(b.song, tempo, seconds); }
};

void chords(Opening& o, xm::Pattern& p, int vol) {
    for (int bar = 0; bar < 4; ++bar)
        padChord(p, pad, bar * 16, o.v, chord(o.s, o.prog[static_cast<size_t>(bar)] - 7), o.padIns,
                 vol);
}

void bassLine(Opening& o, xm::Pattern& p, const std::string& rhythm, int from) {
    for (int bar = from; bar < 4; ++bar)
        bassBar(p, bassCh, bar * 16, rhythm, degree(o.s, o.prog[static_cast<size_t>(bar)]) - 24,
                o.bassIns, 46, 5, o.b.hand);
}

// Intro: the pad and the air fade in; bell accents as the first two title bands slide in.
void intro(Opening& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    put(p, 0, fx, degree(o.s, 0), o.airIns, vSet(34), music::XmEffect::setGlobalVolume, 0x10);
    for (int r = 1; r <= 12; ++r)
        effect(p, r, fx, music::XmEffect::globalVolumeSlide, 0x10);
    chords(o, p, 27);
    for (int band = 0; band < 2; ++band) {
        const int r = o.at(o.moments.bandStarts[static_cast<size_t>(band)]).row;
        put(p, r, kick, bank::kickKey - 5, o.kit, vSet(56));
        put(p, r, hats, bank::crashKey, o.kit, vSet(band == 0 ? 34 : 40));
        put(p, r, bell, degree(o.s, band == 0 ? 9 : 11), o.bellIns, vSet(54));
    }
    play(p, bell, 40, louder(o.bells, 8), o.s, o.bellIns, 1, o.b.hand, false);
    volume(p, 44, bell, vPanLeft(3));
    volume(p, 52, bell, vPanRight(4));
}

// The scene wakes with the third title band: crash, kick and bass come in.
void wakeUp(Opening& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    chords(o, p, 32);
    put(p, o.at(o.moments.bandStarts[2]).row, hats, bank::crashKey, o.kit, vSet(44));
    for (int bar = 1; bar < 4; ++bar)
        groove(p, bar * 16, o.b.hand, o.kit, false);
    bassLine(o, p, "r.......r.....f.", 1);
    play(p, bell, 32, o.bells, o.s, o.bellIns, 1, o.b.hand, false);
    play(p, bell, 48, transpose(o.bells, 2), o.s, o.bellIns, 1, o.b.hand, false);
}

// Build: hats and snare, a retriggered snare roll into the change.
void build(Opening& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    chords(o, p, 34);
    for (int bar = 0; bar < 4; ++bar) {
        drums(p, kick, bar * 16, "x.....x...x.....", bank::kickKey, o.kit, 60, o.b.hand);
        drums(p, hats, bar * 16, "x.o.x.o.x.o.x.o.", bank::hatKey, o.kit, 26, o.b.hand);
    }
    drums(p, snare, 0, "........x...............x.......................", bank::snareKey, o.kit,
          44, o.b.hand);
    const int rolls[4][2] = {{48, 0x04}, {52, 0x03}, {56, 0x02}, {60, 0x01}};
    for (const auto& r : rolls)
        put(p, r[0], snare, bank::snareKey, o.kit, vSet(26 + (r[0] - 48) * 2),
            music::XmEffect::multiRetrigger, static_cast<uint8_t>(r[1]));
    bassLine(o, p, "r..r..r.r..f.o..", 0);
    play(p, bell, 0, o.bells, o.s, o.bellIns, 1, o.b.hand, false);
    play(p, bell, 32, transpose(o.bells, -1), o.s, o.bellIns, 1, o.b.hand, false);
    for (int r = 48; r < 64; r += 8) // the pad's low voice swells, gently: it sits under the kick
        effect(p, r, pad, music::XmEffect::volumeSlide, 0x10);
}

// The scene change: full groove, the lead enters with its motif.
void theChange(Opening& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    put(p, 0, fx, bank::crashKey, o.kit, vSet(36)); // under the lead's first note
    chords(o, p, 34);
    for (int bar = 0; bar < 4; ++bar)
        groove(p, bar * 16, o.b.hand, o.kit, true);
    bassLine(o, p, "r..r..r.r..r.f.o", 0);
    play(p, lead, 0, o.hook, o.s, o.leadIns, 0, o.b.hand);
    play(p, lead, 32, transpose(o.hook, 2), o.s, o.leadIns, 0, o.b.hand);
    effect(p, 24, lead, music::XmEffect::vibrato, 0x44);
    effect(p, 56, lead, music::XmEffect::vibrato, 0x46);
}

// Second main: the motif answered higher, reached by tone portamento; bells arpeggiate.
void secondMain(Opening& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    chords(o, p, 34);
    for (int bar = 0; bar < 4; ++bar)
        groove(p, bar * 16, o.b.hand, o.kit, true);
    bassLine(o, p, "r..r..r.r..r.f.o", 0);
    // This note lands in phase with the kick and the lead's phrase: at full strength it alone
    // would set the song's peak.
    volume(p, 22, bassCh, vSet(36));
    play(p, lead, 0, transpose(o.hook, 4), o.s, o.leadIns, 0, o.b.hand);
    glide(p, 6, lead, degree(o.s, 6), 0x20);
    play(p, lead, 32, transpose(o.hook, 1), o.s, o.leadIns, 0, o.b.hand);
    glide(p, 56, lead, degree(o.s, 7), 0x10);
    effect(p, 60, lead, music::XmEffect::vibrato, 0x48);
    for (int bar = 0; bar < 4; ++bar) {
        put(p, bar * 16 + 8, bell, degree(o.s, o.prog[static_cast<size_t>(bar)] + 7), o.bellIns,
            vSet(30), music::XmEffect::arpeggio, 0x37);
        for (int r = 9; r < 14; ++r)
            effect(p, bar * 16 + r, bell, music::XmEffect::arpeggio, 0x37);
    }
}

// Breakdown: kick and hats only, the motif slowed to half speed.
void breakdown(Opening& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    chords(o, p, 30);
    for (int bar = 0; bar < 4; ++bar) {
        drums(p, kick, bar * 16, "x.........x.....", bank::kickKey, o.kit, 50, o.b.hand);
        drums(p, hats, bar * 16, "..x...x...x...x.", bank::hatKey, o.kit, 24, o.b.hand);
    }
    bassLine(o, p, "r...............", 0);
    play(p, lead, 0, stretch(o.hook, 2), o.s, o.leadIns, 0, o.b.hand);
    for (int r = 0; r < 64; r += 8)
        volume(p, r + 2, pad, r < 32 ? vPanLeft(2) : vPanRight(2));
}

// The rise into the hit as thinkPicture falls, then the groove that the loop returns to.
void rise(Opening& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    const int hit = o.at(o.moments.thinkFall).row;
    chords(o, p, 28);
    for (int r = 0; r < hit; r += 2)
        put(p, r, snare, bank::snareKey, o.kit, vSet(18 + r * 2), music::XmEffect::extended,
            music::xmExtendedParameter(music::XmExtended::retrigger, r < 8 ? 2 : 1));
    put(p, 0, lead, degree(o.s, 4) - 12, o.leadIns, vSet(30));
    for (int r = 1; r < hit; ++r)
        effect(p, r, lead, music::XmEffect::portamentoUp, 0x06);
    for (int r = 0; r < hit; r += 2)
        effect(p, r, pad, music::XmEffect::volumeSlide, 0x20);
    off(p, hit, lead);
    put(p, hit, fx, note("D-3"), o.boomIns, vSet(64));
    put(p, hit, hats, bank::crashKey, o.kit, vSet(52));
    for (int bar = 1; bar < 4; ++bar)
        groove(p, bar * 16, o.b.hand, o.kit, true);
    put(p, hit, kick, bank::kickKey, o.kit, vSet(64));
    bassLine(o, p, "l.......r..r.f.o", 1);
    play(p, lead, 32, transpose(o.hook, 4), o.s, o.leadIns, 0, o.b.hand);
    effect(p, 63, fx, music::XmEffect::positionJump, static_cast<uint8_t>(o.changeOrder));
}

} // namespace

Piece song1(const segments::Segment1Cues& cues) {
    Opening o;
    o.tempo = cues.stage.tempo;
    o.moments = cues.moments;
    o.b.song.name = "marbloz opening";
    o.b.song.channels = 10;
    o.b.song.bpm = o.tempo.bpm;
    o.b.song.speed = o.tempo.speed;
    o.b.hand.rng.state = 0x51A1u;
    o.b.hand.cutTick = 4;
    o.kit = o.b.add(bank::kit());
    o.bassIns = o.b.add(bank::bass(8));
    o.padIns = o.b.add(bank::pad(5, 14, 2200, 30, 700));
    o.leadIns = o.b.add(bank::lead(0.5, 0.6, 8));
    o.bellIns = o.b.add(bank::bells());
    o.airIns = o.b.add(bank::air());
    o.boomIns = o.b.add(bank::boom());

    intro(o);
    wakeUp(o);
    build(o);
    o.changeOrder = o.b.order() + 1;
    theChange(o);
    secondMain(o);
    breakdown(o);
    rise(o);
    o.b.song.restart = o.changeOrder;

    Piece piece = pieceFor(cues.stage);
    const auto& m = cues.moments;
    for (float moment :
         {m.bandStarts[0], m.bandStarts[1], m.bandStarts[2], m.sceneChange, m.thinkFall})
        piece.cues.push_back(o.at(moment));
    // Drums keep the kit's places; the bass sits in the middle, the parts around it.
    spread(o.b.song, {-1, -1, -1, 128, 56, 200, 128, 150, 80, 176});
    balance(o.b.song, 1.17);
    piece.song = std::move(o.b.song);
    return piece;
}

} // namespace songs
