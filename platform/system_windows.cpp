#include "platform.h"

#include <malloc.h>

#include <cstdio>

void heapTrim() {
    _heapmin();
}

void consoleLineByLine() {
    // The C runtime here buffers _IOLBF like _IOFBF (and wants a size for it); unbuffered, each
    // printf of a line is one write.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

const char* const systemSoundAdvice =
    "No sound device could be opened. The show plays on Windows' default playback device: "
    "check in the sound settings that one is connected and enabled, then start demo.exe again.";

const char* const systemEnvironmentUsage = "";
