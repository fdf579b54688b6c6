// demo with a stopwatch: the same start-up and main loop, plus one line on standard error per
// segment: "fps", its name, the frames it drew, the seconds between its first and last frame, its
// frame rate and the processor time the program took per frame in milliseconds (all its threads,
// Mesa's rendering threads too), separated by tabs. A segment's first frame carries its loading,
// so its rate runs from its first frame to its last. On a machine shared with others the frame
// rate follows their load; the processor time much less.
// SHOW_FPS_SEGMENTS=FIRST-LAST plays only that stretch of the show's table (0 is the loading
// segment, 7 the last), for a quicker look at a few segments; they start without their song.
#include "segments.h"
#include "shell.h"

#include <GL/freeglut.h>

#include <sys/resource.h>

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
    double firstCpu = 0.0;
    double lastCpu = 0.0;
};

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

SegmentCount counting;

void report() {
    if (!counting.name || counting.frames < 2)
        return;
    const double seconds = std::chrono::duration<double>(counting.last - counting.first).count();
    const double intervals = static_cast<double>(counting.frames - 1);
    std::fprintf(stderr, "fps\t%s\t%ld\t%.2f\t%.1f\t%.2f\n", counting.name, counting.frames,
                 seconds, intervals / seconds,
                 1000.0 * (counting.lastCpu - counting.firstCpu) / intervals);
}

void segmentInstalled(const char* name) {
    report();
    counting = SegmentCount{};
    counting.name = name;
}

void frameDrawn() {
    const Clock::time_point now = Clock::now();
    const double cpu = processorSeconds();
    if (counting.frames++ == 0) {
        counting.first = now;
        counting.firstCpu = cpu;
    }
    counting.last = now;
    counting.lastCpu = cpu;
}

// The part of the show's table that SHOW_FPS_SEGMENTS names, or all of it.
shell::Show showPart() {
    const shell::Show show = segments::demoShow;
    const char* part = std::getenv("SHOW_FPS_SEGMENTS");
    unsigned first = 0, last = 0;
    if (!part || std::sscanf(part, "%u-%u", &first, &last) != 2 || first > last ||
        last >= show.size())
        return show;
    return show.subspan(first, last - first + 1);
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    shell::DemoDrivers drivers;
    if (!shell::demoReadCommandLine(argc, argv, drivers.window, status))
        return status;
    drivers.observer = {segmentInstalled, frameDrawn};
    if (!shell::demoStart(argc, argv, showPart(), drivers)) {
        shell::demoPrintSoundHint();
        return 1;
    }
    glutMainLoop();
    shell::shutdownDemo();
    report();
    return 0;
}
