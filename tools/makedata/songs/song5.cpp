// Song 5, the shrinking bars: A minor, 150 beats a minute (rows of 0.1 s). A gated pad under a
// driving groove; a stab at every step of the bars (13.4, 14, 20.5, 25, 25.5, 26.5 s and each
// half second from 31 to 33.5 s), the explosion at 28 s and the fade from 34 s.
#include "compose.h"
#include "songs.h"

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, pad, lead = 7, stabCh, fx, gate, toms };

// The steps, in rows from the start of the song.
constexpr int stepRows[] = {134, 140, 205, 250, 255, 265, 310, 315, 320, 325, 330, 335};
constexpr int explosionRow = 280;
constexpr int fadeRow = 340;

} // namespace

Piece song5() {
    Build b;
    b.song.name = "marbloz bars";
    b.song.channels = 12;
    b.song.bpm = 125;
    b.song.speed = 5;
    b.hand.rng.state = 0x5E5Eu;
    b.hand.cutTick = 4;
    Hand& h = b.hand;
    const int kit = b.add(bank::kit());
    const int bassIns = b.add(bank::bass(14));
    const int padIns = b.add(bank::pad(5, 12, 1800, 20, 800));
    const int leadIns = b.add(bank::lead(0.5, 0.9, 6));
    const int boomIns = b.add(bank::boom());
    const int strIns = b.add(bank::strings());
    const int airIns = b.add(bank::air());

    const Scale s = minor(note("A-3"));
    const int prog[4] = {0, 5, 3, 4}; // Am F Dm E
    Voicing v;
    const Motif cell = {{0, 4, 3, 46}, {3, 5, 1, 40},  {4, 4, 4, 44},
                        {8, 2, 2, 42}, {10, 1, 2, 40}, {12, 0, 4, 44}};

    std::vector<int> pats;
    for (int i = 0; i < 6; ++i)
        pats.push_back(b.pattern(64));
    auto rowAt = [&](int global, int& local) {
        local = global % 64;
        return &b.at(pats[static_cast<size_t>(global / 64)]);
    };

    for (int i = 0; i < 6; ++i) {
        xm::Pattern& p = b.at(pats[static_cast<size_t>(i)]);
        for (int bar = 0; bar < 4; ++bar) {
            const int d = prog[bar];
            const int row = bar * 16;
            const std::vector<int> c =
                d == 4 ? std::vector<int>{degree(s, 4), degree(s, 4) + 4, degree(s, 4) + 7}
                       : chord(s, d);
            padChord(p, pad, row, v, c, padIns, i == 0 ? 34 : 24);
            if (i == 0) // a heartbeat before the groove
                drums(p, kick, row, "x..x............", bank::kickKey - 2, kit, 44, h);
            if (i >= 1)
                bassBar(p, bassCh, row, i == 1 ? "r.......r.r....." : "r..r..r.r.r..r.o", c[0] - 24,
                        bassIns, 46, 5, h);
            if (i >= 1) {
                drums(p, kick, row, "x.....x...x..x..", bank::kickKey, kit, 62, h);
                drums(p, hats, row, "x.o.x.o.x.oox.o.", bank::hatKey, kit, 28, h);
            }
            if (i >= 2)
                drums(p, snare, row, "....x.......x...", bank::snareKey, kit, 48, h);
        }
        // The gated pad: tremor chops it into sixteenths, the panning drifts.
        if (i <= 2) {
            put(p, 0, gate, degree(s, 0) + 12, strIns, vSet(i == 0 ? 40 : 30));
            for (int r = 0; r < 64; ++r)
                effect(p, r, gate, tremor, 0x12);
            for (int r = 0; r < 64; r += 8)
                volume(p, r + 4, gate, r % 16 == 0 ? vPanLeft(3) : vPanRight(3));
        }
        if (i >= 2 && i <= 4) {
            play(p, lead, 0, cell, s, leadIns, 1, h);
            play(p, lead, 32, transpose(cell, i == 3 ? 2 : -1), s, leadIns, 1, h);
            effect(p, 12, lead, vibrato, 0x36);
            effect(p, 44, lead, vibratoSlide, 0x01);
        }
    }
    {
        xm::Pattern& p0 = b.at(pats[0]);
        put(p0, 0, fx, degree(s, 0), airIns, vSet(28), globalVol, 0x40);
        effect(b.at(pats[1]), 0, fx, globalVol, 0x40); // the loop comes back at full volume
    }
    for (int global : stepRows) {
        int r = 0;
        xm::Pattern& p = *rowAt(global, r);
        put(p, r, stabCh, degree(s, 7), boomIns, vSet(60), offset, 0x02);
        put(p, r, fx, bank::crashKey, kit, vSet(54));
        if (r + 3 < 64) // a short stab, so quick steps stay apart
            effect(p, r + 3, stabCh, volSlide, 0x0F);
        if (r > 0) // a breath before the step: the hats hold back
            xm::at(p, r - 1, hats) = xm::Cell{};
        put(p, r, kick, bank::kickKey, kit, vSet(64));
        put(p, r, toms, bank::snareKey - 5, kit, vSet(50));
    }
    {
        int r = 0;
        xm::Pattern& p = *rowAt(explosionRow, r);
        put(p, r, stabCh, note("A-2"), boomIns, vSet(64));
        for (int k = 1; k < 12; ++k)
            effect(p, r + k, stabCh, portaDown, 0x04);
        put(p, r, fx, bank::crashKey - 3, kit, vSet(60));
        put(p, r, kick, bank::kickKey - 3, kit, vSet(64));
        put(p, r, toms, bank::snareKey - 9, kit, vSet(60), extended, 0x91);
        for (int k = 1; k < 16; ++k) // the groove is blown away for a bar
            for (int ch : {kick, snare, hats, lead}) {
                xm::Cell& c = xm::at(p, r + k, ch);
                c = xm::Cell{};
            }
        put(p, r + 1, lead, 0, 0, 0, keyOffFx, 0);
        put(p, r + 16, gate, degree(s, 0) + 12, strIns, vSet(34));
        for (int k = 16; k < 40; ++k)
            effect(p, r + k, gate, tremor, 0x11);
    }
    {
        int r = 0;
        xm::Pattern& p = *rowAt(fadeRow, r);
        for (int k = 0; k < 24 && r + k < 64; ++k)
            effect(p, r + k, lead, globalSlide, 0x02);
        effect(p, 63, fx, jump, 1);
    }
    b.song.restart = 1;

    Piece piece;
    piece.file = "marb5.xm";
    piece.segmentSeconds = 35.0;
    piece.quietFrom = fadeRow / 10.0;
    for (int global : stepRows)
        piece.cues.push_back({global / 10.0, global / 64, global % 64});
    piece.cues.push_back({explosionRow / 10.0, explosionRow / 64, explosionRow % 64});
    piece.cues.push_back({fadeRow / 10.0, fadeRow / 64, fadeRow % 64});
    balance(b.song, 0.87);
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
