#include "compose.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace compose {

int note(const std::string& name) {
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    const int base = letters[name[0] - 'A'];
    const int sharp = name[1] == '#' ? 1 : 0;
    const int octave = name[2] - '0';
    return 1 + octave * 12 + base + sharp;
}

Scale major(int root) {
    return {root, {0, 2, 4, 5, 7, 9, 11}};
}
Scale minor(int root) {
    return {root, {0, 2, 3, 5, 7, 8, 10}};
}

int degree(const Scale& scale, int d) {
    const int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return scale.root + octave * 12 + scale.steps[static_cast<size_t>(d - octave * 7)];
}

std::vector<int> chord(const Scale& scale, int d, int size) {
    std::vector<int> notes;
    for (int i = 0; i < size; ++i)
        notes.push_back(degree(scale, d + 2 * i));
    return notes;
}

int Hand::vary(int base, int spread) {
    const int v = base + static_cast<int>(rng.next() * static_cast<float>(spread));
    return std::clamp(v, 1, 64);
}

void put(xm::Pattern& p, int row, int ch, int n, int ins, uint8_t vol, music::XmEffect fx,
         uint8_t param) {
    if (row < 0 || row >= p.rows)
        return;
    xm::Cell& c = xm::at(p, row, ch);
    c.note = static_cast<uint8_t>(n);
    c.instrument = static_cast<uint8_t>(ins);
    c.volume = vol;
    if (fx != music::XmEffect::arpeggio || param != 0) {
        c.effect = music::xmEffectType(fx);
        c.param = param;
    }
}

void effect(xm::Pattern& p, int row, int ch, music::XmEffect fx, uint8_t param) {
    if (row < 0 || row >= p.rows)
        return;
    xm::Cell& c = xm::at(p, row, ch);
    c.effect = music::xmEffectType(fx);
    c.param = param;
}

void volume(xm::Pattern& p, int row, int ch, uint8_t vol) {
    if (row >= 0 && row < p.rows)
        xm::at(p, row, ch).volume = vol;
}

void off(xm::Pattern& p, int row, int ch) {
    if (row >= 0 && row < p.rows && xm::at(p, row, ch).note == 0)
        xm::at(p, row, ch).note = xm::keyOff;
}

void glide(xm::Pattern& p, int row, int ch, int n, uint8_t speed) {
    put(p, row, ch, n, 0, 0, music::XmEffect::tonePortamento, speed);
    if (row > 0 &&
        xm::at(p, row - 1, ch).effect == music::xmEffectType(music::XmEffect::extended) &&
        (xm::at(p, row - 1, ch).param >> 4) == static_cast<uint8_t>(music::XmExtended::noteCut))
        effect(p, row - 1, ch, music::XmEffect::arpeggio, 0);
}

Motif transpose(Motif m, int degrees) {
    for (Note& n : m)
        if (n.degree != -100)
            n.degree += degrees;
    return m;
}

Motif stretch(Motif m, int factor) {
    for (Note& n : m) {
        n.row *= factor;
        n.length *= factor;
    }
    return m;
}

Motif louder(Motif m, int amount) {
    for (Note& n : m)
        n.velocity = std::clamp(n.velocity + amount, 1, 64);
    return m;
}

void play(xm::Pattern& p, int ch, int startRow, const Motif& m, const Scale& s, int ins, int octave,
          Hand& hand, bool offs) {
    for (size_t i = 0; i < m.size(); ++i) {
        const Note& n = m[i];
        if (n.degree == -100)
            continue;
        const int row = startRow + n.row;
        put(p, row, ch, degree(s, n.degree) + 12 * octave, ins, vSet(hand.vary(n.velocity, 4)));
        const int end = row + n.length;
        const bool joined = i + 1 < m.size() && startRow + m[i + 1].row == end;
        if (offs && !joined)
            off(p, end, ch);
        const bool cut = joined || (offs && end == p.rows);
        if (cut && hand.cutTick > 0 && end - 1 >= row && end - 1 < p.rows &&
            xm::at(p, end - 1, ch).effect == 0)
            effect(p, end - 1, ch, music::XmEffect::extended,
                   music::xmExtendedParameter(music::XmExtended::noteCut, hand.cutTick));
    }
}

