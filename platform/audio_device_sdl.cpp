// The system's looping audio device on Linux: SDL2's audio callback copies from the ring.
#include "audio_ring.h"
#include "platform.h"

#include <SDL.h>

namespace {

DeviceRing sdlRing;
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

} // namespace

const AudioDevice sdlAudioDevice{sdlOpen, sdlBytesPlayed, sdlClose, nullptr};
const AudioDevice& systemAudioDevice = sdlAudioDevice;
