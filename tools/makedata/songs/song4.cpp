// Song 4, the versus screen: C minor, rows of 0.125 s. Orchestral hits at 0, 4 and 6 s (a held
// row, pattern delay, before the second), a rising roll into the white flash at 10.5 s.
#include "compose.h"
#include "songs.h"

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, strings, lead = 7, fx, toms };

// Everything the sections of the song share.
struct Versus {
    Build b;
    int kit = 0, bassIns = 0, strIns = 0, leadIns = 0, boomIns = 0, padIns = 0;
    Scale s = minor(note("C-4"));
    Voicing v;
    Motif fate = {{0, 7, 6, 52}, {6, 9, 2, 48}, {8, 8, 4, 50}, {12, 4, 12, 50}};
};

// An orchestral hit: the rumble, a cymbal, the kick and the bass on degree d. The rumble
// stays under the strings' chord: together at full strength they would set the song's peak.
void hit(Versus& o, xm::Pattern& p, int row, int d, int vol) {
    put(p, row, fx, degree(o.s, d) - 24, o.boomIns, vSet(vol * 2 / 3));
    put(p, row, hats, bank::crashKey, o.kit, vSet(vol - 8));
    put(p, row, kick, bank::kickKey, o.kit, vSet(64));
    put(p, row, bassCh, degree(o.s, d) - 24, o.bassIns, vSet(54));
}

// 0 s: the first hit; toms gather; a held last row (pattern delay) before the next hit.
void firstHit(Versus& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(31));
    hit(o, p, 0, 0, 62);
    padChord(p, strings, 0, o.v, chord(o.s, 0 - 7), o.strIns, 44);
    for (int r = 8; r < 30; r += 2)
        put(p, r, toms, bank::snareKey - (r % 8 == 0 ? 7 : 4), o.kit,
            vSet(o.b.hand.vary(24 + r, 3)));
    play(p, lead, 4, o.fate, o.s, o.leadIns, 0, o.b.hand);
    effect(p, 20, lead, music::XmEffect::vibrato, 0x46);
    effect(p, 24, lead, music::XmEffect::vibrato, 0x48);
    for (int r = 12; r < 30; ++r) // the strings tremble as the toms gather
        for (int c = 0; c < 3; ++c)
            effect(p, r, strings + c, music::XmEffect::tremolo, r < 20 ? 0x84 : 0xA8);
    put(p, 29, snare, bank::snareKey, o.kit, vSet(40), music::XmEffect::tremor, 0x11);
    effect(p, 30, fx, music::XmEffect::extended,
           music::xmExtendedParameter(music::XmExtended::patternDelay, 1));
    effect(p, 30, snare, music::XmEffect::tremor, 0x11);
}

// 4 s: the second hit, on the sixth.
void secondHit(Versus& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(16));
    hit(o, p, 0, 5, 64);
    padChord(p, strings, 0, o.v, chord(o.s, 5 - 7), o.strIns, 46);
    put(p, 0, lead, degree(o.s, 7), o.leadIns, vSet(50), music::XmEffect::vibrato, 0x58);
    drums(p, toms, 4, "x.o.x.o.x.oo", bank::snareKey - 7, o.kit, 44, o.b.hand);
}

