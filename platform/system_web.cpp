#include "platform.h"

#include <cstdio>

// The page is single-threaded: the engine never starts a thread here (its device runs the writer).
void audioThreadPrepare(std::thread&) {}

// The browser's memory only grows; there is nothing to hand back.
void heapTrim() {}

void consoleLineByLine() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

const char* const systemSoundAdvice =
    "This browser could not start Web Audio; a current Chrome, Firefox or Safari plays the show "
    "with its sound.";

const char* const systemEnvironmentUsage = "";