void drums(xm::Pattern& p, int ch, int startRow, const std::string& steps, int n, int ins, int loud,
           Hand& hand) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const int row = startRow + static_cast<int>(i);
        switch (steps[i]) {
        case 'x':
            put(p, row, ch, n, ins, vSet(hand.vary(loud, 2)));
            break;
        case 'o':
            put(p, row, ch, n, ins, vSet(hand.vary(loud * 5 / 8, 5)));
            break;
        case 'r':
            put(p, row, ch, n, ins, vSet(hand.vary(loud * 3 / 4, 3)), music::XmEffect::extended,
                music::xmExtendedParameter(music::XmExtended::retrigger, 3));
            break;
        case 'c':
            put(p, row, ch, n, ins, vSet(hand.vary(loud * 3 / 4, 3)), music::XmEffect::extended,
                music::xmExtendedParameter(music::XmExtended::noteCut, 2));
            break;
        default:
            break;
        }
    }
}

int Build::add(xm::Instrument ins) {
    song.instruments.push_back(std::move(ins));
    return static_cast<int>(song.instruments.size());
}

int Build::pattern(int rows) {
    song.patterns.push_back(xm::makePattern(rows, song.channels));
    song.orders.push_back(static_cast<uint8_t>(song.patterns.size() - 1));
    return static_cast<int>(song.patterns.size()) - 1;
}

std::vector<int> voiceLead(const std::vector<int>& previous, const std::vector<int>& chord) {
    if (previous.size() != chord.size())
        return chord;
    std::vector<int> best;
    int bestCost = 1 << 30;
    for (size_t inv = 0; inv < chord.size(); ++inv) {
        std::vector<int> notes;
        for (size_t i = 0; i < chord.size(); ++i)
            notes.push_back(chord[(i + inv) % chord.size()]);
        // Lowest voice nearest the previous lowest voice, the others stacked above it.
        int base = notes[0];
        while (base - previous[0] > 6)
            base -= 12;
        while (previous[0] - base > 6)
            base += 12;
        std::vector<int> stacked = {base};
        for (size_t i = 1; i < notes.size(); ++i) {
            int n = notes[i];
            while (n <= stacked.back())
                n += 12;
            while (n - 12 > stacked.back())
                n -= 12;
            stacked.push_back(n);
        }
        int cost = 0;
        for (size_t i = 0; i < notes.size(); ++i)
            cost += std::abs(stacked[i] - previous[i]);
        if (cost < bestCost) {
            bestCost = cost;
            best = stacked;
        }
    }
    return best;
}

void padChord(xm::Pattern& p, int firstCh, int row, Voicing& v, const std::vector<int>& chord,
              int ins, int vol, uint8_t glide, bool retrigger) {
    const bool first = retrigger || v.notes.size() != chord.size();
    v.notes = voiceLead(v.notes, chord);
    for (size_t i = 0; i < v.notes.size(); ++i) {
        const int ch = firstCh + static_cast<int>(i);
        if (first)
            put(p, row, ch, v.notes[i], ins, vSet(vol));
        else
            put(p, row, ch, v.notes[i], 0, 0, music::XmEffect::tonePortamento, glide);
    }
}

void bassBar(xm::Pattern& p, int ch, int row, const std::string& rhythm, int root, int ins, int vol,
             int speed, Hand& hand) {
    for (size_t i = 0; i < rhythm.size(); ++i) {
        const char c = rhythm[i];
        int n = 0;
        if (c == 'r')
            n = root;
        else if (c == 'f')
            n = root + 7;
        else if (c == 'o')
            n = root + 12;
        else if (c == 'l')
            n = root - 12;
        const int r = row + static_cast<int>(i);
        if (n != 0) {
            put(p, r, ch, n, ins, vSet(hand.vary(vol, 4)));
            if (r > 0 && xm::at(p, r - 1, ch).effect == 0)
                effect(p, r - 1, ch, music::XmEffect::extended,
                       music::xmExtendedParameter(music::XmExtended::noteCut, speed - 1));
        } else if (c == '-') {
            off(p, r, ch);
        }
    }
}

void balance(xm::Song& song, double gain) {
    auto scale = [gain](int v) { return std::clamp(static_cast<int>(v * gain + 0.5), 0, 64); };
    for (xm::Pattern& p : song.patterns)
        for (xm::Cell& c : p.cells) {
            if (c.volume >= 0x10 && c.volume <= 0x50)
                c.volume = vSet(scale(c.volume - 0x10));
            if (c.effect == music::xmEffectType(music::XmEffect::setVolume))
                c.param = static_cast<uint8_t>(scale(c.param));
        }
    for (xm::Instrument& ins : song.instruments)
        for (xm::Sample& s : ins.samples)
            s.volume = static_cast<uint8_t>(scale(s.volume));
}

