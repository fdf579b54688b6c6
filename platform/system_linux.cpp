#include "platform.h"

#include <malloc.h>

#include <cstdio>

void heapTrim() {
    malloc_trim(0);
}

void consoleLineByLine() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}
