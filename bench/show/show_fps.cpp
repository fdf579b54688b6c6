// demo with a stopwatch: the same start-up and main loop, plus one line on standard error per
// segment: "fps", its name, the frames it drew, the seconds between its first and last frame and
// its frame rate, separated by tabs. The first frame of a segment carries its
// loading, so a segment's rate runs from its first frame to its last.
#include "segments.h"
#include "shell.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

struct SegmentCount {
    const char* name = nullptr;
    long frames = 0;
    Clock::time_point first;
    Clock::time_point last;
};

SegmentCount counting;

void report() {
    if (!counting.name || counting.frames < 2)
        return;
    const double seconds = std::chrono::duration<double>(counting.last - counting.first).count();
    std::fprintf(stderr, "fps\t%s\t%ld\t%.2f\t%.1f\n", counting.name, counting.frames, seconds,
                 (counting.frames - 1) / seconds);
}

void segmentInstalled(const char* name) {
    report();
    counting = SegmentCount{};
    counting.name = name;
}

void frameDrawn() {
    const Clock::time_point now = Clock::now();
    if (counting.frames++ == 0)
        counting.first = now;
    counting.last = now;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!demoReadCommandLine(argc, argv, status))
        return status;
    std::atexit(report);
    if (!demoStart(argc, argv, demoShow, {.observer = {segmentInstalled, frameDrawn}})) {
        demoPrintSoundHint();
        return 1;
    }
    glutMainLoop();
    return 0;
}
