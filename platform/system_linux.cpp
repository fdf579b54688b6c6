/*
 * Provides the heap, thread naming and console services through glibc and pthreads, along with the
 * help texts for Linux.
 */
#include "platform.h"

#include <malloc.h>
#include <pthread.h>

#include <cstdio>

namespace platform {

void heapTrim() {
    malloc_trim(0);
}

void threadSetName(std::thread& thread, const char* name) {
    // Linux refuses names longer than 15 characters; the result is ignored, so such a thread keeps
    // its old name.
    pthread_setname_np(thread.native_handle(), name);
}

void consoleLineByLine() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

const char* const systemSoundAdvice =
    "No sound device could be opened. To play the show silently, run it with "
    "SDL_AUDIODRIVER=dummy (for instance SDL_AUDIODRIVER=dummy ./run); "
    "./run without a display makes a video of the show (show.mp4) instead.";

const char* const systemEnvironmentUsage =
    "  SDL_AUDIODRIVER=dummy   play without a sound device (silently)\n"
    "  DISPLAY                 the X display to show on; without one, ./run makes show.mp4\n";

} // namespace platform
