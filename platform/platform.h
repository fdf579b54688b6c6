// Platform layer: the looping audio device and the monotonic clock, and the few other services
// that differ between Linux and Windows. Each system's implementation sits in its own file here
// and the build picks one; callers never ask which system they are on.
// The device and the clock are plain records of function pointers so offline tools can swap in a
// device they drive themselves and a clock they step by a fixed amount, without touching the
// show's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

namespace platform {

// A device that plays one ring of 16-bit stereo frames endlessly and counts the bytes it has
// played since it opened. Whoever owns the ring keeps it alive until close returns.
// readAheadFrames: how far past the frames it has counted the device may be reading at any
// moment (one callback's copy, a driver's buffer), known once it is open; the writer keeps out.
// A device on a system without threads (the browser) runs the writer that keeps its ring filled
// itself, from its own callback, before each read: adoptWriter hands it over after open, and
// close drops it. Null for devices beside which the engine runs a thread of its own.
struct AudioDevice {
    bool (*open)(int rate, const int16_t* ring, uint32_t ringBytes);
    uint64_t (*bytesPlayed)();
    void (*close)();
    uint32_t (*readAheadFrames)();
    void (*adoptWriter)(void (*writer)()) = nullptr;
};

// The system's sound output; each system's build has one of these two.
// Linux: SDL2 audio output (honours SDL_AUDIODRIVER, e.g. "dummy" or "disk").
extern const AudioDevice sdlAudioDevice;
// Windows: WinMM wave output playing the ring as one looping buffer.
extern const AudioDevice winmmAudioDevice;
// The browser: Web Audio, whose callback mixes what is due and then reads the ring.
extern const AudioDevice webAudioDevice;
// A device with no sound card behind it: the caller moves the play position with
// offlineAudioPlay, which also hands out the frames that a speaker would have received.
extern const AudioDevice offlineAudioDevice;
// It reports as its read-ahead the most frames one offlineAudioPlay has read since it opened.
void offlineAudioPlay(int16_t* out, uint32_t frames);

// The system's own device, the one the show plays on (the tools pass the offline one).
extern const AudioDevice& systemAudioDevice;

// A monotonic counter with a known frequency (counts per second).
struct ClockSource {
    uint64_t (*read)();
    uint64_t frequency;
};

// std::chrono::steady_clock in nanoseconds.
extern const ClockSource steadyClock;
// A clock that only moves when told to, in nanoseconds; starts at 1 (a counter never reads 0).
extern const ClockSource manualClock;
void manualClockAdvance(uint64_t nanoseconds);
// How far step k (from 0) of a run at fps frames a second moves the manual clock: step k ends at
// (k + 1) / fps s rounded to the nanosecond, so runs at one rate (capture, the page) see the
// same show times and never drift.
uint64_t manualClockStep(long k, double fps);

// A plug-in library loaded by path (never searched for on the system's library path), and the
// address of one of its exports. Open returns null and says why in error when it fails.
void* pluginLibraryOpen(const std::string& path, std::string& error);
void* pluginLibrarySymbol(void* library, const char* name);
void pluginLibraryClose(void* library);

// Reads the file at path into bytes; false (bytes empty) when it cannot be opened or read, or
// holds more than maxBytes.
bool readWholeFile(const std::string& path, std::string& bytes,
                   size_t maxBytes = std::numeric_limits<size_t>::max());

// Names a thread for debuggers and profilers, in a way that raises no exception; where the system
// has no such way the thread stays unnamed.
void threadSetName(std::thread& thread, const char* name);

// Hands the memory the allocator holds free back to the system, where the system allows it.
void heapTrim();

// Makes stdout write each line as it is printed, so the console keeps its order through a pipe.
void consoleLineByLine();

// Asks the current GL context for interval display refreshes per buffer swap (1: vsync, 0: swap
// at once) through the system's swap-control extension; nothing where it offers none.
void glSwapInterval(int interval);

// Whether the display's GL renders in hardware, asked of the display without making a GL
// context: 1 in hardware, 0 on a software renderer (Mesa's llvmpipe, Windows' GDI renderer), -1
// when the system does not say. displayName: the X display to ask (null: DISPLAY); elsewhere
// unused.
int glDisplayAccelerated(const char* displayName);

// What a user can do when the system's sound device will not open (one line), and the lines of
// `demo --help` on the environment the show reads on this system.
extern const char* const systemSoundAdvice;
extern const char* const systemEnvironmentUsage;

} // namespace platform
