#include "mixer.h"

#include "song.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace music {

namespace {

constexpr float gainScale = 1.0f / 255.0f;
constexpr float fractionScale = 1.0f / 2147483648.0f; // 2^-31, for the fraction without its low bit

uint64_t fixedPosition(const MixChannel& c) {
    return (uint64_t{c.position} << 32) | c.positionFraction;
}

void storePosition(MixChannel& c, uint64_t position) {
    c.position = static_cast<uint32_t>(position >> 32);
    c.positionFraction = static_cast<uint32_t>(position);
}

float interpolate(const int16_t* data, uint64_t position) {
    const int16_t* frame = data + (position >> 32);
    float f = static_cast<float>(static_cast<uint32_t>(position) >> 1) * fractionScale;
    float s0 = frame[0];
    float s1 = frame[1];
    return s0 + (s1 - s0) * f;
}

// A run at fixed gains, two frames per iteration; the odd frame is left to the caller. With SSE2
// four frames share each step of the arithmetic (lane by lane the same operations, so the same
// sums as one frame at a time).
uint64_t mixSteady(float* out, const int16_t* data, uint64_t position, uint64_t delta,
                   int32_t pairs, float left, float right) {
    int32_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128 gains = _mm_setr_ps(left, right, left, right);
    const __m128 scale = _mm_set1_ps(fractionScale);
    // The fractions of four positions in a row move on together, modulo 2^32.
    auto d = uint32_t(delta);
    auto f0 = uint32_t(position);
    __m128i fractions =
        _mm_setr_epi32(int32_t(f0), int32_t(f0 + d), int32_t(f0 + 2 * d), int32_t(f0 + 3 * d));
    const __m128i fractionStep = _mm_set1_epi32(int32_t(4 * d));
    // A frame and its neighbour in one 32-bit load: the first in the low half.
    auto framePair = [data](uint64_t p) {
        int32_t pair;
        std::memcpy(&pair, data + (p >> 32), sizeof pair);
        return pair;
    };
    for (; i + 1 < pairs; i += 2) {
        uint64_t p0 = position;
        uint64_t p1 = p0 + delta;
        uint64_t p2 = p1 + delta;
        uint64_t p3 = p2 + delta;
        position = p3 + delta;
        __m128i both = _mm_setr_epi32(framePair(p0), framePair(p1), framePair(p2), framePair(p3));
        __m128 s0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(both, 16), 16));
        __m128 s1 = _mm_cvtepi32_ps(_mm_srai_epi32(both, 16));
        __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions, 1)), scale);
        fractions = _mm_add_epi32(fractions, fractionStep);
        __m128 v = _mm_add_ps(s0, _mm_mul_ps(_mm_sub_ps(s1, s0), f));
        __m128 low = _mm_mul_ps(_mm_unpacklo_ps(v, v), gains);
        __m128 high = _mm_mul_ps(_mm_unpackhi_ps(v, v), gains);
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), low));
        _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), high));
        out += 8;
    }
#endif
    for (; i < pairs; ++i) {
        float v0 = interpolate(data, position);
        position += delta;
        float v1 = interpolate(data, position);
        position += delta;
        out[0] += v0 * left;
        out[1] += v0 * right;
        out[2] += v1 * left;
        out[3] += v1 * right;
        out += 4;
    }
    return position;
}

// A run whose gains move by a fixed step per frame; each frame uses the gain before its step.
uint64_t mixRamp(float* out, const int16_t* data, uint64_t position, uint64_t delta, int32_t frames,
                 float& left, float& right, float stepLeft, float stepRight) {
    for (int32_t i = 0; i < frames; ++i) {
        float v = interpolate(data, position);
        position += delta;
        out[0] += v * left;
        out[1] += v * right;
        left += stepLeft;
        right += stepRight;
        out += 2;
    }
    return position;
}

// Frames until the position leaves the loop (or the sample) in the current direction: forward,
// the first position at or past the end; backward, the first one before the loop start.
// UINT32_MAX when it never does (no step yet).
uint32_t framesToBoundary(const MixChannel& c, uint64_t position, uint64_t step) {
    const Sample& s = *c.sample;
    uint64_t start = uint64_t(uint32_t(s.loopStart)) << 32;
    uint64_t end = (uint64_t(uint32_t(s.loopStart)) + uint32_t(s.loopLength)) << 32;
    uint64_t distance;
    if (c.direction == 2) {
        if (position < start)
            return 0;
        distance = position - start + 1;
    } else {
        if (position >= end)
            return 0;
        distance = end - position;
    }
    if (step == 0)
        return UINT32_MAX;
    uint64_t frames = (distance - 1) / step + 1;
    return frames > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(frames);
}

