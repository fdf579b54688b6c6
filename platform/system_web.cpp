#include "platform.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstdio>

// emscripten's C library leaves out scheduling priorities; a page has none to give.
extern "C" int sched_get_priority_max(int) {
    return 0;
}

extern "C" int pthread_setschedparam(pthread_t, int, const sched_param*) {
    return EPERM;
}

namespace platform {

// The page runs no threads (its sound device runs the engine's writer).
void threadSetName(std::thread&, const char*) {}

// The browser's memory only grows; there is nothing to hand back.
void heapTrim() {}

void consoleLineByLine() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

const char* const systemSoundAdvice =
    "This browser could not start Web Audio; a current Chrome, Firefox or Safari plays the show "
    "with its sound.";

const char* const systemEnvironmentUsage = "";

} // namespace platform
