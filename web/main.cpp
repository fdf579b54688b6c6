// The show in a web page: the page starts it (after a click, as browsers want for sound) with
// the arguments its address asks for:
//   [DIR]                 the scene viewer on DIR instead of the show
//   --step FPS            the show's clock moves 1/FPS s per frame drawn, as capture's does
//   --shots N,M,...       with --step: the page keeps the frames of steps N, M, ... (from 0)
#include "platform.h"
#include "segments.h"
#include "shell.h"

#include <GL/freeglut.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

struct Stepping {
    double fps = 0;
    std::set<long> shots;
    long step = 0;          // animation frames run, as capture counts its steps
    bool installed = false; // the first segment is in
};

Stepping stepping;

void nextStep() {
    ++stepping.step;
    platform::manualClockAdvance(platform::manualClockStep(stepping.step, stepping.fps));
}

// The page counts frames and segments (for its benchmark); a stepped show also keeps frames.
void keepFrameIfAsked() {
    if (!stepping.shots.count(stepping.step))
        return;
    // The page reads the canvas itself, past the GL.
    glFlush();
    EM_ASM(
        {
            if (Module.keepFrame)
                Module.keepFrame($0, $1);
        },
        stepping.step, double(shell::demoTime));
}

void frameDrawn() {
    EM_ASM({
        if (Module.frameDrawn)
            Module.frameDrawn();
    });
    if (stepping.fps <= 0)
        return;
    keepFrameIfAsked();
    nextStep();
}

// A hand-over's step draws nothing (the next segment draws from the step after it): its frame
// is the last one drawn, as capture keeps it.
void segmentInstalled(const char* name) {
    EM_ASM(
        {
            if (Module.segmentInstalled)
                Module.segmentInstalled(UTF8ToString($0));
        },
        name);
    if (stepping.fps > 0 && stepping.installed) {
        keepFrameIfAsked();
        nextStep();
    }
    stepping.installed = true;
}

bool readShots(const char* list) {
    for (const char* p = list; *p;) {
        char* end = nullptr;
        long n = std::strtol(p, &end, 10);
        if (end == p || n < 0)
            return false;
        stepping.shots.insert(n);
        p = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != '\0')
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const char* scene = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--step") && i + 1 < argc) {
            stepping.fps = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) {
            if (!readShots(argv[++i]))
                std::printf("marbloz: --shots wants frame numbers: %s\n", argv[i]);
        } else {
            scene = argv[i];
        }
    }
    if (stepping.fps > 1000)
        stepping.fps = 0;
    shell::DemoDrivers drivers;
    drivers.observer = {segmentInstalled, frameDrawn};
    if (stepping.fps > 0)
        drivers.clock = &platform::manualClock;
    char program[] = "marbloz";
    char* demoArgv[] = {program, const_cast<char*>(scene), nullptr};
    int demoArgc = scene ? 2 : 1;
    if (!shell::demoStart(demoArgc, demoArgv, segments::demoShow, drivers)) {
        shell::demoPrintSoundHint();
        return 1;
    }
    // The browser's loop does not return to main: the teardown that follows the loop on the
    // desktop runs when a way out ends it and the program exits.
    std::atexit(shell::shutdownDemo);
    glutMainLoop();
    return 0;
}