// Brings a position that has left the loop back inside it; false when the sample ends.
bool wrapAtBoundary(MixChannel& c, uint64_t& position) {
    const Sample& s = *c.sample;
    uint64_t start = uint64_t(uint32_t(s.loopStart)) << 32;
    uint64_t length = uint64_t(uint32_t(s.loopLength)) << 32;
    uint64_t end = start + length;
    if (length == 0 || (s.loopMode != sampleLoopForward && s.loopMode != sampleLoopPingPong))
        return false;
    if (s.loopMode == sampleLoopForward) {
        position = start + (position - end) % length;
        return true;
    }
    // Ping-pong: mirror at each end it crossed (e to 2e - 2^-32 - p) until inside the loop.
    bool atEnd = c.direction != 2;
    uint64_t over = atEnd ? position - end : start - 1 - position;
    if ((over / length) % 2 == 1)
        atEnd = !atEnd;
    over %= length;
    if (atEnd) {
        position = end - 1 - over;
        c.direction = 2;
    } else {
        position = start + over;
        c.direction = 1;
    }
    return true;
}

// Sets up a new ramp when the gains moved away from the targets of the one in progress.
void startRampIfNeeded(MixChannel& c, int32_t rampFrames, float rampReciprocal) {
    if (c.rampFramesLeft != 0 && c.leftGain == c.rampTargetLeft && c.rightGain == c.rampTargetRight)
        return;
    c.rampTargetLeft = c.leftGain;
    c.rampTargetRight = c.rightGain;
    c.rampStepLeft = 0;
    c.rampStepRight = 0;
    c.rampFramesLeft = 0;
    if (c.nextRampFrames != 0) { // a new note's own length, once
        rampFrames = c.nextRampFrames;
        rampReciprocal = 1.0f / float(rampFrames);
        c.nextRampFrames = 0;
    }
    if (c.leftGain != c.currentLeft)
        c.rampStepLeft = (c.leftGain - c.currentLeft) * gainScale * rampReciprocal;
    if (c.rightGain != c.currentRight)
        c.rampStepRight = (c.rightGain - c.currentRight) * gainScale * rampReciprocal;
    if (c.leftGain != c.currentLeft || c.rightGain != c.currentRight)
        c.rampFramesLeft = rampFrames;
}

void mixChannel(float* dest, MixChannel& c, int32_t frames, int32_t rampFrames) {
    const float rampReciprocal = 1.0f / float(rampFrames);
    uint64_t step = (uint64_t{c.step} << 32) | c.stepFraction;
    uint64_t position = fixedPosition(c);
    int32_t remaining = frames;
    while (remaining > 0 && c.sample != nullptr) {
        if (c.fadingOut && c.rampFramesLeft == 0) {
            c.sample = nullptr;
            c.fadingOut = false;
            break;
        }
        uint64_t delta = c.direction == 2 ? 0 - step : step;
        uint32_t boundary = framesToBoundary(c, position, step);
        int32_t run = int32_t(std::min<uint32_t>(uint32_t(remaining), boundary));
        startRampIfNeeded(c, rampFrames, rampReciprocal);
        if (c.rampFramesLeft != 0)
            run = std::min(run, c.rampFramesLeft);
        const int16_t* data = c.sample->data.data();
        if (c.rampFramesLeft != 0) {
            float left = c.currentLeft * gainScale;
            float right = c.currentRight * gainScale;
            position = mixRamp(dest, data, position, delta, run, left, right, c.rampStepLeft,
                               c.rampStepRight);
            c.rampFramesLeft -= run;
            c.currentLeft = c.rampFramesLeft == 0 ? c.rampTargetLeft : left * 255.0f;
            c.currentRight = c.rampFramesLeft == 0 ? c.rampTargetRight : right * 255.0f;
        } else if (c.leftGain == 0 && c.rightGain == 0) {
            position += delta * uint64_t(run); // silent: only the position moves
        } else {
            float left = c.leftGain * gainScale;
            float right = c.rightGain * gainScale;
            position = mixSteady(dest, data, position, delta, run / 2, left, right);
            if (run % 2 == 1)
                position =
                    mixRamp(dest + 2 * (run - 1), data, position, delta, 1, left, right, 0, 0);
        }
        dest += 2 * run;
        remaining -= run;
        if (uint32_t(run) == boundary && !wrapAtBoundary(c, position)) {
            c.sample = nullptr;
            position = 0;
        }
    }
    storePosition(c, position);
}

void setGains(MixChannel& c) {
    c.leftGain = float(255 - c.panning) * c.volume / 255.0f;
    c.rightGain = float(c.panning) * c.volume / 255.0f;
}

} // namespace

