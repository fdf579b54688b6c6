#include "output.h"

#include "song.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

// Defined before the output so that it outlives it at exit: the thread walks it to the end.
Song playingSongs;
MusicOutput musicOutput;

// A program that exits without closing the output (std::exit from anywhere) still stops the
// thread and closes the device before the ring and the channels go.
MusicOutput::~MusicOutput() {
    musicCloseOutput();
}

namespace {

// The ring is handed to the device as a byte count of 32 bits and indexed as int32 floats.
constexpr int64_t maxRingFrames = std::numeric_limits<int32_t>::max() / 8;

void raiseThreadPriority(std::thread& thread) {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    // Most systems refuse real-time priority to ordinary users; the thread then runs as it is.
    pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param);
}

// The ring block the device is playing, from the frames it has played.
int32_t playedBlock(uint64_t framesPlayed) {
    const MusicOutput& out = musicOutput;
    return int32_t(framesPlayed % uint64_t(out.ringFrames) / uint64_t(out.blockFrames));
}

// How long the thread sleeps after a pass: the 2 ms polling period while a block is due (it is
// behind), otherwise until the device reaches the next block boundary. Waking every 2 ms
// regardless costs more than the mixing itself where each wake-up is expensive.
std::chrono::microseconds nextWake() {
    const MusicOutput& out = musicOutput;
    uint64_t framesPlayed = out.device->bytesPlayed() / 4;
    auto toBoundary = uint64_t(out.blockFrames) - framesPlayed % uint64_t(out.blockFrames);
    auto micros = int64_t(toBoundary * 1000000 / uint64_t(out.rate));
    if (musicBlockIsDue(out.nextBlock, playedBlock(framesPlayed), out.blockCount))
        micros = 0;
    return std::chrono::microseconds(std::max<int64_t>(micros, 2000));
}

void audioThread() {
    while (!musicOutput.stopRequest.load(std::memory_order_acquire)) {
        musicMixDueBlock();
        std::this_thread::sleep_for(nextWake());
    }
}

// Runs every playing song's ticks at their exact frame positions inside block n, and mixes the
// channels once in the runs between them, whatever the number of songs.
void renderBlock(int32_t n) {
    MusicOutput& out = musicOutput;
    bool anyPlaying = false;
    for (Song* song = playingSongs.next; song != &playingSongs; song = song->next)
        anyPlaying = anyPlaying || song->playing;
    if (!anyPlaying)
        return; // the block stays silent
    int32_t done = 0;
    while (done < out.blockFrames) {
        int32_t frames = out.blockFrames - done;
        for (Song* song = playingSongs.next; song != &playingSongs; song = song->next) {
            if (!song->playing)
                continue;
            if (song->samplesLeftInTick <= 0) {
                if (song->tickHandler != nullptr)
                    song->tickHandler(song);
                // At least one frame per tick, so a song without a usable tempo cannot stall
                // the thread.
                song->samplesLeftInTick = std::max(song->samplesPerTick, 1);
            }
            frames = std::min(frames, song->samplesLeftInTick);
        }
        float* dest = out.mixBuffer + 2 * (int64_t(n) * out.blockFrames + done);
        mixChannels(dest, out.mixChannelList, frames, out.rampFrames);
        for (Song* song = playingSongs.next; song != &playingSongs; song = song->next) {
            if (!song->playing)
                continue;
            song->samplesLeftInTick -= frames;
            song->framesMixed += frames;
        }
        done += frames;
    }
}

// Songs keep playing across a reopen: their track channels move to the new mixing channels.
void rebindPlayingSongs() {
    for (Song* song = playingSongs.next; song != &playingSongs; song = song->next) {
        songSetTempo(song, song->bpm);
        for (size_t i = 0; i < song->channels.size(); ++i) {
            TrackChannel& t = song->channels[i];
            t.mixChannel =
                i < musicOutput.mixChannelList.size() ? &musicOutput.mixChannelList[i] : nullptr;
        }
    }
}

} // namespace

int32_t musicBlockFramesFor(int32_t rate) {
    return int32_t((int64_t(rate) * 20 / 1000 + 3) / 4 * 4);
}

int64_t musicRingFramesFor(int32_t rate, int32_t bufferMilliseconds) {
    return int64_t(bufferMilliseconds / 20) * musicBlockFramesFor(rate) * 2;
}

int32_t musicRampFramesFor(int32_t rate) {
    return int32_t(int64_t(rate) * 128 / 44100);
}

bool musicBlockIsWritable(int32_t block, int32_t played, int32_t blockCount) {
    // The device may be reading past the block it reports, into the next one (a callback copies
    // up to a block's worth after the count it last reported); with two blocks only the one it
    // plays is out of bounds.
    int32_t after = played + 1 == blockCount ? 0 : played + 1;
    return block != played && (blockCount < 3 || block != after);
}

bool musicBlockIsDue(int32_t next, int32_t played, int32_t blockCount) {
    int32_t before = played == 0 ? blockCount - 1 : played - 1;
    return musicBlockIsWritable(next, played, blockCount) &&
           (next <= before || (before == 0 && next != 1));
}

