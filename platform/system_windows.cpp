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