void mixChannelStart(MixChannel& c, const Sample* sample, int32_t startOffset) {
    if (sample == nullptr)
        return;
    int64_t end = int64_t(sample->loopStart) + sample->loopLength;
    // The interpolation reads the frame after the loop end: refuse data that lacks it.
    if (end > 0 && (sample->loopStart < 0 || sample->loopLength < 0 ||
                    int64_t(sample->data.size()) < end + 2)) {
        mixChannelStop(c);
        return;
    }
    c.sample = sample;
    c.fadingOut = false;
    if (startOffset < 0 || startOffset >= end)
        startOffset = 0;
    c.position = uint32_t(startOffset);
    c.positionFraction = 0;
    c.direction = 1;
}

void mixChannelStop(MixChannel& c) {
    c.position = 0;
    c.positionFraction = 0;
    c.sample = nullptr;
    c.fadingOut = false;
}

void mixChannelSetFrequency(MixChannel& channel, double frequency, int32_t rate) {
    channel.frequency = int32_t(std::clamp(frequency, -2.0e9, 2.0e9));
    if (rate <= 0)
        return;
    // The fraction of a hertz counts too: whole hertz put a note up to 1 Hz off, which a long
    // sample hears as a drift against the other players of the same note.
    double clamped = std::clamp(frequency, 100.0, 705600.0);
    auto whole = int64_t(clamped);
    uint64_t fixed = (uint64_t(whole) << 32) / uint64_t(rate) +
                     uint64_t((clamped - double(whole)) * 4294967296.0 / double(rate));
    channel.step = uint32_t(fixed >> 32);
    channel.stepFraction = uint32_t(fixed);
}

void mixChannelSetVolume(MixChannel& channel, float volume) {
    channel.volume = std::clamp(volume, 0.0f, 255.0f);
    setGains(channel);
}

void mixChannelSettleIfSilent(MixChannel& channel) {
    if (channel.sample != nullptr)
        return;
    channel.currentLeft = channel.rampTargetLeft = channel.leftGain;
    channel.currentRight = channel.rampTargetRight = channel.rightGain;
    channel.rampFramesLeft = 0;
}

void mixChannelFadeIn(MixChannel& channel, int32_t rampFrames) {
    channel.currentLeft = 0;
    channel.currentRight = 0;
    channel.rampFramesLeft = 0;
    channel.nextRampFrames = std::max(rampFrames, 0);
}

bool mixChannelSounding(const MixChannel& c) {
    return c.sample != nullptr &&
           (c.currentLeft != 0 || c.currentRight != 0 || c.rampFramesLeft != 0);
}

void mixChannelFadeOut(MixChannel& spare, const MixChannel& voice, int32_t fadeFrames) {
    int32_t index = spare.index;
    spare = voice;
    spare.index = index;
    spare.fadingOut = true;
    spare.leftGain = 0;
    spare.rightGain = 0;
    spare.rampTargetLeft = 0;
    spare.rampTargetRight = 0;
    fadeFrames = std::max(fadeFrames, 1);
    spare.rampStepLeft = -spare.currentLeft * gainScale / float(fadeFrames);
    spare.rampStepRight = -spare.currentRight * gainScale / float(fadeFrames);
    spare.rampFramesLeft = fadeFrames;
}

void mixChannelSetPanning(MixChannel& channel, int32_t panning) {
    channel.panning = std::clamp(panning, 0, 255);
    setGains(channel);
}

void mixChannels(float* dest, std::span<MixChannel> channels, int32_t frames, int32_t rampFrames) {
    if (dest == nullptr || frames < 1)
        return;
    rampFrames = std::max(rampFrames, 1);
    for (MixChannel& c : channels) {
        if (c.sample != nullptr)
            mixChannel(dest, c, frames, rampFrames);
    }
}

void convertToPcm16(int16_t* dest, const float* source, int32_t frames) {
    if (dest == nullptr || source == nullptr || frames < 1)
        return;
    // Adding and taking away 1.5 x 2^23 rounds a float below 2^22 to an integer in the default
    // rounding mode (ties to even) without a library call, so the loop vectorises. Clipping
    // first gives the same result as clipping the rounded value.
    constexpr float roundingBias = 12582912.0f;
    int32_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Eight at a time: clipped, converted in the same rounding mode, packed.
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    for (; i + 8 <= 2 * frames; i += 8) {
        __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i), low), high);
        __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i + 4), low), high);
        __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), packed);
    }
#endif
    for (; i < 2 * frames; ++i) {
        float v = std::clamp(source[i], -32768.0f, 32767.0f);
        v = (v + roundingBias) - roundingBias;
        dest[i] = int16_t(v);
    }
}

} // namespace music
