// Song 7, the finale: F major, rows of 0.125 s, bars of 2 s. Ten calm seconds for the greetings
// scroll, the full band enters with the island, and the last phrase (IV, V with its suspension)
// lands its chord on the closing iris, which dies away, slowing, before the show's last frame.
#include "compose.h"
#include "songs.h"

#include <array>

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, pad, lead = 7, bell, fx, pluckCh, counter };

// Everything the sections of the song share.
struct Finale {
    Build b;
    int kit = 0, bassIns = 0, strIns = 0, leadIns = 0, bellIns = 0, pluckIns = 0, boomIns = 0,
        padIns = 0, airIns = 0;
    Scale s = major(note("F-4"));
    std::array<int, 8> prog = {0, 4, 5, 2, 3, 0, 3, 4}; // F C Dm Am Bb F Bb C
    Voicing v;
    int calmRows = 0;
    Motif theme = {{0, 4, 6, 46},  {6, 3, 2, 40},  {8, 2, 8, 44},  {16, 1, 4, 42},
                   {20, 2, 4, 40}, {24, 4, 8, 46}, {32, 5, 6, 46}, {38, 4, 2, 40},
                   {40, 3, 8, 44}, {48, 2, 4, 42}, {52, 1, 4, 40}, {56, 0, 8, 46}};
    int entrance = 0;
    segments::Tempo tempo;
    int landingRow = -1; // the giant marble lands: row of the band's first pass, from its start
};

// Bars of the accompaniment from chord `first` of the progression; with the band or without.
void bars(Finale& o, xm::Pattern& p, int first, int count, bool band) {
    for (int bar = 0; bar < count; ++bar) {
        const int d = o.prog[static_cast<size_t>((first + bar) % 8)];
        const int row = bar * 16;
        // The calm bars carry the strings and plucks louder: alone, they must still fill the room.
        padChord(p, pad, row, o.v, chord(o.s, d - 7), o.strIns, band ? 34 : 36);
        for (int r = 0; r < 16; r += 2)
            put(p, row + r, pluckCh,
                chord(o.s, d, 3)[static_cast<size_t>((r / 2) % 3)] + (r >= 8 ? 12 : 0), o.pluckIns,
                vSet(o.b.hand.vary(band ? 26 : 40, 4)));
        if (!band)
            continue;
        drums(p, kick, row, "x.......x.x.....", bank::kickKey, o.kit, 50, o.b.hand);
        drums(p, snare, row, "....x.......x..o", bank::snareKey, o.kit, 46, o.b.hand);
        drums(p, hats, row, "x.oox.o.x.oox.or", bank::hatKey, o.kit, 28, o.b.hand);
        bassBar(p, bassCh, row, "r.....r.f...r.o.", degree(o.s, d) - 24, o.bassIns, 42, 5,
                o.b.hand);
    }
}

// Ten calm seconds: strings, plucks and bells, the air behind.
void calm(Finale& o) {
    xm::Pattern& p = o.b.at(o.b.pattern(o.calmRows));
    bars(o, p, 0, 5, false);
    put(p, 0, fx, degree(o.s, 0), o.airIns, vSet(30));
    play(p, bell, 0, louder(o.theme, 10), o.s, o.bellIns, 1, o.b.hand, false);
    for (int r = 64; r < 80; r += 2)
        put(p, r, snare, bank::snareKey, o.kit, vSet(12 + (r - 64) * 2),
            music::XmEffect::sampleOffset, 0x01);
    put(p, 72, counter, degree(o.s, 4) - 12, o.padIns, vSet(10));
    for (int r = 73; r < 80; ++r) // a swell that stays under the entrance it leads to
        volume(p, r, counter, vUp(2));
    for (int r = 72; r < 80; ++r) // the strings bow off; they start anew at 10 o.s
        for (int c = 0; c < 3; ++c)
            effect(p, r, pad + c, music::XmEffect::volumeSlide, 0x02);
}

