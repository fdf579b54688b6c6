// The offline device: no sound card, the caller moves the play position.
#include "audio_ring.h"
#include "platform.h"

namespace platform {

namespace {

DeviceRing offlineRing;
bool offlineIsOpen = false;
std::atomic<uint32_t> offlineReadAhead{0};

bool offlineOpen(int rate, const int16_t* ring, uint32_t ringBytes) {
    if (offlineIsOpen || rate <= 0 || ring == nullptr || ringBytes < 4)
        return false;
    ringStart(offlineRing, ring, ringBytes);
    offlineReadAhead.store(0, std::memory_order_relaxed);
    offlineIsOpen = true;
    return true;
}

uint64_t offlineBytesPlayed() {
    // An update, as the SDL device's: it also publishes the writer's ring writes to the reads
    // the next play makes, when a thread writes while another plays.
    return offlineRing.played.fetch_add(0, std::memory_order_acq_rel);
}

void offlineClose() {
    offlineIsOpen = false;
    ringStart(offlineRing, nullptr, 0);
}

// Whoever plays it may read as much in one call as the most it has read in one: between two
// looks of the writer the device can move that far.
uint32_t offlineReadAheadFrames() {
    return offlineReadAhead.load(std::memory_order_relaxed);
}

} // namespace

const AudioDevice offlineAudioDevice{offlineOpen, offlineBytesPlayed, offlineClose,
                                     offlineReadAheadFrames};

void offlineAudioPlay(int16_t* out, uint32_t frames) {
    // Told before the read: a writer on another thread keeps out of what this call reads.
    uint32_t most = offlineReadAhead.load(std::memory_order_relaxed);
    if (frames > most && offlineIsOpen)
        offlineReadAhead.store(frames, std::memory_order_relaxed);
    ringRead(offlineRing, reinterpret_cast<uint8_t*>(out), frames * 4);
}

} // namespace platform
