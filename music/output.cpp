#include "output.h"

#include "song.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

namespace music {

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

// How long the thread sleeps after a pass: the 2 ms polling period while a block is due (it is
// behind), otherwise until the device has read far enough for the next block. Waking every 2 ms
// regardless costs more than the mixing itself where each wake-up is expensive.
std::chrono::microseconds nextWake() {
    MusicOutput& out = musicOutput;
    // songPlay moves the writer under the exclusion.
    std::lock_guard<std::mutex> hold(out.mixingExclusion);
    DevicePosition device = musicDevicePosition();
    int64_t micros = 0;
    if (!musicBlockIsDue(out.writerBlock, device, out.blockFrames, out.blockCount)) {
        // Due once the slot's previous lap has been read.
        uint64_t dueAt =
            (out.writerBlock - uint64_t(out.blockCount) + 1) * uint64_t(out.blockFrames);
        uint64_t frames = dueAt > device.framesRead ? dueAt - device.framesRead : 0;
        micros = int64_t(frames * 1000000 / uint64_t(out.rate));
    }
    return std::chrono::microseconds(std::max<int64_t>(micros, 2000));
}

void audioThread() {
    MusicOutput& out = musicOutput;
    while (!out.stopRequest.load(std::memory_order_acquire)) {
        musicMixDueBlock();
        const std::chrono::microseconds wait = nextWake(); // before the wake lock: never both
        // A song started meanwhile wakes the thread at once: its first block is due now.
        std::unique_lock<std::mutex> hold(out.wakeLock);
        out.wake.wait_for(hold, wait, [] { return musicOutput.wakeRequest; });
        out.wakeRequest = false;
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

DevicePosition musicDevicePosition() {
    const MusicOutput& out = musicOutput;
    return {out.device->bytesPlayed() / 4, out.device->readAheadFrames()};
}

bool musicBlockIsWritable(uint64_t block, DevicePosition device, int32_t blockFrames,
                          int32_t blockCount) {
    auto frames = uint64_t(blockFrames);
    return block * frames >= device.framesRead + device.readAhead &&
           block < device.framesRead / frames + uint64_t(blockCount);
}

uint64_t musicFirstWritableBlock(DevicePosition device, int32_t blockFrames) {
    auto frames = uint64_t(blockFrames);
    return (device.framesRead + device.readAhead + frames - 1) / frames;
}

bool musicBlockIsDue(uint64_t block, DevicePosition device, int32_t blockFrames,
                     int32_t blockCount) {
    return block < musicFirstWritableBlock(device, blockFrames) ||
           musicBlockIsWritable(block, device, blockFrames, blockCount);
}

namespace {

// Block b's share of the mix made before a song started over it: whole, fading, then gone.
void keepEarlierMix(uint64_t block, float* mix, const int16_t* ring) {
    const MusicOutput& out = musicOutput;
    const uint64_t first = block * uint64_t(out.blockFrames);
    const float step = 1.0f / float(std::max(out.fadeFrames, 1));
    for (int32_t i = 0; i < out.blockFrames; ++i) {
        uint64_t frame = first + uint64_t(i);
        if (frame >= out.keptUntil)
            return;
        float gain = 1.0f;
        if (frame >= out.fadeFrom)
            gain = std::max(0.0f, 1.0f - float(frame - out.fadeFrom + 1) * step);
        mix[2 * i] = float(ring[2 * i]) * gain;
        mix[2 * i + 1] = float(ring[2 * i + 1]) * gain;
    }
}

// Mixes device block b into its ring slot under the exclusion the caller holds: ticks,
// mixChannels, PCM.
void mixBlock(uint64_t b) {
    MusicOutput& out = musicOutput;
    const auto n = int32_t(b % uint64_t(out.blockCount));
    float* mix = out.mixBuffer + 2 * int64_t(n) * out.blockFrames;
    int16_t* ring = out.outputRing.data() + 2 * int64_t(n) * out.blockFrames;
    std::fill(mix, mix + 2 * out.blockFrames, 0.0f);
    keepEarlierMix(b, mix, ring);
    if (out.startingSong != nullptr) {
        // Silent until its start frame (later when the writer got here late); frames count from
        // its first tick.
        uint64_t from = b * uint64_t(out.blockFrames);
        auto wait = int32_t(out.startFrame > from ? std::min<uint64_t>(out.startFrame - from,
                                                                       uint64_t(out.blockFrames))
                                                  : 0);
        out.startingSong->samplesLeftInTick = wait;
        out.startingSong->framesMixed = -wait;
        out.startingSong = nullptr;
    }
    renderBlock(n);
    // Mixing takes time and the device goes on meanwhile: the block reaches the ring only if the
    // device is still clear of it; otherwise it is lost, and heard stale.
    if (!musicBlockIsWritable(b, musicDevicePosition(), out.blockFrames, out.blockCount)) {
        out.missedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    convertToPcm16(ring, mix, out.blockFrames);
}

// One pass of the writer under the exclusion: a writer behind the device skips to the first
// block it may write (the ones it skips play stale), then mixes the next block if it is due.
bool mixDueBlockHeld() {
    MusicOutput& out = musicOutput;
    DevicePosition device = musicDevicePosition();
    uint64_t first = musicFirstWritableBlock(device, out.blockFrames);
    if (out.writerBlock < first) {
        out.missedBlocks.fetch_add(first - out.writerBlock, std::memory_order_relaxed);
        out.writerBlock = first;
    }
    if (!musicBlockIsWritable(out.writerBlock, device, out.blockFrames, out.blockCount))
        return false;
    mixBlock(out.writerBlock);
    ++out.writerBlock;
    out.nextBlock = int32_t(out.writerBlock % uint64_t(out.blockCount));
    return true;
}

} // namespace

bool musicMixDueBlock() {
    MusicOutput& out = musicOutput;
    if (out.device == nullptr || out.blockCount < 1)
        return false;
    // Decided under the exclusion: a writer that had to wait for it may have fallen behind.
    std::lock_guard<std::mutex> hold(out.mixingExclusion);
    return mixDueBlockHeld();
}

void musicStartSongNow(Song* song) {
    MusicOutput& out = musicOutput;
    if (out.device == nullptr || out.blockCount < 1)
        return;
    for (Song* other = playingSongs.next; other != &playingSongs; other = other->next) {
        if (other != song && other->playing)
            return;
    }
    // The device may read its read-ahead before the writer looks again, and as much again while
    // it writes: the song starts past both, a fixed latency after now.
    DevicePosition device = musicDevicePosition();
    device.framesRead += device.readAhead;
    const uint64_t start = device.framesRead + device.readAhead + uint64_t(out.blockFrames);
    // Never the block the device has reached, even at its first frame: the writer comes to it
    // only after the device's next read.
    uint64_t first = std::max(musicFirstWritableBlock(device, out.blockFrames),
                              device.framesRead / uint64_t(out.blockFrames) + 1);
    if (first < out.writerBlock) {
        // What was mixed ahead (the song before, or silence) plays on until the start and fades
        // out under the new song, so a change of song neither stops the sound nor clicks.
        out.keptUntil = out.writerBlock * uint64_t(out.blockFrames);
        out.fadeFrom = start;
        out.writerBlock = first;
        out.nextBlock = int32_t(first % uint64_t(out.blockCount));
    }
    out.startingSong = song;
    out.startFrame = start;
    {
        std::lock_guard<std::mutex> hold(out.wakeLock);
        out.wakeRequest = true;
    }
    out.wake.notify_one();
}

void musicForgetStartingSong(Song* song) {
    if (musicOutput.startingSong == song)
        musicOutput.startingSong = nullptr;
}

int32_t musicStartLatency() {
    const MusicOutput& out = musicOutput;
    return out.device != nullptr ? out.blockFrames + 2 * int32_t(out.device->readAheadFrames()) : 0;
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

bool musicOpenOutput(int32_t rate, const platform::AudioDevice& device) {
    if (!musicOpenOfflineOutput(rate, device))
        return false;
    MusicOutput& out = musicOutput;
    if (device.adoptWriter != nullptr) {
        device.adoptWriter([] { musicMixDueBlocks(); });
        return true;
    }
    out.audioThread = std::thread(audioThread);
    platform::threadSetName(out.audioThread, "musicAudio");
    raiseThreadPriority(out.audioThread);
    return true;
}

bool musicOpenOfflineOutput(int32_t rate, const platform::AudioDevice& device) {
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

    out.writerBlock = uint64_t(out.blockCount);
    out.nextBlock = 0;
    out.keptUntil = 0;
    out.fadeFrom = 0;
    out.startingSong = nullptr;
    out.fadeFrames = 2 * out.rampFrames;
    out.missedBlocks.store(0, std::memory_order_relaxed);
    out.stopRequest.store(false);
    out.wakeRequest = false;
    return true;
}

void musicCloseOutput() {
    MusicOutput& out = musicOutput;
    out.stopRequest.store(true, std::memory_order_release);
    {
        std::lock_guard<std::mutex> hold(out.wakeLock);
        out.wakeRequest = true;
    }
    out.wake.notify_one();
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

} // namespace music