// 6 s: the third hit, then the roll rises to the flash.
void thirdHit(Versus& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(36));
    hit(o, p, 0, 3, 64);
    padChord(p, strings, 0, o.v, chord(o.s, 3 - 7), o.strIns, 44);
    padChord(p, strings, 16, o.v, chord(o.s, 4 - 7, 3), o.strIns, 44);
    for (int r = 17; r < 36; r += 3)
        effect(p, r, strings, music::XmEffect::volumeSlide, 0x20);
    put(p, 8, snare, bank::snareKey, o.kit, vSet(20), music::XmEffect::multiRetrigger, 0x94);
    for (int r = 9; r < 20; ++r)
        effect(p, r, snare, music::XmEffect::multiRetrigger, 0x04);
    put(p, 20, snare, bank::snareKey, o.kit, vSet(32), music::XmEffect::multiRetrigger, 0x93);
    for (int r = 21; r < 28; ++r)
        effect(p, r, snare, music::XmEffect::multiRetrigger, 0x03);
    put(p, 28, snare, bank::snareKey, o.kit, vSet(44), music::XmEffect::multiRetrigger, 0x92);
    for (int r = 29; r < 36; ++r)
        effect(p, r, snare, music::XmEffect::multiRetrigger, 0x02);
    put(p, 16, bassCh, degree(o.s, 4) - 24, o.bassIns, vSet(50));
    for (int r = 17; r < 36; ++r)
        effect(p, r, bassCh, music::XmEffect::portamentoUp, 0x02);
    put(p, 16, lead, degree(o.s, 4), o.leadIns, vSet(44), music::XmEffect::arpeggio, 0x37);
    for (int r = 17; r < 36; ++r)
        effect(p, r, lead, music::XmEffect::arpeggio, r < 28 ? 0x37 : 0x7C);
    put(p, 16, fx, degree(o.s, 0), o.padIns, vSet(8));
    for (int r = 17; r < 36; ++r)
        volume(p, r, fx, vUp(3));
    drums(p, hats, 16, "x.x.x.x.xxxxxxxxxxxx", bank::hatKey, o.kit, 30, o.b.hand);
}

// 10.5 s: the flash, on a major chord.
void flash(Versus& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(12));
    hit(o, p, 0, 0, 64);
    xm::at(p, 0, fx).note = static_cast<uint8_t>(note("C-3"));
    std::vector<int> bright = {note("C-4"), note("E-4"), note("G-4")};
    padChord(p, strings, 0, o.v, bright, o.strIns, 48);
    put(p, 0, lead, note("C-5"), o.leadIns, vSet(54), music::XmEffect::vibrato, 0x46);
    put(p, 0, snare, bank::snareKey, o.kit, vSet(40));
    effect(p, 8, lead, music::XmEffect::volumeSlide, 0x08);
    effect(p, 9, lead, music::XmEffect::volumeSlide, 0x08);
    for (int r = 6; r < 12; ++r) // the strings die away before the song starts over
        for (int c = 0; c < 3; ++c)
            effect(p, r, strings + c, music::XmEffect::volumeSlide, 0x03);
    effect(p, 11, fx, music::XmEffect::positionJump, 0);
}

} // namespace

Piece song4(const segments::Segment4Cues& cues) {
    Versus o;
    Build& b = o.b;
    const segments::Tempo tempo = cues.stage.tempo;
    b.song.name = "marbloz versus";
    b.song.channels = 10;
    b.song.bpm = tempo.bpm;
    b.song.speed = tempo.speed;
    b.hand.rng.state = 0x4D4Du;
    b.hand.cutTick = 4;
    o.kit = b.add(bank::kit());
    o.bassIns = b.add(bank::bass(12));
    o.strIns = b.add(bank::strings());
    o.leadIns = b.add(bank::lead(0.5, 0.8, 10));
    o.boomIns = b.add(bank::boom());
    o.padIns = b.add(bank::pad(7, 25, 2500, 2, 1200));

    firstHit(o);
    secondHit(o);
    thirdHit(o);
    flash(o);
    b.song.restart = 0;

    Piece piece = pieceFor(cues.stage);
    const auto& m = cues.moments;
    for (float moment : {0.0f, m.phase1End, m.phase3Start, m.flashStart})
        piece.cues.push_back(cueAt(b.song, tempo, moment));
    // Drums keep the kit's places; the bass sits in the middle, the parts around it.
    spread(b.song, {-1, -1, -1, 128, 60, 196, 128, 140, 128, -1});
    balance(b.song, 0.85);
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
