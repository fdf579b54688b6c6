// Song 3, the tunnel: E minor, 120 beats a minute, bars of 2 s. A one-second pickup puts the
// bar starts on the greetings (1, 3 ... 19 s); zoom hits at 10 and 21 s; a three-second bar
// (pattern break) shifts the grid for the greetings at 24 ... 30 s; the wash rises from 33 s.
#include "compose.h"
#include "songs.h"

#include <array>

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, pad, lead = 7, arp, fx, accent, bell };

struct Kit3 {
    int kit, bass, pad, lead, chip, bells, air, boom;
};

void groove(xm::Pattern& p, int row, Hand& h, int kit) {
    drums(p, kick, row, "x...x...x...x...", bank::kickKey, kit, 62, h);
    drums(p, snare, row, "....x.......x..o", bank::snareKey, kit, 44, h);
    drums(p, hats, row, "xoxoxoxrxoxoxcxr", bank::hatKey, kit, 30, h);
}

// Everything the sections of the song share.
struct Tunnel {
    Build b;
    Kit3 k{};
    Scale s = minor(note("E-4"));
    std::array<int, 4> prog = {0, 5, 2, 6}; // Em C G D
    Voicing v;
    segments::Tempo tempo;
    segments::Segment3Cues::Moments moments{};
    Cue at(float seconds) const { return cueAt(b.song, tempo, seconds); }
    Motif hook = {{0, 7, 2, 48},  {2, 6, 2, 44},  {4, 4, 4, 48},  {8, 3, 2, 42},
                  {10, 4, 2, 44}, {12, 2, 4, 46}, {16, 4, 2, 48}, {18, 3, 2, 42},
                  {20, 2, 4, 46}, {24, 1, 2, 42}, {26, 0, 2, 44}, {28, -1, 4, 46}};
};

// Two bars of the main groove on chords prog[first], prog[first + 1].
void section(Tunnel& o, xm::Pattern& p, int first, bool withLead, int leadShift) {
    for (int bar = 0; bar < 2; ++bar) {
        const int d = o.prog[static_cast<size_t>((first + bar) % 4)];
        const int row = bar * 16;
        groove(p, row, o.b.hand, o.k.kit);
        padChord(p, pad, row, o.v, chord(o.s, d - 7), o.k.pad, 30);
        bassBar(p, bassCh, row, "r.o.r.o.r.o.r.of", degree(o.s, d) - 24, o.k.bass, 44, 5, o.b.hand);
        const bool minorChord = d == 0;
        for (int r = 0; r < 16; r += 4)
            put(p, row + r, arp, degree(o.s, d) + 12, o.k.chip, vSet(o.b.hand.vary(22, 3)),
                music::XmEffect::arpeggio, minorChord ? 0x37 : 0x47);
        for (int r = 0; r < 16; ++r)
            if (r % 4 != 0)
                effect(p, row + r, arp, music::XmEffect::arpeggio, minorChord ? 0x37 : 0x47);
        effect(p, row + 3, arp, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::noteCut, 3));
        // The greeting lands with a cymbal and a bell, light: they come every bar.
        put(p, row, accent, bank::crashKey, o.k.kit, 0, music::XmEffect::setVolume, 28);
        put(p, row, bell, degree(o.s, d + 14), o.k.bells, vSet(32));
    }
    if (withLead) // the lead carries the sections it plays in
        play(p, lead, 0, transpose(louder(o.hook, 14), leadShift), o.s, o.k.lead, 0, o.b.hand);
}

// Pickup: a rising snare roll and the air, up to the first greeting.
void pickup(Tunnel& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(segments::rowAtSeconds(o.moments.greetings[0], o.tempo)));
    put(p, 0, fx, degree(o.s, 0), o.k.air, vSet(20), music::XmEffect::arpeggio, 0);
    for (int r = 0; r < 8; ++r)
        volume(p, r + 1, fx, vUp(2));
    for (int r = 0; r < 8; r += 2)
        put(p, r, snare, bank::snareKey, o.k.kit, vSet(20 + r * 4), music::XmEffect::multiRetrigger,
            r < 4 ? 0x02 : 0x01);
}

// The first zoom: the groove drops out for half a bar, then the hit.
void zoomOne(Tunnel& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(32));
    const int hit = o.at(o.moments.zooms[0]).row;
    section(o, p, 2, false, 0);
    for (int r = 0; r < hit; ++r)
        for (int ch : {kick, snare, hats, arp}) {
            xm::at(p, r, ch) = xm::Cell{};
        }
    put(p, 0, fx, degree(o.s, 4) - 24, o.k.lead, vSet(28));
    for (int r = 1; r < hit; ++r)
        effect(p, r, fx, music::XmEffect::portamentoUp, 0x0C);
    put(p, hit, fx, note("E-3"), o.k.boom, vSet(48));
    put(p, hit, accent, bank::crashKey, o.k.kit, vSet(52));
    put(p, hit, kick, bank::kickKey, o.k.kit, vSet(56));
    for (int r = 0; r < hit; r += 2)
        put(p, r, snare, bank::snareKey - 3, o.k.kit, vSet(30 + r * 2),
            music::XmEffect::sampleOffset, 0x04);
}

