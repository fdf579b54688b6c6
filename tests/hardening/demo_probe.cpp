// demo with a report at exit: the same start-up and main loop, plus one line on standard error
// with the audio blocks the device played stale and the peak resident memory, for long runs.
// With PROBE_MEMORY_LOG=FILE it also writes, every second, the show time, resident memory and the
// allocator's figures (bytes in use, bytes held free, bytes in mmapped blocks), so that growth can
// be told apart: live allocations, memory the allocator keeps, or memory outside it (driver).
#include "music.h"
#include "segments.h"
#include "shell.h"

#include <GL/freeglut.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace segments;
using namespace shell;

namespace {

// One "Name:  N kB" line of /proc/self/status (VmRSS resident now, VmHWM peak), or -1.
long statusKilobytes(const char* name) {
    const size_t length = std::strlen(name);
    long kilobytes = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, name, length) == 0 && line[length] == ':')
                kilobytes = std::strtol(line + length + 1, nullptr, 10);
        std::fclose(status);
    }
    return kilobytes;
}

// Columns: wall seconds, show seconds, resident kB, in use kB, held free kB, mmapped kB.
void logMemory(FILE* log) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const struct mallinfo2 heap = mallinfo2();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(log, "%.1f %.2f %ld %zu %zu %zu\n", wall, static_cast<double>(demoTime),
                     statusKilobytes("VmRSS"), heap.uordblks / 1024, heap.fordblks / 1024,
                     heap.hblkhd / 1024);
        std::fflush(log);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

void report() {
    std::fprintf(stderr, "probe: missed audio blocks %llu, peak resident %ld kB\n",
                 static_cast<unsigned long long>(music::musicMissedBlocks()),
                 statusKilobytes("VmHWM"));
}

} // namespace

int main(int argc, char** argv) {
    std::atexit(report);
    if (const char* path = std::getenv("PROBE_MEMORY_LOG"))
        if (FILE* log = std::fopen(path, "w"))
            std::thread(logMemory, log).detach();
    if (!demoStart(argc, argv, demoShow))
        return 1;
    glutMainLoop();
    shutdownDemo();
    return 0;
}
