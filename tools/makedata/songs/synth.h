// Sample synthesis: the show's drums, basses, pads, leads, bells and plucks, all computed, with
// a seeded generator of our own so every run gives the same bytes.
#pragma once

#include "xm_file.h"

#include <cstdint>
#include <vector>

namespace synth {

struct Rng {
    uint32_t state = 0x9E3779B9u;
    float next(); // -1..1, xorshift: the one random sequence of the song generator
};

using Wave = std::vector<float>;

// Pitch of a note (1 = C-0) in Hz.
double noteHz(int note);

// Relative note and finetune so that `keyNote` plays the sample at `rate` frames a second;
// returns the rate actually reached (finetune steps are 1/128 of a semitone).
double tune(xm::Sample& sample, double rate, int keyNote);

// Scales the wave to `peak` of full scale and stores it in the sample.
void store(xm::Sample& sample, const Wave& wave, double peak = 0.9);

// Melodic samples are tuned so that C-4 (note 49) sounds middle C.
xm::Sample kick(double hz);
xm::Sample snare();
xm::Sample hat(bool open);
xm::Sample crash();
xm::Sample bass(double brightness);
xm::Sample supersaw(int voices, double detuneCents, double cutoff); // pad, forward loop
xm::Sample organ(const std::vector<double>& partials);              // ping-pong loop
xm::Sample lead(double pulseWidth, double sawMix);
xm::Sample chip(double duty); // 8-bit
xm::Sample bell(double ratio, double seconds);
xm::Sample pluck(double damping, uint32_t seed);
xm::Sample air(uint32_t seed); // filtered noise, ping-pong loop
xm::Sample boom();             // explosion: noise and falling sine

} // namespace synth
