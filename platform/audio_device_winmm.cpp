// The system's looping audio device on Windows: WinMM's wave output plays the ring itself as one
// wave header that loops endlessly, and reports how many bytes it has played.
#include "platform.h"

#include <windows.h>

#include <mmsystem.h> // after windows.h, which it needs

#include <atomic>
#include <mutex>

namespace platform {

namespace {

HWAVEOUT winmmOut = nullptr;
WAVEHDR winmmHeader{};
std::mutex winmmPositionLock;
// The device counts in 32 bits (about 6.7 hours at 44100 Hz); carried on in 64 here.
uint64_t winmmPosition = 0;
uint32_t winmmAheadFrames = 0;

void winmmShut() {
    waveOutReset(winmmOut); // stops playing and hands the header back
    waveOutUnprepareHeader(winmmOut, &winmmHeader, sizeof winmmHeader);
    waveOutClose(winmmOut);
    winmmOut = nullptr;
}

bool winmmOpen(int rate, const int16_t* ring, uint32_t ringBytes) {
    if (winmmOut != nullptr || rate <= 0 || ring == nullptr || ringBytes < 4)
        return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = format.nSamplesPerSec * 4;
    if (waveOutOpen(&winmmOut, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        winmmOut = nullptr;
        return false;
    }
    // The driver copies from the buffer ahead of the position it reports, by an amount it does
    // not tell; 20 ms covers the usual period of the system's mixer.
    winmmAheadFrames = static_cast<uint32_t>(rate / 50);
    winmmHeader = WAVEHDR{};
    winmmHeader.lpData = reinterpret_cast<LPSTR>(const_cast<int16_t*>(ring));
    winmmHeader.dwBufferLength = ringBytes & ~3u;
    winmmHeader.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    winmmHeader.dwLoops = 0xFFFFFFFFu; // years of a ring of a few tenths of a second
    {
        std::lock_guard<std::mutex> hold(winmmPositionLock);
        winmmPosition = 0;
    }
    if (waveOutPrepareHeader(winmmOut, &winmmHeader, sizeof winmmHeader) != MMSYSERR_NOERROR) {
        waveOutClose(winmmOut);
        winmmOut = nullptr;
        return false;
    }
    if (waveOutWrite(winmmOut, &winmmHeader, sizeof winmmHeader) != MMSYSERR_NOERROR) {
        winmmShut();
        return false;
    }
    return true;
}

uint64_t winmmBytesPlayed() {
    std::lock_guard<std::mutex> hold(winmmPositionLock);
    if (winmmOut == nullptr)
        return winmmPosition;
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (waveOutGetPosition(winmmOut, &time, sizeof time) != MMSYSERR_NOERROR)
        return winmmPosition;
    // A driver may answer in another unit than asked for.
    uint32_t bytes = time.wType == TIME_BYTES     ? time.u.cb
                     : time.wType == TIME_SAMPLES ? time.u.sample * 4u
                                                  : static_cast<uint32_t>(winmmPosition);
    winmmPosition += static_cast<uint32_t>(bytes - static_cast<uint32_t>(winmmPosition));
    // The ring writes the caller makes after seeing this position come after the device's
    // reads of the bytes it counts.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return winmmPosition;
}

void winmmClose() {
    std::lock_guard<std::mutex> hold(winmmPositionLock);
    if (winmmOut == nullptr)
        return;
    winmmShut();
    winmmPosition = 0;
}

uint32_t winmmReadAheadFrames() {
    return winmmAheadFrames;
}

} // namespace

const AudioDevice winmmAudioDevice{winmmOpen, winmmBytesPlayed, winmmClose, winmmReadAheadFrames};
const AudioDevice& systemAudioDevice = winmmAudioDevice;

} // namespace platform
