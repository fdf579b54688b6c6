// The system's looping audio device on Linux: SDL2's audio callback copies from the ring.
#include "audio_ring.h"
#include "platform.h"

#include <SDL.h>

namespace platform {

namespace {

DeviceRing sdlRing;
SDL_AudioDeviceID sdlDevice = 0;
uint32_t sdlCallbackFrames = 0;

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
    // About 12 ms at 44100 Hz, shorter than one mixing block; an eighth of a small ring at most,
    // so that the writer finds room beside each copy even in a ring of two blocks.
    Uint16 samples = 512;
    while (samples > 64 && samples * 8u > ringBytes / 4)
        samples /= 2;
    want.samples = samples;
    want.callback = sdlCallback;
    SDL_AudioSpec have{};
    sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdlCallbackFrames = have.samples;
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

// A callback copies its whole buffer before it counts it.
uint32_t sdlReadAheadFrames() {
    return sdlCallbackFrames;
}

} // namespace

const AudioDevice sdlAudioDevice{sdlOpen, sdlBytesPlayed, sdlClose, sdlReadAheadFrames};
const AudioDevice& systemAudioDevice = sdlAudioDevice;

} // namespace platform
