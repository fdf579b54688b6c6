// Engine-wide output state: the ring the device loops over, the float mixing buffer, the 256
// mixing channels, the mixing exclusion and the audio thread that keeps the ring filled.
#pragma once

#include "mixer.h"
#include "platform.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr int32_t mixChannelCount = 256;

struct MusicOutput {
    int32_t rate = 0;
    int32_t blockFrames = 0;
    int32_t ringFrames = 0;
    int32_t blockCount = 0;
    int32_t rampFrames = 0;
    std::vector<int16_t> outputRing;        // ringFrames stereo frames
    std::vector<float> mixStorage;          // backs mixBuffer
    float* mixBuffer = nullptr;             // ringFrames stereo float frames, 16-byte aligned
    std::vector<MixChannel> mixChannelList; // all channels, in index order; empty when closed
    const AudioDevice* device = nullptr;    // the device opened, null when closed
    int32_t nextBlock = 0;
    // The device block (counted from open) whose slot nextBlock is: its mix is heard one ring
    // later, so the device playing beyond writerBlock + blockCount - 1 hears stale sound.
    uint64_t writerBlock = 0;
    std::atomic<uint64_t> missedBlocks{0}; // blocks heard stale since open
    // Held by the audio thread for one block, and by songFree/songPlay/songStop for their body.
    std::mutex mixingExclusion;
    std::atomic<bool> stopRequest{false};
    std::thread audioThread;

    ~MusicOutput(); // closes the output: no exit leaves the thread or the device running
};

extern MusicOutput musicOutput;

struct Song;
struct Sample;

// Kept by the API: whether all five file callbacks are set, the buffer length in milliseconds,
// and the head of the circular list of playing songs.
bool musicFileCallbacksSet();
int32_t musicBufferLength();
extern Song playingSongs;

// Releases a sample's data; runs inside songFree's hold of the mixing exclusion.
void sampleFree(Sample* sample);

// Output geometry for a rate and a buffer length, as musicOpenOutput computes it.
int32_t musicBlockFramesFor(int32_t rate);
int64_t musicRingFramesFor(int32_t rate, int32_t bufferMilliseconds);
int32_t musicRampFramesFor(int32_t rate);

// The block-selection rule: whether block next is due while the device plays block played; and
// whether the writer may write a block at all (never where the device reads).
bool musicBlockIsDue(int32_t next, int32_t played, int32_t blockCount);
bool musicBlockIsWritable(int32_t block, int32_t played, int32_t blockCount);

// Mixes the next block when the device position makes it due; takes the exclusion itself.
bool musicMixDueBlock();

// Mixes block n of the ring under the exclusion the caller holds: ticks, mixChannels, PCM.
void musicMixBlock(int32_t n);
