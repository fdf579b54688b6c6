// Placeholder until the spine lands.
#include "shell.h"

#include <cstdio>
#include <cstdlib>

void initGlState() { std::printf("Init demo ...\n"); }

void shutdownDemo() {
    std::printf("Demo done...\n");
    std::exit(0);
}
