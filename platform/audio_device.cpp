#include "platform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// What both devices share: the ring they loop over and how far they have got.
struct Ring {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    uint32_t cursor = 0;
    // Updated, never only loaded, by both sides: a writer that sees the position past a block
    // also sees that the device has finished reading it, and the device's next update makes
    // every ring write the writer did before its last look visible to the reads that follow.
    std::atomic<uint64_t> played{0};
};

void ringStart(Ring& ring, const int16_t* data, uint32_t bytes) {
    ring.data = reinterpret_cast<const uint8_t*>(data);
    ring.bytes = bytes & ~3u;
    ring.cursor = 0;
    ring.played.store(0, std::memory_order_release);
}

// Copies len bytes from the ring at its cursor, wrapping, and counts them as played.
void ringRead(Ring& ring, uint8_t* out, uint32_t len) {
    if (ring.bytes == 0) {
        std::memset(out, 0, len);
        return;
    }
    uint32_t done = 0;
    while (done < len) {
        uint32_t n = std::min(len - done, ring.bytes - ring.cursor);
        std::memcpy(out + done, ring.data + ring.cursor, n);
        done += n;
        ring.cursor = (ring.cursor + n) % ring.bytes;
    }
    ring.played.fetch_add(len, std::memory_order_acq_rel);
}

// --- SDL2 -------------------------------------------------------------------------------------

Ring sdlRing;
SDL_AudioDeviceID sdlDevice = 0;

void sdlCallback(void*, Uint8* stream, int len) {
    ringRead(sdlRing, stream, static_cast<uint32_t>(len));
}

bool sdlOpen(int rate, const int16_t* ring, uint32_t ringBytes) {
    if (sdlDevice != 0 || ring == nullptr || ringBytes < 4)
        return false;
    // SDL's own Ctrl+C and kill handlers would feed an event queue nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    ringStart(sdlRing, ring, ringBytes);
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512; // about 12 ms at 44100 Hz: shorter than one mixing block
    want.callback = sdlCallback;
    SDL_AudioSpec have{};
    sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(sdlDevice, 0);
    return true;
}

uint64_t sdlBytesPlayed() {
    return sdlRing.played.fetch_add(0, std::memory_order_acq_rel);
}

void sdlClose() {
    if (sdlDevice == 0)
        return;
    SDL_CloseAudioDevice(sdlDevice); // waits for a callback in progress
    sdlDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ringStart(sdlRing, nullptr, 0);
}

// --- Offline ----------------------------------------------------------------------------------

Ring offlineRing;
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

const AudioDevice sdlAudioDevice{sdlOpen, sdlBytesPlayed, sdlClose};
const AudioDevice offlineAudioDevice{offlineOpen, offlineBytesPlayed, offlineClose};
const AudioDevice* audioDevice = &sdlAudioDevice;

void offlineAudioPlay(int16_t* out, uint32_t frames) {
    ringRead(offlineRing, reinterpret_cast<uint8_t*>(out), frames * 4);
}