// 10 s: the band enters; the strings skip their swell (envelope position).
void band(Finale& o, int i) {
    xm::Pattern& p = o.b.at(o.b.pattern(64));
    bars(o, p, (5 + i * 4) % 8, 4, true);
    if (i == 0) {
        // A new stroke at full strength: the envelope skips its swell.
        padChord(p, pad, 0, o.v, chord(o.s, o.prog[5] - 7), o.strIns, 44, 0x30, true);
        // The ending slows the song; the band's tempo is set again for its return.
        effect(p, 0, fx, music::XmEffect::speedTempo, static_cast<uint8_t>(o.tempo.bpm));
        // The entrance is carried by the whole band: boom and crash stay under it, and the
        // counter's swell gives way, so the hit does not set the song's peak.
        put(p, 0, fx, note("F-2"), o.boomIns, vSet(20));
        put(p, 0, hats, bank::crashKey, o.kit, vSet(26));
        effect(p, 0, counter, music::XmEffect::extended,
               music::xmExtendedParameter(music::XmExtended::noteCut, 1));
        put(p, 0, kick, bank::kickKey, o.kit, vSet(30));
        for (int c = 0; c < 3; ++c)
            effect(p, 0, pad + c, music::XmEffect::setEnvelopePosition, 0x1E);
    }
    // The marble lands on the hill: a crash and the boom under the band's kick.
    if (o.landingRow / 64 == i) {
        put(p, o.landingRow % 64, hats, bank::crashKey, o.kit, vSet(34));
        put(p, o.landingRow % 64, fx, note("F-2"), o.boomIns, vSet(24));
    }
    const Motif theme = louder(o.theme, 8); // the lead sings over the band
    const Motif m = i == 1 ? transpose(theme, 2) : theme;
    play(p, lead, 0, m, o.s, o.leadIns, i == 2 ? 1 : 0, o.b.hand);
    volume(p, 9, lead, vVibSpeed(6)); // a singer'o.s vibrato grows on the long note
    for (int r = 10; r < 15; ++r)
        volume(p, r, lead, vVibrato(r < 12 ? 2 : 4));
    effect(p, 28, lead, music::XmEffect::vibratoVolumeSlide, 0x01);
    effect(p, 44, lead, music::XmEffect::vibrato, 0x46);
    glide(p, 24, lead, degree(o.s, i == 1 ? 6 : 4) + (i == 2 ? 12 : 0), 0x18);
    effect(p, 26, lead, music::XmEffect::tonePortamentoVolumeSlide, 0x01);
    play(p, counter, 32, transpose(stretch(Motif{{0, 2, 4, 30}, {4, 1, 4, 28}}, 2), -7), o.s,
         o.padIns, 1, o.b.hand);
}

// The band's last phrase, from the finale's moment to the iris: IV, V with its suspension, V
// under a snare fill, a bar and a half that leads to the last chord.
void approach(Finale& o, int rows) {
    xm::Pattern& p = o.b.at(o.b.pattern(rows));
    bars(o, p, 6, 1, true);
    padChord(p, pad, 8, o.v, {degree(o.s, -3), degree(o.s, -1) + 1, degree(o.s, 1)}, o.strIns, 36);
    padChord(p, pad, 16, o.v, chord(o.s, 4 - 7), o.strIns, 36);
    drums(p, kick, 16, "x.......", bank::kickKey, o.kit, 50, o.b.hand);
    drums(p, hats, 16, "x.oox.o.", bank::hatKey, o.kit, 28, o.b.hand);
    bassBar(p, bassCh, 16, "r.....o.", degree(o.s, 4) - 24, o.bassIns, 42, 5, o.b.hand);
    for (int r = 16; r < rows; r += 2)
        put(p, r, pluckCh, chord(o.s, 4, 3)[static_cast<size_t>((r / 2) % 3)] + 12, o.pluckIns,
            vSet(o.b.hand.vary(26, 4)));
    play(p, lead, 0, {{0, 5, 8, 46}, {8, 6, 8, 46}, {16, 4, 4, 48}, {20, 6, 4, 50}}, o.s, o.leadIns,
         0, o.b.hand);
    effect(p, 8, lead, music::XmEffect::vibrato, 0x46);
    for (int r = 16; r < rows; ++r)
        put(p, r, snare, bank::snareKey - (r - 16) / 2, o.kit, vSet(26 + (r - 16) * 2));
}

