/*
 * Checks the mixer on float buffers without playing any song. Most tests call play to configure
 * and start channel 0, then mix to render it, and compare the samples and the channel's position,
 * direction and gains with values worked out by hand. The channel keeps its state between mix
 * calls, so tests can split a sound over several calls. The fixture opens an offline output at
 * 44100 Hz, so step sizes follow from that rate. The PCM conversion test needs no output and uses
 * no fixture.
 */
#include "output_support.h"

#include <cmath>

using namespace music;

using support::constantSample;
using support::makeSample;

namespace {

struct MixerTest : support::OfflineOutput {
    // Reused by each mix call, so a returned reference shows the latest mix; a test that compares
    // two mixes must copy the first.
    std::vector<float> out;
    // Mixes channel 0 alone into a fresh buffer of frames stereo frames.
    const std::vector<float>& mix(int32_t frames) {
        // Zeroed first, so frames after a sample's end read as silence instead of the previous
        // mix.
        out.assign(size_t(frames) * 2, 0.0f);
        mixChannels(out.data(), std::span(musicOutput.mixChannelList).first(1), frames,
                    musicOutput.rampFrames);
        return out;
    }
    // Channel 0 playing s at a frequency with settled gains (no ramp).
    MixChannel& play(const Sample& s, int32_t frequency, int32_t volume = 255,
                     int32_t panning = 0) {
        MixChannel& c = channel(0);
        mixChannelSetVolume(c, volume);
        mixChannelSetPanning(c, panning);
        // Must come after both setters, which change the target gains. A test that wants a ramp
        // calls play with volume 0 and then raises the volume, leaving the current gains behind at
        // 0.
        c.currentLeft = c.leftGain;
        c.currentRight = c.rightGain;
        mixChannelSetFrequency(c, frequency, musicOutput.rate);
        mixChannelStart(c, &s, 0);
        return c;
    }
};

TEST_F(MixerTest, FrequencyIsClampedAndSplitIntoStepAndFraction) {
    // Step and fraction form a 32.32 fixed-point ratio of frequency to output rate: 66150 / 44100
    // = 1.5 gives 1 and 0x80000000. Out of range, 50 steps as 100 Hz does, and 1000000 as 705600
    // Hz does, 16 frames at a time.
    struct Case {
        double frequency;
        uint32_t step, fraction;
    } cases[] = {
        {50, 0, uint32_t((uint64_t{100} << 32) / 44100)},
        {1000000, 16, 0},
        {8363, 0, 814485521},
        {44100, 1, 0},
        {66150, 1, 0x80000000u},
        // A fraction of a hertz still moves the step: whole hertz would drift long samples.
        {8363.5, 0, 814485521 + 48695},
        {22050.25, 0, 0x80000000u + 24347},
    };
    for (const Case& k : cases) {
        MixChannel& c = channel(3);
        mixChannelSetFrequency(c, k.frequency, musicOutput.rate);
        // The field keeps the requested whole hertz, not the clamped value: 50 stays 50, and
        // 8363.5 is stored as 8363 although the step uses the half.
        EXPECT_EQ(c.frequency, int32_t(k.frequency));
        EXPECT_EQ(c.step, k.step) << k.frequency;
        EXPECT_EQ(c.stepFraction, k.fraction) << k.frequency;
    }
}

TEST_F(MixerTest, GainsFollowVolumeAndPanning) {
    // Gains are not cut to whole steps: a quiet note keeps its level and its balance.
    struct Case {
        float volume;
        int32_t panning;
        float left, right;
    } cases[] = {
        {127, 0, 127, 0}, {127, 128, 127.0f * 127 / 255, 127.0f * 128 / 255}, {127, 255, 0, 127},
        {0, 128, 0, 0},   {3, 128, 3.0f * 127 / 255, 3.0f * 128 / 255},       {2.5f, 0, 2.5f, 0}};
    for (const Case& k : cases) {
        MixChannel& c = channel(1);
        mixChannelSetPanning(c, k.panning);
        mixChannelSetVolume(c, k.volume);
        EXPECT_FLOAT_EQ(c.leftGain, k.left);
        EXPECT_FLOAT_EQ(c.rightGain, k.right);
        // The same gains whichever of the two is set last.
        mixChannelSetVolume(c, 0);
        mixChannelSetPanning(c, 0);
        mixChannelSetVolume(c, k.volume);
        mixChannelSetPanning(c, k.panning);
        EXPECT_FLOAT_EQ(c.leftGain, k.left);
        EXPECT_FLOAT_EQ(c.rightGain, k.right);
    }
}

TEST_F(MixerTest, StartUsesThePendingOffsetUnlessItIsBeyondTheLoop) {
    // The loop ends at 20 + 30 = 50, so offset 49 is the last one accepted. From 50 on, playing
    // begins at frame 0, not at the loop start.
    Sample s = makeSample(std::vector<int16_t>(100, 1), 20, 30, sampleLoopForward);
    struct Case {
        int32_t offset;
        uint32_t position;
    } cases[] = {{10, 10}, {49, 49}, {50, 0}, {5000, 0}};
    for (const Case& k : cases) {
        MixChannel& c = channel(2);
        // Leftovers of an earlier note, a fraction and backward motion, which starting must clear.
        c.positionFraction = 77;
        c.direction = 2;
        mixChannelStart(c, &s, k.offset);
        EXPECT_EQ(c.position, k.position) << k.offset;
        EXPECT_EQ(c.positionFraction, 0u);
        EXPECT_EQ(c.direction, 1);
        EXPECT_EQ(c.sample, &s);
    }
    mixChannelStart(channel(2), nullptr, 0);
    EXPECT_EQ(channel(2).sample, &s) << "a null sample changes nothing";
}

TEST_F(MixerTest, UnloopedSampleEndsAfterExactlyItsLength) {
    Sample s = constantSample(100, 1000, sampleLoopNone);
    // At 44100 Hz each output frame advances one sample frame, and gain 255 is full level, so 1000
    // comes out as 1000. Panning 0 keeps the right side silent.
    MixChannel& c = play(s, 44100);
    const auto& o = mix(150);
    for (int i = 0; i < 150; ++i) {
        EXPECT_FLOAT_EQ(o[size_t(2 * i)], i < 100 ? 1000.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(o[size_t(2 * i + 1)], 0.0f);
    }
    EXPECT_EQ(c.sample, nullptr);
    EXPECT_EQ(c.position, 0u);

    play(s, 44100);
    mix(100);
    EXPECT_EQ(channel(0).sample, nullptr); // ended on the last frame of the call
}

TEST_F(MixerTest, InterpolatesLinearlyBetweenFrames) {
    Sample s = makeSample({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000}, 0, 8, sampleLoopNone);
    play(s, 11025); // a quarter frame per output frame
    // Output frame 5 lies at position 1.25, so it is 1000 + 0.25 x 1000 = 1250.
    const auto& o = mix(8);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(o[size_t(2 * i)], 250.0f * float(i), 0.01f) << i;
}

TEST_F(MixerTest, ForwardLoopShorterThanOneStepWraps) {
    // Step 16 frames over a loop of 3 frames starting at frame 4.
    Sample s = makeSample({1, 2, 3, 4, 5, 6, 7}, 4, 3, sampleLoopForward);
    MixChannel& c = play(s, 705600);
    // From 0 the first step reaches 16, and 4 + (16 - 4) % 3 = 4. Then 20 wraps to 5, 21 to 6 and
    // 22 to 4 again.
    uint32_t expected[] = {4, 5, 6, 4, 5, 6};
    for (uint32_t position : expected) {
        mix(1);
        EXPECT_EQ(c.position, position);
        EXPECT_EQ(c.sample, &s);
    }
}

TEST_F(MixerTest, PingPongMirrorsAtBothEnds) {
    std::vector<int16_t> frames(20);
    for (int i = 0; i < 20; ++i)
        frames[size_t(i)] = int16_t(i * 100);
    Sample s = makeSample(frames, 10, 10, sampleLoopPingPong);
    MixChannel& c = play(s, 66150); // 1.5 frames per output frame
    // 14 frames reach 21.0, past the end at 20: mirrored to 19 - 2^-32, moving backward.
    mix(14);
    EXPECT_EQ(c.position, 18u);
    EXPECT_EQ(c.positionFraction, 0xFFFFFFFFu);
    EXPECT_EQ(c.direction, 2);
    // 6 more reach 10 - 2^-32, below the start: mirrored to exactly 10, forward again.
    mix(6);
    // The 2^-32 taken off at the far end is given back here, so a full trip there and back adds no
    // drift.
    EXPECT_EQ(c.position, 10u);
    EXPECT_EQ(c.positionFraction, 0u);
    EXPECT_EQ(c.direction, 1);
    // Backward frames read the data in reverse.
    play(s, 66150);
    mix(14);
    const auto& o = mix(2);
    // The first frame after the turn is read at just under 19, the next 1.5 frames lower at 17.5,
    // halfway between 1700 and 1800.
    EXPECT_NEAR(o[0], 1900.0f, 0.5f);
    EXPECT_NEAR(o[2], 1750.0f, 0.5f);
}

TEST_F(MixerTest, PingPongLoopOfOneFrameStaysInside) {
    Sample s = makeSample({5, 6, 7, 8}, 2, 1, sampleLoopPingPong);
    // A step of 16 overshoots the loop so far that one reflection is not enough: 16 mirrored about
    // the end at 3 gives -10.
    MixChannel& c = play(s, 705600);
    for (int i = 0; i < 50; ++i) {
        mix(1);
        ASSERT_EQ(c.position, 2u) << i;
    }
}

TEST_F(MixerTest, VolumeRampReachesItsTargetInEqualSteps) {
    Sample s = constantSample(1000, 10000, sampleLoopForward);
    MixChannel& c = play(s, 44100, 0, 128);
    mixChannelSetVolume(c, 127); // gains 63.25 and 63.75, from 0
    const float left = 127.0f * 127 / 255;
    const float right = 127.0f * 128 / 255;
    const auto& o = mix(200);
    for (int i = 0; i < 128; ++i) {
        // The ramp takes 128 frames and frame 0 is still silent. The left side settles near 2480,
        // so frame 64 is at about 1240.
        EXPECT_NEAR(o[size_t(2 * i)], 10000.0f * left / 255 / 128 * float(i), 0.05f) << i;
        EXPECT_NEAR(o[size_t(2 * i + 1)], 10000.0f * right / 255 / 128 * float(i), 0.05f) << i;
    }
    for (int i = 128; i < 200; ++i)
        EXPECT_NEAR(o[size_t(2 * i)], 10000.0f * left / 255, 0.01f) << i;
    EXPECT_FLOAT_EQ(c.currentLeft, left);
    EXPECT_FLOAT_EQ(c.currentRight, right);
    EXPECT_EQ(c.rampFramesLeft, 0);
}

TEST_F(MixerTest, RampCutByTheEndOfACallGoesOnInTheNext) {
    Sample s = constantSample(1000, 10000, sampleLoopForward);
    MixChannel& c = play(s, 44100, 0, 0);
    mixChannelSetVolume(c, 255);
    std::vector<float> whole = mix(200);
    // Playing again at volume 0 puts the current gains back to 0, so the split run starts the same
    // ramp afresh.
    play(s, 44100, 0, 0);
    mixChannelSetVolume(c, 255);
    std::vector<float> first = mix(50);
    std::vector<float> second = mix(150);
    first.insert(first.end(), second.begin(), second.end());
    // The tolerance is about 39, half of the 78 that one ramp frame adds, so a ramp frame repeated
    // or skipped at the cut would fail.
    for (size_t i = 0; i < whole.size(); i += 2)
        EXPECT_NEAR(first[i], whole[i], 10000.0f / 255.0f) << i / 2;
    EXPECT_EQ(c.currentLeft, 255);
}

TEST_F(MixerTest, SilentChannelStillAdvances) {
    Sample s = constantSample(100, 1000, sampleLoopNone);
    // Volume 0 must not freeze the position, or a note made audible later would resume at the
    // wrong place.
    MixChannel& c = play(s, 44100, 0, 128);
    const auto& o = mix(60);
    for (float v : o)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(c.position, 60u);
}

TEST_F(MixerTest, EmptySampleEndsAtOnce) {
    Sample empty;
    MixChannel& c = play(empty, 44100);
    mix(10);
    EXPECT_EQ(c.sample, nullptr);
}

TEST_F(MixerTest, SampleWithoutItsSeamFrameIsNotPlayed) {
    Sample s = constantSample(100, 1000, sampleLoopNone);
    s.data.resize(100); // no room for the neighbour of the last frame
    MixChannel& c = play(s, 44100);
    // The refusal comes at the start, before any mixing; the mix that follows runs over a channel
    // with no sample.
    EXPECT_EQ(c.sample, nullptr);
    mix(10);
}

TEST_F(MixerTest, NothingIsMixedForCountsBelowOne) {
    Sample s = constantSample(100, 1000, sampleLoopNone);
    // The channel is active at full gain, so a frame mixed by mistake would change the buffer and
    // move the position.
    MixChannel& c = play(s, 44100);
    float sentinel[4] = {1, 2, 3, 4};
    mixChannels(sentinel, musicOutput.mixChannelList, 0, musicOutput.rampFrames);
    mixChannels(sentinel, musicOutput.mixChannelList, -5, musicOutput.rampFrames);
    EXPECT_EQ(sentinel[0], 1.0f);
    EXPECT_EQ(c.position, 0u);
}

TEST(ConvertToPcm16, RoundsToEvenAndClips) {
    // Ties go to the even neighbour, 2.5 to 2 but 3.5 to 4, and values beyond the 16-bit range
    // stop at its limits instead of wrapping.
    struct Case {
        float in;
        int16_t out;
    } cases[] = {
        {40000.0f, 32767}, {-40000.0f, -32768}, {2.5f, 2},         {3.5f, 4},           {-2.5f, -2},
        {1.4f, 1},         {-1.6f, -2},         {32767.4f, 32767}, {-32768.4f, -32768}, {0.0f, 0}};
    std::vector<float> in;
    for (const Case& k : cases)
        in.push_back(k.in);
    // The ten inputs make five stereo frames; the two extra values stay 99 unless the conversion
    // writes too far.
    std::vector<int16_t> out(in.size() + 2, 99);
    convertToPcm16(out.data(), in.data(), int32_t(in.size() / 2));
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(out[i], cases[i].out) << cases[i].in;
    EXPECT_EQ(out[in.size()], 99); // writes 2 x frames values, no more
    // A null source, a null destination and a count of 0 each return without writing, so the first
    // result is still 32767.
    convertToPcm16(out.data(), nullptr, 4);
    convertToPcm16(nullptr, in.data(), 4);
    convertToPcm16(out.data(), in.data(), 0);
    EXPECT_EQ(out[0], 32767);
}

} // namespace
