// Software mixer: 256 channels, each playing one Sample with linear interpolation and 32.32
// stepping into a float buffer, with gain ramps against clicks; then rounding to 16-bit PCM.
#pragma once

#include <cstdint>
#include <span>

namespace music {

struct Sample;

// One software mixing channel. TrackChannel i of the playing song drives MixChannel i.
struct MixChannel {
    int32_t index = 0;
    float volume = 0;               // last volume set, 0..255
    int32_t frequency = 0;          // last frequency set, whole Hz, before clamping
    int32_t panning = 0;            // 0 left, 128 centre, 255 right
    const Sample* sample = nullptr; // null: silent
    float leftGain = 0;             // target gains, 0..255 (not rounded: quiet notes keep
    float rightGain = 0;            // their shape)
    uint32_t position = 0;          // whole frames into the sample data
    uint32_t positionFraction = 0;  // 1/2^32 frame
    uint32_t stepFraction = 0;
    uint32_t step = 0;
    int32_t direction = 1; // 1 forward, 2 backward (ping-pong)
    float rampTargetLeft = 0;
    float rampTargetRight = 0;
    float currentLeft = 0; // gains applied at the end of the last run
    float currentRight = 0;
    float rampStepLeft = 0; // gain change per frame, 1.0 = gain 255
    float rampStepRight = 0;
    int32_t rampFramesLeft = 0;
    bool fadingOut = false;     // a note's old voice: stops when its ramp reaches silence
    int32_t nextRampFrames = 0; // the next ramp's length when not the usual one (a new note's)
};

// Starts a sample at a frame (frame 0 when it lies past the loop's end); a null sample changes
// nothing.
void mixChannelStart(MixChannel& channel, const Sample* sample, int32_t startOffset);
void mixChannelStop(MixChannel& channel);
// The step for a frequency in Hz at the output rate.
void mixChannelSetFrequency(MixChannel& channel, double frequency, int32_t rate);
void mixChannelSetVolume(MixChannel& channel, float volume);
// The next gains are reached by a ramp from silence rather than from the gains last applied,
// over rampFrames frames when given, else over the usual ramp.
void mixChannelFadeIn(MixChannel& channel, int32_t rampFrames = 0);
// On a channel playing nothing, the gains last set become the ones applied: no ramp from an
// older level for its next note to start at.
void mixChannelSettleIfSilent(MixChannel& channel);
// Whether the channel is heard or about to be (gains or a ramp in progress).
bool mixChannelSounding(const MixChannel& channel);
// Moves what voice plays onto spare, which fades it to silence over fadeFrames and then stops.
void mixChannelFadeOut(MixChannel& spare, const MixChannel& voice, int32_t fadeFrames);
void mixChannelSetPanning(MixChannel& channel, int32_t panning);

// Adds every channel into frames stereo float frames of dest (left, right interleaved). Gain
// changes ramp over rampFrames frames.
void mixChannels(float* dest, std::span<MixChannel> channels, int32_t frames, int32_t rampFrames);

// Rounds (ties to even) and clips 2 x frames floats to 16-bit.
void convertToPcm16(int16_t* dest, const float* source, int32_t frames);

} // namespace music
