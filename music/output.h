// Engine-wide output state: the ring the device loops over, the float mixing buffer, the 256
// mixing channels, the mixing exclusion and the audio thread that keeps the ring filled.
#pragma once

#include "mixer.h"
#include "platform.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace music {

inline constexpr int32_t mixChannelCount = 256;

struct Song;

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
    const platform::AudioDevice* device = nullptr; // the device opened, null when closed
    int32_t nextBlock = 0;                         // the ring slot of writerBlock
    // The device block (counted from open) in which the next block mixed is heard. It starts a
    // lap in: the device plays the silence the ring opened with first.
    uint64_t writerBlock = 0;
    // After a song started over sound mixed ahead: that earlier mix stays in the frames (counted
    // from open) below keptUntil, whole until fadeFrom and fading out over fadeFrames after it.
    uint64_t keptUntil = 0;
    uint64_t fadeFrom = 0;
    int32_t fadeFrames = 0;
    // The song started last, until the writer first mixes it: heard from startFrame.
    Song* startingSong = nullptr;
    uint64_t startFrame = 0;
    std::atomic<uint64_t> missedBlocks{0}; // blocks heard stale since open
    // Held by the audio thread for one block, and by songFree/songPlay/songStop for their body.
    std::mutex mixingExclusion;
    std::atomic<bool> stopRequest{false};
    std::thread audioThread;
    // Wakes the audio thread before its time: a song started, or the output closing.
    std::mutex wakeLock;
    std::condition_variable wake;
    bool wakeRequest = false;

    ~MusicOutput(); // closes the output: no exit leaves the thread or the device running
};

extern MusicOutput musicOutput;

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

// Where the device is: the frames it has counted since open, and how far past them it may be
// reading.
struct DevicePosition {
    uint64_t framesRead = 0;
    uint32_t readAhead = 0;
};
DevicePosition musicDevicePosition();

// The block rules, in device blocks counted from open (block b is heard from frame b x
// blockFrames). Writable: none of it is where the device reads or has yet to read this lap,
// and its slot's previous lap has been read. Due: writable, or the writer is behind the device
// and must skip to the first writable block.
bool musicBlockIsWritable(uint64_t block, DevicePosition device, int32_t blockFrames,
                          int32_t blockCount);
bool musicBlockIsDue(uint64_t block, DevicePosition device, int32_t blockFrames,
                     int32_t blockCount);
uint64_t musicFirstWritableBlock(DevicePosition device, int32_t blockFrames);

// Mixes the next block when the device position makes it due; takes the exclusion itself.
bool musicMixDueBlock();

// Starts a song just put into playingSongs a fixed latency from now (twice the device's
// read-ahead and one block): the writer goes back to the first block it may write and mixes
// again from there what it had mixed ahead, and the audio thread wakes to do it. Only when it is
// the one song playing: the others' mix ahead cannot be made again. Runs under the caller's
// exclusion, as musicForgetStartingSong does when a song stops.
void musicStartSongNow(Song* song);
void musicForgetStartingSong(Song* song);

} // namespace music
