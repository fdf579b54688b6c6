// Song 5, the shrinking bars: A minor, 150 beats a minute (rows of 0.1 s). A gated pad under a
// driving groove; a stab at every step of the bars, the explosion and the fade, at the moments
// segment 5 sets for them.
#include "compose.h"
#include "songs.h"

#include <algorithm>
#include <array>

namespace songs {

using namespace compose;

namespace {

enum Ch { kick, snare, hats, bassCh, pad, lead = 7, stabCh, fx, gate, toms, echoCh };

// The moments the bars step down (both bars, in time order), each to a row of its own.
std::vector<float> stepMoments(const segments::Segment5Cues::Moments& m) {
    std::vector<float> moments;
    for (const segments::WidthStep& step : m.leftBarSteps)
        if (step.after > 0)
            moments.push_back(step.after);
    for (const segments::WidthStep& step : m.rightBarSteps)
        if (step.after > 0)
            moments.push_back(step.after);
    std::sort(moments.begin(), moments.end());
    return moments;
}

// Everything the sections of the song share.
struct Bars {
    Build b;
    int kit = 0, bassIns = 0, padIns = 0, leadIns = 0, boomIns = 0, strIns = 0, airIns = 0;
    Scale s = minor(note("A-3"));
    std::array<int, 4> prog = {0, 5, 3, 4}; // Am F Dm E
    Voicing v;
    Motif cell = {{0, 4, 3, 46}, {3, 5, 1, 40},  {4, 4, 4, 44},
                  {8, 2, 2, 42}, {10, 1, 2, 40}, {12, 0, 4, 44}};
    std::vector<int> pats; // the six patterns, in play order
    segments::Tempo tempo;
    segments::Segment5Cues::Moments moments{};
    // The row, counted from the start of the song, that plays at a moment of the segment.
    int rowAt(float seconds) const { return segments::rowAtSeconds(seconds, tempo); }
};

// The pattern holding a row counted from the start of the song, and the row within it.
xm::Pattern& rowAt(Bars& o, int global, int& local) {
    local = global % 64;
    return o.b.at(o.pats[static_cast<size_t>(global / 64)]);
}

// Pattern i of six: the pad throughout, the heartbeat, then bass, groove and lead join in.
void layer(Bars& o, int i) {
    xm::Pattern& p = o.b.at(o.pats[static_cast<size_t>(i)]);
    for (int bar = 0; bar < 4; ++bar) {
        const int d = o.prog[bar];
        const int row = bar * 16;
        const std::vector<int> c =
            d == 4 ? std::vector<int>{degree(o.s, 4), degree(o.s, 4) + 4, degree(o.s, 4) + 7}
                   : chord(o.s, d);
        // The first chord sets the pad's level (the next ones glide): full while the pad leads,
        // under the groove once the snare and lead come in.
        padChord(p, pad, row, o.v, c, o.padIns, i == 0 ? 50 : 24);
        if ((i == 1 || i == 2) && bar == 0) // each layer that joins takes some of its room
            for (int k = 0; k < 3; ++k)
                volume(p, row, pad + k, vSet(i == 1 ? 44 : 36));
        if (i == 0) // a heartbeat before the groove
            drums(p, kick, row, "x..x............", bank::kickKey - 2, o.kit, 52, o.b.hand);
        if (i >= 1)
            bassBar(p, bassCh, row, i == 1 ? "r.......r.r....." : "r..r..r.r.r..r.o", c[0] - 24,
                    o.bassIns, 46, 5, o.b.hand);
        if (i >= 1) {
            drums(p, kick, row, "x.....x...x..x..", bank::kickKey, o.kit, 62, o.b.hand);
            drums(p, hats, row, "x.o.x.o.x.oox.o.", bank::hatKey, o.kit, 28, o.b.hand);
        }
        if (i >= 2)
            drums(p, snare, row, "....x.......x...", bank::snareKey, o.kit, 48, o.b.hand);
    }
    // The gated pad: tremor chops it into sixteenths, the panning drifts.
    if (i <= 2) {
        put(p, 0, gate, degree(o.s, 0) + 12, o.strIns, vSet(i == 0 ? 48 : 34));
        for (int r = 0; r < 64; ++r)
            effect(p, r, gate, music::XmEffect::tremor, 0x12);
        for (int r = 0; r < 64; r += 8)
            volume(p, r + 4, gate, r % 16 == 0 ? vPanLeft(3) : vPanRight(3));
    }
    if (i >= 2 && i <= 4) {
        const Motif cell = louder(o.cell, 10);
        play(p, lead, 0, cell, o.s, o.leadIns, 1, o.b.hand);
        play(p, lead, 32, transpose(cell, i == 3 ? 2 : -1), o.s, o.leadIns, 1, o.b.hand);
        effect(p, 12, lead, music::XmEffect::vibrato, 0x36);
        effect(p, 44, lead, music::XmEffect::vibratoVolumeSlide, 0x01);
    }
}

// A stab on every step of the bars.
void steps(Bars& o) {
    for (float moment : stepMoments(o.moments)) {
        const int global = o.rowAt(moment);
        int r = 0;
        xm::Pattern& p = rowAt(o, global, r);
        // Stab, crash, kick and tom land together: each kept small, so the steps mark the
        // groove without setting the song's peak. The snare makes way on the step's row.
        put(p, r, stabCh, degree(o.s, 7), o.boomIns, vSet(26), music::XmEffect::sampleOffset, 0x02);
        put(p, r, fx, bank::crashKey, o.kit, vSet(26));
        // A short stab, so quick steps stay apart, and a choked crash: their tails would ride
        // on the next beats. Rows counted from the song's start: a step on a pattern's last
        // row has its tail in the next one.
        int after = 0;
        effect(rowAt(o, global + 2, after), after, stabCh, music::XmEffect::volumeSlide, 0x0F);
        for (int k = 1; k <= 3; ++k) {
            xm::Pattern& q = rowAt(o, global + k, after);
            if (xm::at(q, after, fx).volume == 0)
                volume(q, after, fx, music::xmVolumeByte(music::XmVolume::slideDown, 2));
        }
        if (r > 0) // a breath before the step: the hats hold back
            xm::at(p, r - 1, hats) = xm::Cell{};
        put(p, r, kick, bank::kickKey, o.kit, vSet(40));
        put(p, r, toms, bank::snareKey - 5, o.kit, vSet(18));
        xm::at(p, r, snare) = xm::Cell{};
    }
}

// The explosion, and the bar it blows away.
void explosion(Bars& o) {
    int r = 0;
    xm::Pattern& p = rowAt(o, o.rowAt(o.moments.explosion), r);
    put(p, r, stabCh, note("A-2"), o.boomIns, vSet(40));
    for (int k = 1; k < 12; ++k)
        effect(p, r + k, stabCh, music::XmEffect::portamentoDown, 0x04);
    put(p, r, fx, bank::crashKey - 3, o.kit, vSet(44));
    put(p, r, kick, bank::kickKey - 3, o.kit, vSet(44)); // the boom carries the hit
    put(p, r, toms, bank::snareKey - 9, o.kit, vSet(40), music::XmEffect::extended,
        music::xmExtendedParameter(music::XmExtended::retrigger, 1));
    for (int k = 1; k < 16; ++k) // the groove is blown away for a bar
        for (int ch : {kick, snare, hats, lead}) {
            xm::Cell& c = xm::at(p, r + k, ch);
            c = xm::Cell{};
        }
    put(p, r + 1, lead, 0, 0, 0, music::XmEffect::keyOff, 0);
    put(p, r + 16, gate, degree(o.s, 0) + 12, o.strIns, vSet(34));
    for (int k = 16; k < 40; ++k)
        effect(p, r + k, gate, music::XmEffect::tremor, 0x11);
}

// The fade, then back to the groove for whoever plays on. It stops at an eighth of full
// volume and holds there: the song carries to its cut, where the next one takes over.
void fade(Bars& o) {
    int r = 0;
    xm::Pattern& p = rowAt(o, o.rowAt(o.moments.fade), r);
    const int slideTicks = o.tempo.speed - 1; // a slide moves on every tick but a row's first
    for (int k = 0, level = 64; level - 2 * slideTicks >= 8 && r + k < 64; ++k) {
        effect(p, r + k, lead, music::XmEffect::globalVolumeSlide, 0x02);
        level -= 2 * slideTicks;
    }
    effect(p, 63, fx, music::XmEffect::positionJump, 1);
}

} // namespace

Piece song5(const segments::Segment5Cues& cues) {
    Bars o;
    Build& b = o.b;
    o.tempo = cues.stage.tempo;
    o.moments = cues.moments;
    b.song.name = "marbloz bars";
    b.song.channels = 14; // the last one left empty: the format wants an even count
    b.song.bpm = o.tempo.bpm;
    b.song.speed = o.tempo.speed;
    b.hand.rng.state = 0x5E5Eu;
    b.hand.cutTick = 4;
    o.kit = b.add(bank::kit());
    o.bassIns = b.add(bank::bass(14));
    o.padIns = b.add(bank::pad(5, 12, 1800, 20, 800));
    o.leadIns = b.add(bank::lead(0.5, 0.9, 6));
    o.boomIns = b.add(bank::boom());
    o.strIns = b.add(bank::strings());
    o.airIns = b.add(bank::air());

    for (int i = 0; i < 6; ++i)
        o.pats.push_back(b.pattern(64));
    for (int i = 0; i < 6; ++i)
        layer(o, i);
    put(b.at(o.pats[0]), 0, fx, degree(o.s, 0), o.airIns, vSet(28),
        music::XmEffect::setGlobalVolume, 0x40);
    effect(b.at(o.pats[1]), 0, fx, music::XmEffect::setGlobalVolume,
           0x40); // the loop comes back at full volume
    steps(o);
    explosion(o);
    fade(o);
    b.song.restart = 1;

    Piece piece = pieceFor(cues.stage);
    const auto& m = cues.moments;
    piece.quietFrom = m.fade;
    std::vector<float> moments = stepMoments(m);
    moments.push_back(m.explosion);
    moments.push_back(m.fade);
    for (float moment : moments)
        piece.cues.push_back(cueAt(b.song, o.tempo, moment));
    // Drums keep the kit's places; the bass sits in the middle, the parts around it.
    echo(b.song, lead, echoCh, 3, 40); // a dotted eighth later, on the other side
    spread(b.song, {-1, -1, -1, 128, 48, 208, 128, 160, 128, -1, 60, -1, 72});
    balance(b.song, 0.93);
    piece.song = std::move(b.song);
    return piece;
}

} // namespace songs
