// Song 1, the opening: D minor, 150 beats a minute in half time (rows of 0.1 s, bars of 1.6 s).
// Ambient intro with accents at 2, 3 and 8 s, a build, the full groove from 19.2 s, and a rise
// into the hit at 40 s.
#include "compose.h"
#include "songs.h"

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, pad, lead = 7, bell, fx };

void groove(xm::Pattern& p, int row, Hand& h, int kitIns, bool full) {
    drums(p, kick, row, full ? "x.....x...x....." : "x.........x.....", bank::kickKey, kitIns, 60,
          h);
    if (full) {
        drums(p, snare, row, "....x.......x...", bank::snareKey, kitIns, 50, h);
        drums(p, hats, row, "x.o.x.oox.o.x.o.", bank::hatKey, kitIns, 30, h);
        put(p, row + 14, hats, bank::openKey, kitIns, vSet(h.vary(22, 3)));
    }
}

} // namespace

Piece song1() {
    Build b;
    b.song.name = "marbloz opening";
    b.song.channels = 10;
    b.song.bpm = 125;
    b.song.speed = 5;
    b.hand.rng.state = 0x51A1u;
    b.hand.cutTick = 4;
    Hand& h = b.hand;
    const int kit = b.add(bank::kit());
    const int bassIns = b.add(bank::bass(8));
    const int padIns = b.add(bank::pad(5, 14, 2200, 30, 700));
    const int leadIns = b.add(bank::lead(0.5, 0.6, 8));
    const int bellIns = b.add(bank::bells());
    const int airIns = b.add(bank::air());
    const int boomIns = b.add(bank::boom());

    const Scale s = minor(note("D-4"));
    const int prog[4] = {0, 5, 2, 6}; // Dm Bb F C
    Voicing v;
    auto chords = [&](xm::Pattern& p, int vol) {
        for (int bar = 0; bar < 4; ++bar)
            padChord(p, pad, bar * 16, v, chord(s, prog[bar] - 7), padIns, vol);
    };
    auto bassLine = [&](xm::Pattern& p, const std::string& rhythm, int from) {
        for (int bar = from; bar < 4; ++bar)
            bassBar(p, bassCh, bar * 16, rhythm, degree(s, prog[bar]) - 24, bassIns, 46, 5, h);
    };
    // The lead's motif: a falling answer to the rising bells.
    const Motif hook = {{0, 4, 6, 50},  {6, 3, 2, 44},  {8, 2, 4, 46}, {12, 0, 4, 42},
                        {16, 2, 6, 48}, {22, 3, 2, 42}, {24, 4, 8, 50}};
    const Motif bells = {{0, 0, 4, 40}, {4, 2, 4, 36}, {8, 4, 4, 38}, {12, 7, 4, 42}};

    // Intro: the pad and the air fade in; bell accents at 2 and 3 s.
    {
        xm::Pattern& p = b.at(b.pattern(64));
        put(p, 0, fx, degree(s, 0), airIns, vSet(34), globalVol, 0x10);
        for (int r = 1; r <= 12; ++r)
            effect(p, r, fx, globalSlide, 0x10);
        chords(p, 30);
        for (int r : {20, 30}) {
            put(p, r, kick, bank::kickKey - 5, kit, vSet(56));
            put(p, r, hats, bank::crashKey, kit, vSet(r == 20 ? 34 : 40));
            put(p, r, bell, degree(s, r == 20 ? 9 : 11), bellIns, vSet(54));
        }
        play(p, bell, 40, bells, s, bellIns, 1, h, false);
        volume(p, 44, bell, vPanLeft(3));
        volume(p, 52, bell, vPanRight(4));
    }
    // The scene wakes at 8 s: crash, kick and bass come in.
    {
        xm::Pattern& p = b.at(b.pattern(64));
        chords(p, 32);
        put(p, 16, hats, bank::crashKey, kit, vSet(44));
        for (int bar = 1; bar < 4; ++bar)
            groove(p, bar * 16, h, kit, false);
        bassLine(p, "r.......r.....f.", 1);
        play(p, bell, 32, bells, s, bellIns, 1, h, false);
        play(p, bell, 48, transpose(bells, 2), s, bellIns, 1, h, false);
    }
    // Build: hats and snare, a retriggered snare roll into the change.
    {
        xm::Pattern& p = b.at(b.pattern(64));
        chords(p, 34);
        for (int bar = 0; bar < 4; ++bar) {
            drums(p, kick, bar * 16, "x.....x...x.....", bank::kickKey, kit, 60, h);
            drums(p, hats, bar * 16, "x.o.x.o.x.o.x.o.", bank::hatKey, kit, 26, h);
        }
        drums(p, snare, 0, "........x...............x.......................", bank::snareKey, kit,
              44, h);
        const int rolls[4][2] = {{48, 0x04}, {52, 0x03}, {56, 0x02}, {60, 0x01}};
        for (const auto& r : rolls)
            put(p, r[0], snare, bank::snareKey, kit, vSet(26 + (r[0] - 48) * 2), multiRetrig,
                static_cast<uint8_t>(r[1]));
        bassLine(p, "r..r..r.r..f.o..", 0);
        play(p, bell, 0, bells, s, bellIns, 1, h, false);
        play(p, bell, 32, transpose(bells, -1), s, bellIns, 1, h, false);
        for (int r = 48; r < 64; r += 4)
            effect(p, r, pad, volSlide, 0x10);
    }
    const int change = b.order() + 1;
    // The change at 19.2 s: full groove, the lead enters with its motif.
    {
        xm::Pattern& p = b.at(b.pattern(64));
        put(p, 0, fx, bank::crashKey, kit, vSet(48));
        chords(p, 34);
        for (int bar = 0; bar < 4; ++bar)
            groove(p, bar * 16, h, kit, true);
        bassLine(p, "r..r..r.r..r.f.o", 0);
        play(p, lead, 0, hook, s, leadIns, 0, h);
        play(p, lead, 32, transpose(hook, 2), s, leadIns, 0, h);
        effect(p, 24, lead, vibrato, 0x44);
        effect(p, 56, lead, vibrato, 0x46);
    }
    // Second main: the motif answered higher, reached by tone portamento; bells arpeggiate.
    {
        xm::Pattern& p = b.at(b.pattern(64));
        chords(p, 34);
        for (int bar = 0; bar < 4; ++bar)
            groove(p, bar * 16, h, kit, true);
        bassLine(p, "r..r..r.r..r.f.o", 0);
        play(p, lead, 0, transpose(hook, 4), s, leadIns, 0, h);
        glide(p, 6, lead, degree(s, 6), 0x20);
        play(p, lead, 32, transpose(hook, 1), s, leadIns, 0, h);
        glide(p, 56, lead, degree(s, 7), 0x10);
        effect(p, 60, lead, vibrato, 0x48);
        for (int bar = 0; bar < 4; ++bar) {
            put(p, bar * 16 + 8, bell, degree(s, prog[bar] + 7), bellIns, vSet(30), arpeggio, 0x37);
            for (int r = 9; r < 14; ++r)
                effect(p, bar * 16 + r, bell, arpeggio, 0x37);
        }
    }
    // Breakdown: kick and hats only, the motif slowed to half speed.
    {
        xm::Pattern& p = b.at(b.pattern(64));
        chords(p, 30);
        for (int bar = 0; bar < 4; ++bar) {
            drums(p, kick, bar * 16, "x.........x.....", bank::kickKey, kit, 56, h);
            drums(p, hats, bar * 16, "..x...x...x...x.", bank::hatKey, kit, 24, h);
        }
        bassLine(p, "r...............", 0);
        play(p, lead, 0, stretch(hook, 2), s, leadIns, 0, h);
        for (int r = 0; r < 64; r += 8)
            volume(p, r + 2, pad, r < 32 ? vPanLeft(2) : vPanRight(2));
    }
    const int rise = b.order() + 1;
    // The rise (38.4 s) into the hit at 40 s, then the groove that the loop returns to.
    {
        xm::Pattern& p = b.at(b.pattern(64));
        chords(p, 28);
        for (int r = 0; r < 16; r += 2)
            put(p, r, snare, bank::snareKey, kit, vSet(18 + r * 2), extended, r < 8 ? 0x92 : 0x91);
        put(p, 0, lead, degree(s, 4) - 12, leadIns, vSet(30));
        for (int r = 1; r < 16; ++r)
            effect(p, r, lead, portaUp, 0x06);
        for (int r = 0; r < 16; r += 2)
            effect(p, r, pad, volSlide, 0x20);
        off(p, 16, lead);
        put(p, 16, fx, note("D-3"), boomIns, vSet(64));
        put(p, 16, hats, bank::crashKey, kit, vSet(52));
        for (int bar = 1; bar < 4; ++bar)
            groove(p, bar * 16, h, kit, true);
        put(p, 16, kick, bank::kickKey, kit, vSet(64));
        bassLine(p, "l.......r..r.f.o", 1);
        play(p, lead, 32, transpose(hook, 4), s, leadIns, 0, h);
        effect(p, 63, fx, jump, static_cast<uint8_t>(change));
    }
    b.song.restart = change;

    Piece piece;
    piece.file = "marb1.xm";
    piece.segmentSeconds = 41.0;
    piece.cues = {{2.0, 0, 20}, {3.0, 0, 30}, {8.0, 1, 16}, {19.2, change, 0}, {40.0, rise, 16}};
    balance(b.song, 1.05);
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