void spread(xm::Song& song, const std::vector<int>& pans) {
    // The place each channel asks of each instrument it plays, and the instrument that plays
    // it there.
    std::map<std::pair<int, int>, int> placed;
    const std::vector<xm::Instrument> original = song.instruments;
    auto target = [&](int ins, int pan) {
        const auto key = std::make_pair(ins, pan);
        if (auto it = placed.find(key); it != placed.end())
            return it->second;
        bool first = true;
        for (const auto& [k, v] : placed)
            first = first && k.first != ins;
        int number = ins;
        if (!first) {
            song.instruments.push_back(original[static_cast<size_t>(ins - 1)]);
            number = static_cast<int>(song.instruments.size());
        }
        if (pan >= 0)
            for (xm::Sample& s : song.instruments[static_cast<size_t>(number - 1)].samples)
                s.panning = static_cast<uint8_t>(std::clamp(pan, 0, 255));
        placed[key] = number;
        return number;
    };
    const int instruments = static_cast<int>(song.instruments.size());
    for (xm::Pattern& p : song.patterns)
        for (int row = 0; row < p.rows; ++row)
            for (int ch = 0; ch < p.channels; ++ch) {
                xm::Cell& c = p.cells[static_cast<size_t>(row * p.channels + ch)];
                if (c.instrument == 0 || c.instrument > instruments)
                    continue;
                const int pan =
                    ch < static_cast<int>(pans.size()) ? pans[static_cast<size_t>(ch)] : -1;
                c.instrument = static_cast<uint8_t>(target(c.instrument, pan));
            }
}

void echo(xm::Song& song, int from, int to, int rows, int percent) {
    using music::XmEffect;
    using music::XmExtended;
    auto quieter = [percent](int v) { return std::clamp((v * percent + 50) / 100, 0, 64); };
    for (xm::Pattern& p : song.patterns)
        for (int row = p.rows - 1; row >= rows; --row) {
            xm::Cell c = xm::at(p, row - rows, from);
            if (c.volume >= 0x10 && c.volume <= 0x50)
                c.volume = vSet(quieter(c.volume - 0x10));
            else if (c.volume >= 0xC0 && c.volume < 0xF0)
                c.volume = 0; // panning stays the echo's own
            if (c.volume == 0 && c.note >= 1 && c.note <= 96 && c.instrument > 0 &&
                c.instrument <= song.instruments.size()) {
                const xm::Instrument& ins = song.instruments[c.instrument - 1u];
                if (!ins.samples.empty())
                    c.volume = vSet(quieter(ins.samples[ins.noteMap[c.note - 1u]].volume));
            }
            const auto fx = static_cast<XmEffect>(c.effect);
            const int x = c.param >> 4;
            const bool shapesNote =
                fx <= XmEffect::tremolo || fx == XmEffect::sampleOffset ||
                fx == XmEffect::volumeSlide || fx == XmEffect::keyOff || fx == XmEffect::tremor ||
                fx == XmEffect::extraFinePortamento ||
                (fx == XmEffect::extended && x != static_cast<int>(XmExtended::patternLoop) &&
                 x != static_cast<int>(XmExtended::patternDelay) &&
                 x != static_cast<int>(XmExtended::setPanning));
            if (fx == XmEffect::setVolume)
                c.param = static_cast<uint8_t>(quieter(c.param));
            else if (!shapesNote)
                c.effect = c.param = 0;
            xm::at(p, row, to) = c;
        }
}