// The iris closes: home. The last chord is struck on the close and rings while the music slows,
// every part dying away; what still sounds is cut `tail` seconds after the chord, so the show's
// last frames are silent.
void home(Finale& o, double tail) {
    xm::Pattern& p = o.b.at(o.b.pattern(32));
    put(p, 0, fx, note("F-2"), o.boomIns, vSet(26));
    put(p, 0, hats, bank::crashKey, o.kit, vSet(30));
    put(p, 0, kick, bank::kickKey, o.kit, vSet(30)); // the boom carries the hit
    put(p, 0, bassCh, degree(o.s, 0) - 24, o.bassIns, vSet(38));
    padChord(p, pad, 0, o.v, chord(o.s, -7), o.strIns, 36);
    put(p, 0, lead, degree(o.s, 7), o.leadIns, vSet(40), music::XmEffect::vibrato, 0x34);
    put(p, 0, bell, degree(o.s, 7), o.bellIns, vSet(40));
    put(p, 4, bell, degree(o.s, 9), o.bellIns, vSet(32));
    put(p, 8, bell, degree(o.s, 11), o.bellIns, vSet(24));
    put(p, 12, bell, degree(o.s, 14), o.bellIns, vSet(16));
    // The rows slow down from the sheet's tempo; the cut falls on the last row that starts
    // within the tail.
    int cut = 0;
    double at = 0;
    for (int r = 0; r < p.rows; ++r) {
        const int bpm = o.tempo.bpm - (r >= 4 ? r * 2 : 0);
        if (r >= 4)
            effect(p, r, fx, music::XmEffect::speedTempo, static_cast<uint8_t>(bpm));
        if (at <= tail)
            cut = r;
        at += segments::rowSeconds({o.tempo.speed, bpm, o.tempo.rowsPerBeat});
    }
    // Every part dies away before the cut, so the cut makes no click.
    for (int r = 2; r < cut; ++r) {
        if (r % 3 == 0)
            continue; // about 2.7 a row: from 40 to nothing as the cut comes
        for (int c :
             {int(kick), int(hats), int(bassCh), int(pad), pad + 1, pad + 2, int(lead), int(bell)})
            if (xm::at(p, r, c).effect == 0 && xm::at(p, r, c).param == 0)
                effect(p, r, c, music::XmEffect::volumeSlide, 0x01);
        volume(p, r, fx, music::xmVolumeByte(music::XmVolume::slideDown, 1));
    }
    for (int c = 0; c < p.channels; ++c)
        volume(p, cut, c, vSet(0));
    effect(p, 31, kick, music::XmEffect::positionJump, static_cast<uint8_t>(o.entrance));
}

} // namespace

Piece song7(const segments::Segment7Cues& cues) {
    Finale o;
    Build& b = o.b;
    const segments::Tempo tempo = cues.stage.tempo;
    // Calm until the scene starts, where the band enters.
    o.calmRows = segments::rowAtSeconds(cues.moments.sceneStart, tempo);
    o.tempo = tempo;
    o.landingRow =
        segments::rowAtSeconds(cues.moments.marbleLands - cues.moments.sceneStart, tempo);
    b.song.name = "marbloz finale";
    b.song.channels = 12;
    b.song.bpm = tempo.bpm;
    b.song.speed = tempo.speed;
    b.hand.rng.state = 0x7A7Au;
    b.hand.cutTick = 4;
    o.kit = b.add(bank::kit());
    o.bassIns = b.add(bank::bass(7));
    o.strIns = b.add(bank::strings());
    o.leadIns = b.add(bank::lead(0.45, 0.7, 8));
    o.bellIns = b.add(bank::bells());
    o.pluckIns = b.add(bank::pluck(0x3141u));
    o.boomIns = b.add(bank::boom());
    o.padIns = b.add(bank::pad(5, 16, 2600, 12, 600));
    o.airIns = b.add(bank::air());

    calm(o);
    o.entrance = b.order() + 1;
    const int bands =
        segments::rowAtSeconds(cues.moments.finale - cues.moments.sceneStart, tempo) / 64;
    for (int i = 0; i < bands; ++i)
        band(o, i);
    approach(o, segments::rowAtSeconds(cues.moments.irisClose - cues.moments.finale, tempo));
    // Silent from a quarter second before the show's end.
    home(o, cues.stage.threshold - cues.moments.irisClose - 0.25);
    b.song.restart = o.entrance;

    Piece piece = pieceFor(cues.stage);
    // The band enters as the scene starts, the marble's landing is struck, the last phrase
    // starts on its moment and the last chord on the iris's close.
    for (float moment : {cues.moments.sceneStart, cues.moments.marbleLands, cues.moments.finale,
                         cues.moments.irisClose})
        piece.cues.push_back(cueAt(b.song, tempo, moment));
    // The last chord dies away under the closing iris.
    piece.quietFrom = cues.moments.irisClose + 1.0;
    // Drums keep the kit's places; the bass sits in the middle, the parts around it.
    spread(b.song, {-1, -1, -1, 128, 56, 200, 128, 140, 84, -1, 176, 92});
    balance(b.song, 0.93);
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
