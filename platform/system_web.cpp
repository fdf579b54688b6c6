#include "platform.h"

#include <cstdio>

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
