// demo with a report at exit: the same start-up and main loop, plus one line on standard error
// with the audio blocks the device played stale and the peak resident memory, for long runs.
#include "music.h"
#include "shell.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long peakResidentKilobytes() {
    long kilobytes = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                kilobytes = std::strtol(line + 6, nullptr, 10);
        std::fclose(status);
    }
    return kilobytes;
}

void report() {
    std::fprintf(stderr, "probe: missed audio blocks %llu, peak resident %ld kB\n",
                 static_cast<unsigned long long>(musicMissedBlocks()), peakResidentKilobytes());
}

} // namespace

int main(int argc, char** argv) {
    std::atexit(report);
    if (!demoStart(argc, argv))
        return 1;
    glutMainLoop();
    return 0;
}
