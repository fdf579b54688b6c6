// The offline device: no sound card, the caller moves the play position.
#include "audio_ring.h"
#include "platform.h"

namespace {

DeviceRing offlineRing;
bool offlineIsOpen = false;

bool offlineOpen(int rate, const int16_t* ring, uint32_t ringBytes) {
    if (offlineIsOpen || rate <= 0 || ring == nullptr || ringBytes < 4)
        return false;
    ringStart(offlineRing, ring, ringBytes);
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

} // namespace

const AudioDevice offlineAudioDevice{offlineOpen, offlineBytesPlayed, offlineClose, nullptr};

void offlineAudioPlay(int16_t* out, uint32_t frames) {
    ringRead(offlineRing, reinterpret_cast<uint8_t*>(out), frames * 4);
}