// The second zoom: a three-second bar, half time, cut short by a pattern break.
void zoomTwo(Tunnel& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(32));
    const int hit = o.at(o.moments.zooms[1]).row;
    put(p, hit, fx, note("E-3"), o.k.boom, vSet(60));
    put(p, hit, accent, bank::crashKey, o.k.kit, vSet(54));
    put(p, hit, kick, bank::kickKey, o.k.kit, vSet(64));
    drums(p, kick, 8, "x.......x.x.....", bank::kickKey, o.k.kit, 58, o.b.hand);
    drums(p, snare, 0, "........x.......x.....o.", bank::snareKey, o.k.kit, 48, o.b.hand);
    effect(p, 22, snare, music::XmEffect::sampleOffset, 0x08);
    drums(p, hats, 0, "x.o.x.o.x.o.x.o.x.o.x.r.", bank::hatKey, o.k.kit, 28, o.b.hand);
    padChord(p, pad, 0, o.v, chord(o.s, 5 - 7), o.k.pad, 30);
    padChord(p, pad, 12, o.v, chord(o.s, 6 - 7), o.k.pad, 30);
    bassBar(p, bassCh, 0, "l.......r...l.......r...", degree(o.s, 5) - 24, o.k.bass, 50, 5,
            o.b.hand);
    put(p, 0, lead, degree(o.s, 9), o.k.lead, vSet(46));
    glide(p, 8, lead, degree(o.s, 8), 0x08);
    glide(p, 16, lead, degree(o.s, 6), 0x08);
    effect(p, 20, lead, music::XmEffect::vibrato, 0x47);
    off(p, 23, lead);
    effect(p, 23, fx, music::XmEffect::patternBreak, 0);
}

// The wash: from 33 s everything rises into white.
void wash(Tunnel& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(32));
    section(o, p, 2, false, 0);
    // The air rises under the roll, not over it: its top is the song's last row.
    put(p, 8, fx, degree(o.s, 0), o.k.air, vSet(8));
    for (int r = 9; r < 32; r += 3)
        volume(p, r, fx, vUp(1));
    put(p, 8, lead, degree(o.s, 0), o.k.lead, vSet(50));
    for (int r = 9; r < 32; ++r)
        effect(p, r, lead, music::XmEffect::portamentoUp, 0x03);
    for (int r = 16; r < 32; r += 2) { // the roll rises, and the kick drops out under its end
        xm::at(p, r, snare) = xm::Cell{};
        if (r >= 24)
            xm::at(p, r, kick) = xm::Cell{};
        put(p, r, snare, bank::snareKey, o.k.kit, vSet(24 + r), music::XmEffect::extended,
            music::xmExtendedParameter(music::XmExtended::retrigger, r < 24 ? 2 : 1));
    }
    effect(p, 31, fx, music::XmEffect::positionJump, 1);
}

} // namespace

Piece song3(const segments::Segment3Cues& cues) {
    Tunnel o;
    Build& b = o.b;
    o.tempo = cues.stage.tempo;
    o.moments = cues.moments;
    b.song.name = "marbloz tunnel";
    b.song.channels = 12;
    b.song.bpm = o.tempo.bpm;
    b.song.speed = o.tempo.speed;
    b.hand.rng.state = 0x3C3Cu;
    b.hand.cutTick = 4;
    Kit3& k = o.k;
    k.kit = b.add(bank::kit());
    k.bass = b.add(bank::bass(10));
    k.pad = b.add(bank::pad(5, 20, 3000, 6, 900));
    k.lead = b.add(bank::lead(0.25, 0.5, 10));
    k.chip = b.add(bank::chip(0.5));
    k.bells = b.add(bank::bells());
    k.air = b.add(bank::air());
    k.boom = b.add(bank::boom());

    pickup(o);
    const int a = b.pattern(32);
    section(o, b.at(a), 0, false, 0);
    b.again(a);
    zoomOne(o);
    const int a2 = b.pattern(32);
    section(o, b.at(a2), 0, true, 0);
    effect(b.at(a2), 4, lead, music::XmEffect::vibrato, 0x36);
    b.again(a2);
    zoomTwo(o);
    const int a3 = b.pattern(32);
    section(o, b.at(a3), 0, true, 2);
    for (int r = 0; r < 32; r += 8)
        volume(b.at(a3), r + 1, arp, r % 16 == 0 ? vPanLeft(4) : vPanRight(4));
    b.again(a3);
    wash(o);
    b.song.restart = 1;

    Piece piece = pieceFor(cues.stage);
    // Every greeting but the last, which comes a second into the thanks.
    const auto& g = cues.moments.greetings;
    const auto& zoom = cues.moments.zooms;
    for (float moment : {g[0], g[1], g[2], g[3], zoom[0], g[4], g[5], g[6], g[7], zoom[1], g[8],
                         g[9], g[10], g[11], cues.moments.wash})
        piece.cues.push_back(o.at(moment));
    // Drums keep the kit's places; the bass sits in the middle, the parts around it.
    spread(b.song, {-1, -1, -1, 128, 40, 216, 128, 164, 56, 100, -1, 204});
    balance(b.song, 0.85);
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