void musicMixBlock(int32_t n) {
    MusicOutput& out = musicOutput;
    float* block = out.mixBuffer + 2 * int64_t(n) * out.blockFrames;
    std::fill(block, block + 2 * out.blockFrames, 0.0f);
    renderBlock(n);
    // Mixing takes time and the device goes on meanwhile: the block reaches the ring only if the
    // device is still clear of it; otherwise it is lost, and heard stale.
    if (!musicBlockIsWritable(n, playedBlock(out.device->bytesPlayed() / 4), out.blockCount)) {
        out.missedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    convertToPcm16(out.outputRing.data() + 2 * int64_t(n) * out.blockFrames, block,
                   out.blockFrames);
}

// A writer more than a ring behind the device skips whole laps: every block of a skipped lap
// plays stale.
void countMissedBlocks(uint64_t playingBlock) {
    MusicOutput& out = musicOutput;
    const auto lap = uint64_t(out.blockCount);
    if (playingBlock < out.writerBlock + lap)
        return;
    uint64_t skipped = ((playingBlock - out.writerBlock - lap) / lap + 1) * lap;
    out.writerBlock += skipped;
    out.missedBlocks.fetch_add(skipped, std::memory_order_relaxed);
}

bool musicMixDueBlock() {
    MusicOutput& out = musicOutput;
    if (out.device == nullptr || out.blockCount < 1)
        return false;
    // Decided under the exclusion: a writer that had to wait for it may have fallen behind.
    std::lock_guard<std::mutex> hold(out.mixingExclusion);
    uint64_t framesPlayed = out.device->bytesPlayed() / 4;
    countMissedBlocks(framesPlayed / uint64_t(out.blockFrames));
    int32_t n = out.nextBlock;
    if (!musicBlockIsDue(n, playedBlock(framesPlayed), out.blockCount))
        return false;
    musicMixBlock(n);
    out.nextBlock = n + 1 == out.blockCount ? 0 : n + 1;
    ++out.writerBlock;
    return true;
}

int32_t musicMixDueBlocks() {
    int32_t mixed = 0;
    while (mixed < musicOutput.blockCount && musicMixDueBlock())
        ++mixed;
    return mixed;
}

int32_t musicBlockFrames() {
    return musicOutput.device != nullptr ? musicOutput.blockFrames : 0;
}

int32_t musicRingFrames() {
    return musicOutput.device != nullptr ? musicOutput.ringFrames : 0;
}

uint64_t musicMissedBlocks() {
    return musicOutput.missedBlocks.load(std::memory_order_relaxed);
}

bool musicOpenOutput(int32_t rate, const AudioDevice& device) {
    if (!musicOpenOfflineOutput(rate, device))
        return false;
    MusicOutput& out = musicOutput;
    out.audioThread = std::thread(audioThread);
    threadSetName(out.audioThread, "musicAudio");
    raiseThreadPriority(out.audioThread);
    return true;
}

bool musicOpenOfflineOutput(int32_t rate, const AudioDevice& device) {
    if (!musicFileCallbacksSet())
        return false;
    musicCloseOutput();
    MusicOutput& out = musicOutput;
    // Rates too low for a block of frames, or rings too large to address, cannot be opened.
    if (rate < 1 || musicBlockFramesFor(rate) < 4)
        return false;
    int64_t ringFrames = musicRingFramesFor(rate, musicBufferLength());
    if (ringFrames < 1 || ringFrames > maxRingFrames)
        return false;

    out.rate = rate;
    out.blockFrames = musicBlockFramesFor(rate);
    out.ringFrames = int32_t(ringFrames);
    out.blockCount = out.ringFrames / out.blockFrames;
    out.rampFrames = std::max(musicRampFramesFor(rate), 1); // a ramp needs at least one frame
    out.outputRing.assign(size_t(2 * ringFrames), 0);
    if (!device.open(rate, out.outputRing.data(), uint32_t(ringFrames * 4))) {
        out.outputRing = {};
        return false;
    }
    out.device = &device;

    // 64 spare floats let the start move up to the next 16-byte boundary.
    out.mixStorage.assign(size_t(2 * ringFrames + 64), 0.0f);
    auto address = reinterpret_cast<uintptr_t>(out.mixStorage.data());
    out.mixBuffer = out.mixStorage.data() + ((16 - address % 16) % 16) / sizeof(float);
    out.mixChannelList.assign(mixChannelCount, MixChannel{});
    for (int32_t i = 0; i < mixChannelCount; ++i)
        out.mixChannelList[size_t(i)].index = i;
    rebindPlayingSongs();

    out.nextBlock = 0;
    out.writerBlock = 0;
    out.missedBlocks.store(0, std::memory_order_relaxed);
    out.stopRequest.store(false);
    return true;
}

void musicCloseOutput() {
    MusicOutput& out = musicOutput;
    out.stopRequest.store(true, std::memory_order_release);
    if (out.audioThread.joinable())
        out.audioThread.join(); // the thread finishes its block, then sees the request
    if (out.device == nullptr)
        return;
    std::lock_guard<std::mutex> hold(out.mixingExclusion);
    out.device->close();
    out.device = nullptr;
    out.mixChannelList = {};
    for (Song* song = playingSongs.next; song != &playingSongs; song = song->next) {
        for (TrackChannel& t : song->channels)
            t.mixChannel = nullptr;
    }
    out.mixBuffer = nullptr;
    out.mixStorage = {};
    out.outputRing = {};
    out.blockFrames = 0;
    out.ringFrames = 0;
    out.blockCount = 0;
}
