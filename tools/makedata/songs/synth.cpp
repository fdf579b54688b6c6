/*
 * Computes drum, bass, pad, lead, bell and noise samples from sines, saws and seeded noise. An
 * instrument function calls tune first, which sets the sample's pitch fields and returns the rate
 * that pitch really gives. It then fills a floating-point wave, and store sets the level and turns
 * it into 16-bit frames. The bass, pad, strings and lead pass through looped, which joins attack
 * and loop in a fresh sample, so their tuning is copied over afterwards. Filters and generators
 * are local to each call, so equal arguments give equal samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double pi = std::numbers::pi;
// Equals noteHz(49). A voice with a whole number of frames per cycle takes that number times this
// as its rate: 64 frames a cycle need about 16744 frames a second.
constexpr double middleC = 261.6255653;
constexpr int keyC4 = 49;

// One-pole low-pass, coefficient from a cutoff in Hz.
struct LowPass {
    // The output y starts at zero, so a filter feeding a loop must run until that start has died
    // away, or the loop's end would not meet its beginning.
    double a = 1, y = 0;
    LowPass(double cutoff, double rate) { a = 1 - std::exp(-2 * pi * cutoff / rate); }
    double step(double x) { return y += a * (x - y); }
};

// The phase counts cycles, not radians, and only its fraction matters: 2.25 gives -0.5.
double saw(double phase) {
    return 2 * (phase - std::floor(phase)) - 1;
}

// Short rise so the first frame starts from silence: the mixer starts notes without a ramp.
void fadeIn(Wave& w, int frames) {
    // Frame i is scaled by i / frames, so frame 0 becomes exactly zero. A wave shorter than the
    // fade is scaled over its whole length and never reaches full level.
    for (int i = 0; i < frames && i < static_cast<int>(w.size()); ++i)
        w[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(frames);
}

// The mirror of fadeIn: the last frame becomes exactly zero, so a sample that has not fully
// decayed still ends without a step.
void fadeOut(Wave& w, int frames) {
    const int n = static_cast<int>(w.size());
    for (int i = 0; i < frames && i < n; ++i)
        w[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(frames);
}

// A melodic sample whose loop holds `cycles` periods of `period` frames: the synthesis is
// exactly periodic there, so the loop seam is silent.
xm::Sample looped(const Wave& attack, const Wave& loop, xm::Loop mode) {
    xm::Sample s;
    // The loop's mean is taken out of the whole sample: no offset while it holds.
    double mean = 0;
    for (float v : loop)
        mean += v;
    // The divisor is at least 1, so an empty loop does not divide by zero.
    mean /= static_cast<double>(std::max<size_t>(loop.size(), 1));
    Wave w = attack;
    w.insert(w.end(), loop.begin(), loop.end());
    for (float& v : w)
        v -= static_cast<float>(mean);
    // Attack and loop are stored in one call so that both get the same gain. The saturation works
    // frame by frame, so a periodic loop stays periodic.
    store(s, w);
    s.loop = mode;
    s.loopStart = static_cast<uint32_t>(attack.size());
    s.loopLength = static_cast<uint32_t>(loop.size());
    return s;
}

} // namespace

// The state must not be zero: the shifts would keep it there and every result would be -1. The
// order and sizes of the shifts fix the sequence, so changing them changes all noise made from a
// given seed.
float Rng::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

double noteHz(int note) {
    return 440.0 * std::pow(2.0, (note - 58) / 12.0);
}

double tune(xm::Sample& sample, double rate, int keyNote) {
    // A sample with no transposition plays note 49 at 8363 frames a second; semis is the distance
    // from there to the wanted rate, less the key's own distance from 49.
    const double semis = 12 * std::log2(rate / 8363.0) - (keyNote - 49);
    const long q = std::lround(semis * 128);
    // Adding 64 before the floor picks the nearest semitone, which keeps finetune within -64..63.
    // For 22050 at key 49, q is 2148, so the relative note is 17 and the finetune 2148 - 2176 =
    // -28.
    const long rel = static_cast<long>(std::floor(static_cast<double>(q + 64) / 128));
    sample.relativeNote = static_cast<int8_t>(rel);
    sample.finetune = static_cast<int8_t>(q - rel * 128);
    return 8363.0 * std::pow(2.0, (static_cast<double>(q) / 128 + (keyNote - 49)) / 12);
}

void store(xm::Sample& sample, const Wave& wave, double peak) {
    // The tiny start value keeps the division below defined for a silent wave, which is stored as
    // zeros.
    float top = 1e-9f;
    for (float v : wave)
        top = std::max(top, std::fabs(v));
    // Gentle saturation: the transients' tips come down against the body, so the mix
    // reaches its loudness with headroom left (no limiter in the engine).
    const double drive = 2.5;
    // Dividing by tanh(drive) puts the loudest frame exactly at `peak` of full scale. A frame at
    // half the wave's top comes out at about 0.86 of that level. `peak` must not exceed 1, or the
    // 16-bit cast would overflow.
    const double scale = peak * 32767 / std::tanh(drive);
    sample.frames.resize(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        sample.frames[i] =
            static_cast<int16_t>(std::lround(std::tanh(drive * wave[i] / top) * scale));
}

xm::Sample kick(double hz) {
    xm::Sample s;
    s.name = "kick";
    const double rate = tune(s, 22050, keyC4);
    // Short enough to have died away before a kick a dotted eighth later retriggers it.
    Wave w(static_cast<size_t>(rate * 0.3));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = hz + 110 * std::exp(-t * 28) + 600 * std::exp(-t * 300);
        // The phase is summed frame by frame because the frequency moves; sin(2 * pi * f * t)
        // would bend the pitch wrongly. The pitch starts 710 Hz above `hz` and is about 113 Hz
        // above it after 10 ms.
        phase += f / rate;
        const double body = std::sin(2 * pi * phase) * std::exp(-t * 7.5);
        w[i] = static_cast<float>(std::tanh(1.6 * body));
    }
    fadeIn(w, 16);
    // The envelope still stands at about a tenth when the wave ends, so the fade has to bring it
    // to zero.
    fadeOut(w, static_cast<int>(rate * 0.08));
    store(s, w);
    return s;
}

xm::Sample snare() {
    xm::Sample s;
    s.name = "snare";
    const double rate = tune(s, 22050, keyC4);
    Wave w(static_cast<size_t>(rate * 0.25));
    Rng random{0x1234567u};
    LowPass tone(5000, rate), low(900, rate);
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += (185 + 60 * std::exp(-t * 40)) / rate;
        const double noise = tone.step(random.next());
        // Subtracting the low-passed noise leaves a band between roughly 900 and 5000 Hz. It
        // decays more slowly than the sine, so the rattle outlasts the drum's tone.
        const double bright = noise - low.step(noise);
        w[i] = static_cast<float>(0.6 * std::sin(2 * pi * phase) * std::exp(-t * 22) +
                                  1.1 * bright * std::exp(-t * 13));
    }
    fadeIn(w, 8);
    fadeOut(w, static_cast<int>(rate * 0.06));
    store(s, w);
    return s;
}

xm::Sample hat(bool open) {
    xm::Sample s;
    s.name = open ? "open hat" : "closed hat";
    // The flag only marks the sample as 8-bit; store fills the frames on the 16-bit scale either
    // way.
    s.sixteenBit = false;
    const double rate = tune(s, 33075, keyC4);
    Wave w(static_cast<size_t>(rate * (open ? 0.4 : 0.07)));
    Rng random{open ? 0xBADC0DEu : 0xC0FFEEu};
    LowPass low(6000, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double n = random.next();
        // What the low-pass removes is the low end, so the difference acts as a high-pass at 6
        // kHz.
        w[i] = static_cast<float>((n - low.step(n)) * std::exp(-t * (open ? 8 : 60)));
    }
    fadeIn(w, 4);
    fadeOut(w, 64);
    store(s, w);
    return s;
}

xm::Sample crash() {
    xm::Sample s;
    s.name = "crash";
    s.sixteenBit = false;
    const double rate = tune(s, 33075, keyC4);
    Wave w(static_cast<size_t>(rate * 1.3));
    Rng random{0xFACADEu};
    // `top` trims the noise above 12 kHz and `low` is subtracted to remove what lies below 3 kHz.
    LowPass low(3000, rate), top(12000, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double n = top.step(random.next());
        w[i] = static_cast<float>((n - low.step(n)) * std::exp(-t * 2.6));
    }
    fadeIn(w, 8);
    fadeOut(w, 2000);
    store(s, w);
    return s;
}

xm::Sample bass(double brightness) {
    xm::Sample s;
    s.name = "bass";
    const int period = 128;
    const double rate = tune(s, period * middleC, keyC4);
    (void)rate;
    // Attack: a saw through a filter that closes onto the sustained tone; the loop repeats
    // the settled last cycle.
    const int attackCycles = 24;
    Wave attack, loop;
    double y1 = 0, y2 = 0;
    // Cutoffs here are multiples of the note's own frequency, since the rate is `period` times
    // that frequency. The poles y1 and y2 are kept by hand because the cutoff changes with each
    // frame, while LowPass fixes its own.
    auto filtered = [&](int i, double cutoff) {
        const double x = saw(static_cast<double>(i) / period) * 0.7 +
                         0.5 * std::sin(2 * pi * static_cast<double>(i) / period);
        const double a = 1 - std::exp(-2 * pi * cutoff / period);
        y1 += a * (x - y1);
        y2 += a * (y1 - y2);
        return static_cast<float>(y2);
    };
    for (int i = 0; i < period * attackCycles; ++i) {
        const double k = static_cast<double>(i) / (period * attackCycles);
        // The cutoff falls along a square curve to 3: with brightness 0.5 it starts at 8 and is at
        // 4.25 halfway.
        attack.push_back(filtered(i, 3.0 + brightness * 10 * (1 - k) * (1 - k)));
    }
    for (int c = 0; c < 4; ++c) { // settle the filter
        // Only the fourth cycle is kept; the earlier ones just carry y1 and y2 on. The attack is a
        // whole number of cycles, so restarting i at 0 keeps the phase unbroken.
        loop.clear();
        for (int i = 0; i < period; ++i)
            loop.push_back(filtered(i, 3.0));
    }
    fadeIn(attack, 24);
    // Keep the attack continuous with the settled cycle.
    const float jump = attack.back() - loop.front();
    // The correction grows to the full jump over the last 64 frames, so the attack's last frame
    // equals the loop's first.
    for (size_t i = 0; i < 64; ++i)
        attack[attack.size() - 64 + i] -= jump * static_cast<float>(i + 1) / 64.0f;
    xm::Sample out = looped(attack, loop, xm::Loop::forward);
    out.name = s.name;
    out.relativeNote = s.relativeNote;
    out.finetune = s.finetune;
    return out;
}

xm::Sample supersaw(int voices, double detuneCents, double cutoff) {
    xm::Sample s;
    const int period = 64;
    const int cycles = 256; // every voice fits a whole number of cycles in the loop
    tune(s, period * middleC, keyC4);
    const int length = period * cycles;
    Wave loop(static_cast<size_t>(length), 0.0f);
    for (int v = 0; v < voices; ++v) {
        const double spread = voices > 1 ? (2.0 * v / (voices - 1) - 1) : 0;
        const double wanted = cycles * std::pow(2.0, spread * detuneCents / 1200);
        // Rounding to whole cycles makes each saw meet itself at the seam. Five voices at 16 cents
        // get 254, 255, 256, 257 and 258 cycles. One cycle is about 6.8 cents, so a detune under
        // about 3.4 cents rounds away to none.
        const double k = std::round(wanted);
        // Staggered starting phases keep the voices' jumps from falling on the same frame.
        const double offset = 0.37 * v;
        for (int i = 0; i < length; ++i)
            loop[static_cast<size_t>(i)] +=
                static_cast<float>(saw(k * i / length + offset) / voices);
    }
    // Run the filter over the loop twice so its output is periodic too.
    LowPass a(cutoff, period * middleC), b(cutoff, period * middleC);
    Wave out(loop.size());
    // The filters keep their state from pass to pass and each pass overwrites `out`, so what
    // remains is the settled last pass.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < loop.size(); ++i)
            out[i] = static_cast<float>(b.step(a.step(loop[i])));
    xm::Sample r = looped({}, out, xm::Loop::forward);
    r.name = "pad";
    r.relativeNote = s.relativeNote;
    r.finetune = s.finetune;
    return r;
}

xm::Sample organ(const std::vector<double>& partials) {
    xm::Sample s;
    const int period = 64;
    const int cycles = 128;
    tune(s, period * middleC, keyC4);
    const int length = period * cycles;
    Wave loop(static_cast<size_t>(length), 0.0f);
    // Cosine partials, two slightly detuned sets: symmetric about both loop ends, so a
    // ping-pong loop turns without a seam.
    for (int d = 0; d < 2; ++d)
        for (size_t h = 0; h < partials.size(); ++h) {
            // The second set has one cycle more per loop, so every pair of partials beats at the
            // same rate: in step at the loop's ends, cancelling in its middle. At C-4 one run
            // through the loop takes about half a second.
            const double k = static_cast<double>(cycles * (h + 1) + d);
            for (int i = 0; i < length; ++i)
                loop[static_cast<size_t>(i)] +=
                    static_cast<float>(partials[h] * std::cos(2 * pi * k * i / length));
        }
    xm::Sample r = looped({}, loop, xm::Loop::pingPong);
    r.name = "strings";
    r.relativeNote = s.relativeNote;
    r.finetune = s.finetune;
    return r;
}

xm::Sample lead(double pulseWidth, double sawMix) {
    xm::Sample s;
    const int period = 64;
    tune(s, period * middleC, keyC4);
    Wave loop;
    // Two poles: bright enough to sing, without the buzz of a bare pulse.
    LowPass lp(0.14 * period * middleC, period * middleC),
        lp2(0.2 * period * middleC, period * middleC);
    // Four passes over the same two cycles settle both filters; clearing the loop drops the output
    // of the earlier ones.
    for (int pass = 0; pass < 4; ++pass) {
        loop.clear();
        for (int i = 0; i < period * 2; ++i) {
            const double ph = static_cast<double>(i % period) / period;
            const double pulse = ph < pulseWidth ? 1.0 : -1.0;
            loop.push_back(
                static_cast<float>(lp2.step(lp.step((1 - sawMix) * pulse + sawMix * saw(ph)))));
        }
    }
    xm::Sample r = looped({}, loop, xm::Loop::forward);
    r.name = "lead";
    r.relativeNote = s.relativeNote;
    r.finetune = s.finetune;
    return r;
}

xm::Sample chip(double duty) {
    xm::Sample s;
    s.name = "chip";
    s.sixteenBit = false;
    const int period = 32;
    tune(s, period * middleC, keyC4);
    Wave w;
    // With a duty of 0.25, 8 frames sit at 0.75 and 24 at -0.25, which sum to zero.
    for (int i = 0; i < period; ++i) // centred on zero whatever the duty
        w.push_back(static_cast<float>((static_cast<double>(i) / period < duty ? 1 : 0) - duty));
    store(s, w, 0.6);
    s.loop = xm::Loop::forward;
    s.loopStart = 0;
    s.loopLength = period;
    return s;
}

xm::Sample bell(double ratio, double seconds) {
    xm::Sample s;
    s.name = "bell";
    const double rate = tune(s, 32 * middleC, keyC4);
    Wave w(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Phase modulation makes the overtones. Its depth decays faster than the note itself, from
        // 2.2 to about 0.11 after a second, so a bright strike settles into nearly a plain sine.
        const double mod = std::sin(2 * pi * middleC * ratio * t) * 2.2 * std::exp(-t * 3);
        w[i] = static_cast<float>(std::sin(2 * pi * middleC * t + mod) * std::exp(-t * 2.2) +
                                  0.3 * std::sin(2 * pi * middleC * 2.01 * t) * std::exp(-t * 5));
    }
    fadeIn(w, 12);
    fadeOut(w, 400);
    store(s, w);
    return s;
}

xm::Sample pluck(double damping, uint32_t seed) {
    Rng random{seed};
    xm::Sample s;
    s.name = "pluck";
    const int period = 64;
    const double rate = tune(s, period * middleC, keyC4);
    Wave line(static_cast<size_t>(period));
    LowPass shape(rate * 0.15, rate);
    double mean = 0;
    for (float& v : line)
        mean += v = static_cast<float>(shape.step(random.next()));
    // The averaging below hardly damps a constant offset, so it is removed from the noise first.
    for (float& v : line)
        v -= static_cast<float>(mean / period);
    Wave w(static_cast<size_t>(rate * 0.9));
    for (size_t i = 0; i < w.size(); ++i) {
        const size_t k = i % static_cast<size_t>(period);
        const size_t n = (k + 1) % static_cast<size_t>(period);
        const float v = line[k];
        // A plucked string: each frame returns one period later as the damped average of itself
        // and its neighbour. The update must be in place: at k = 63 the neighbour is line[0],
        // already renewed, which is the very next output frame, so the rule holds across the wrap.
        // `damping` must stay at or below 1 for the tone not to grow.
        line[k] = static_cast<float>(damping * 0.5 * (line[k] + line[n]));
        w[i] = v;
    }
    fadeIn(w, 8);
    fadeOut(w, 600);
    store(s, w);
    return s;
}

xm::Sample air(uint32_t seed) {
    Rng random{seed};
    xm::Sample s;
    s.name = "air";
    const double rate = tune(s, 11025, keyC4); // nothing above 2 kHz to keep
    Wave w(static_cast<size_t>(rate * 0.8));
    LowPass a(1200, rate), b(1200, rate), hp(200, rate);
    for (float& v : w) {
        const double n = b.step(a.step(random.next()));
        v = static_cast<float>(n - hp.step(n));
    }
    fadeIn(w, 1000);
    store(s, w);
    s.loop = xm::Loop::pingPong;
    // The loop starts after the fade-in, which would otherwise return as a dip on every turn.
    // Noise has no period to match, so the loop runs back and forth and its ends meet without a
    // jump. The wave must be longer than 1000 frames, as the length is unsigned.
    s.loopStart = 1000;
    s.loopLength = static_cast<uint32_t>(w.size()) - 1000;
    return s;
}

xm::Sample boom() {
    xm::Sample s;
    s.name = "boom";
    const double rate = tune(s, 11025, keyC4); // a low rumble: a low rate will do
    Wave w(static_cast<size_t>(rate * 1.6));
    Rng random{0xB00Bu};
    LowPass a(700, rate), b(400, rate);
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The sine falls from 125 Hz towards 35 Hz.
        phase += (35 + 90 * std::exp(-t * 6)) / rate;
        const double n = b.step(a.step(random.next()));
        // The decay lies inside the tanh, so the start is driven into saturation and the
        // distortion fades with the level. The noise is weighted up because two low-passes have
        // taken most of its strength.
        w[i] = static_cast<float>(
            std::tanh((1.2 * std::sin(2 * pi * phase) + 3.5 * n) * std::exp(-t * 2.4) * 1.5));
    }
    fadeIn(w, 20);
    fadeOut(w, 3000);
    store(s, w);
    return s;
}

} // namespace synth