namespace bank {

namespace {

xm::Instrument one(const std::string& name, xm::Sample s) {
    xm::Instrument ins;
    ins.name = name;
    ins.samples.push_back(std::move(s));
    return ins;
}

// Sustain until key off, then the fade-out takes the note away.
xm::Envelope held(int attack, int level) {
    xm::Envelope e;
    e.points = {{0, 0},
                {static_cast<uint16_t>(std::max(attack, 1)), 64},
                {static_cast<uint16_t>(std::max(attack, 1) + 20), static_cast<uint16_t>(level)}};
    e.sustain = 2;
    return e;
}

} // namespace

xm::Instrument kit() {
    xm::Instrument ins;
    ins.name = "drum kit";
    const int keys[5] = {kickKey, snareKey, hatKey, openKey, crashKey};
    ins.samples = {synth::kick(48), synth::snare(), synth::hat(false), synth::hat(true),
                   synth::crash()};
    for (size_t i = 0; i < ins.samples.size(); ++i)
        ins.samples[i].relativeNote =
            static_cast<int8_t>(ins.samples[i].relativeNote - (keys[i] - 49));
    // Each key region plays its own drum; neighbouring keys detune it (toms from the snare).
    for (int n = 0; n < 96; ++n) {
        const int note = n + 1;
        uint8_t slot = 0;
        if (note >= snareKey - 1)
            slot = 1;
        if (note >= hatKey)
            slot = 2;
        if (note >= openKey)
            slot = 3;
        if (note >= crashKey)
            slot = 4;
        ins.noteMap[static_cast<size_t>(n)] = slot;
    }
    ins.samples[2].panning = 176; // hats apart from the kick and snare in the middle
    ins.samples[3].panning = 84;
    ins.samples[4].volume = 44; // the crash stacks on the loudest hits
    return ins;
}

xm::Instrument bass(double brightness) {
    xm::Instrument ins;
    ins.name = "bass";
    ins.samples = {synth::bass(brightness), synth::bass(brightness * 0.5)};
    ins.samples[1].volume = 56;
    for (int n = 0; n < 96; ++n) // darker sample above C-3, where the tone is bright enough
        ins.noteMap[static_cast<size_t>(n)] = n + 1 >= 37 ? 1 : 0;
    ins.volume.points = {{0, 64}, {8, 52}, {40, 40}};
    ins.volume.sustain = 2;
    ins.fadeout = 2400;
    return ins;
}

xm::Instrument pad(int voices, double cents, double cutoff, int attack, uint16_t fade) {
    xm::Instrument ins = one("pad", synth::supersaw(voices, cents, cutoff));
    ins.volume = held(attack, 52);
    ins.panning.points = {{0, 32}, {60, 18}, {120, 46}, {180, 32}};
    ins.panning.loopStart = 0;
    ins.panning.loopEnd = 3;
    ins.fadeout = fade;
    ins.vibratoType = 0;
    ins.vibratoSweep = 60;
    ins.vibratoDepth = 3;
    ins.vibratoRate = 6;
    return ins;
}

xm::Instrument strings() {
    // The third and fourth partials inverted: the same spectrum with about half the peak, so
    // the strings fill a mix without setting its peaks.
    xm::Instrument ins = one("strings", synth::organ({1.0, 0.5, -0.3, -0.18, 0.1, 0.06}));
    // Breathing: a looped swell inside the held part.
    ins.volume.points = {{0, 0}, {30, 56}, {60, 44}, {90, 56}};
    ins.volume.loopStart = 1;
    ins.volume.loopEnd = 3;
    ins.volume.sustain = 3;
    ins.fadeout = 500;
    return ins;
}

xm::Instrument lead(double width, double saw, uint8_t vibDepth) {
    xm::Instrument ins = one("lead", synth::lead(width, saw));
    ins.volume.points = {{0, 0}, {2, 64}, {10, 50}, {40, 44}};
    ins.volume.sustain = 3;
    ins.fadeout = 1600;
    ins.vibratoType = 0;
    ins.vibratoSweep = 40;
    ins.vibratoDepth = vibDepth;
    ins.vibratoRate = 12;
    return ins;
}

xm::Instrument bells() {
    xm::Instrument ins;
    ins.name = "bells";
    ins.samples = {synth::bell(3.5, 1.6), synth::bell(1.41, 1.2)};
    for (int n = 0; n < 96; ++n) // glassier partials for the high register
        ins.noteMap[static_cast<size_t>(n)] = n + 1 >= 61 ? 1 : 0;
    ins.volume.points = {{0, 64}, {4, 64}};
    ins.volume.sustain = 1;
    ins.fadeout = 800;
    return ins;
}

xm::Instrument pluck(uint32_t seed) {
    xm::Instrument ins = one("pluck", synth::pluck(0.996, seed));
    ins.volume.points = {{0, 64}, {4, 64}};
    ins.volume.sustain = 1;
    ins.fadeout = 2000;
    return ins;
}

xm::Instrument air() {
    xm::Instrument ins = one("air", synth::air(0x5EED));
    ins.volume = held(40, 60);
    ins.fadeout = 300;
    return ins;
}

// The explosions land on crash and kick: kept under them so the hit does not set the song's peak.
xm::Instrument boom() {
    xm::Instrument ins = one("boom", synth::boom());
    ins.samples[0].volume = 34;
    return ins;
}

xm::Instrument chip(double duty) {
    xm::Instrument ins = one("chip", synth::chip(duty));
    ins.volume.points = {{0, 0}, {1, 64}, {4, 48}, {14, 40}};
    ins.volume.sustain = 3;
    ins.fadeout = 3000;
    return ins;
}

} // namespace bank

} // namespace compose
