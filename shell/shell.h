// Demo shell: program start-up, GL state, frame timer, show clock, segment framework and
// shutdown. Main thread only (everything here runs inside GLUT callbacks or before the loop).
#pragma once

#include <cstdint>
#include <cstdio>

struct Song;

// ---------------------------------------------------------------------------------------------
// Frame timer: how long the last frame took, read from clockSource (platform.h).

struct FrameTimer {
    float countsPerSecond = 0.0f;
    float framesPerSecond = 0.0f;
    float secondsPerFrame = 0.0f;
    uint64_t lastCount = 0;
    uint64_t frequency = 0;
    uint64_t countsLastFrame = 0;

    // Reads the frequency of the current clockSource.
    FrameTimer();
    // Back to the nominal 75 frames per second; also sets segmentStartTime from demoTime.
    void start();
    // Measures the frame since the last counter change; secondsPerFrame stays at most 1.0.
    void update();
    // The clock's counter, never 0.
    static uint64_t readCounter();
};

extern FrameTimer frameTimer;

// ---------------------------------------------------------------------------------------------
// Show clock.

extern float demoTime;         // sum of secondsPerFrame over every idle call; never reset
extern float segmentStartTime; // demoTime when the current segment started frameTimer
extern Song* currentSong;      // the one song in use, or null

// The current segment's local time: demoTime - segmentStartTime.
float segmentTime();

// ---------------------------------------------------------------------------------------------
// Segment framework.
//
// A segment file defines its callbacks and one Segment record, then forwards the GLUT
// callbacks to the shared steps, for instance:
//
//   void idle() { segmentIdle(segment); }
//   void visibility(int state) { segmentVisibility(segment, state); }
//   void display() { if (!segment.loaded) return; ... glutSwapBuffers(); }
//   void leave() { destroyScene(scene); freeTexture(picture); segmentLeaveTo("data/x.xm", next); }
//   Segment segment{segmentNInstall, enter, leave, display, idle, visibility, 0, 41.0f};
//   void segmentNInstall() { segmentInstall(segment); }

struct Segment {
    void (*install)() = nullptr;
    void (*enter)() = nullptr;
    void (*leave)() = nullptr;
    void (*display)() = nullptr;
    void (*idle)() = nullptr;
    void (*visibility)(int state) = nullptr;
    int32_t loaded = 0;     // set once enter has run; never cleared
    float threshold = 0.0f; // leave runs once segmentTime is strictly greater than this
};

// The callbacks every segment shares.
void onReshape(int width, int height);
void onSpecialKey(int key, int x, int y);
void onKeyboard(unsigned char key, int x, int y); // Escape ends the program

// Installs the shared reshape, special-key and keyboard callbacks, then the segment's
// display, visibility and idle, in that order.
void segmentInstall(const Segment& segment);

// The common idle without the redisplay: enter on the first call (and mark the segment
// loaded), update frameTimer, advance demoTime, leave once past the threshold.
// Returns true when leave ran.
bool segmentStep(Segment& segment);

// The common idle: segmentStep, then glutPostRedisplay.
void segmentIdle(Segment& segment);

// The common visibility: the segment's idle while visible, no idle while hidden.
void segmentVisibility(const Segment& segment, int state);

// The common end of a leave step, after the segment has freed its scene and pictures:
// frees currentSong, loads nextSongFile into it and installs the next segment. A song that
// does not load prints "Error loading song\n" and the show goes on without music.
void segmentLeaveTo(const char* nextSongFile, void (*nextInstall)());

// The last segment: its first idle call ends the program (segment 7 and the viewer install it).
void closingSegmentInstall();

// The picture drawn by segments 1 and 2; loaded by the loading segment, freed by segment 2.
extern uint32_t thinkPicture;

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown.

// The loading segment (the first of the show) and the scene viewer (`demo DIR`).
void loadingSegmentInstall();
void viewerSegmentInstall();

// Everything main does before the loop: file adapters, music output, window, GL state and the
// first segment. The music output opens on the platform's audioDevice and frameTimer is made
// anew from the current clockSource, so a driver can pick both before calling. Returns false
// (after printing "Error upon initialization\n") when the sound output does not open.
bool demoStart(int& argc, char** argv);

// demoStart's steps, for a driver that composes its own start-up.
// The five file adapters, a 100 ms buffer and the sound output at 44100 Hz; false on failure.
bool demoOpenSound();
// glutInit (which takes GLUT's own options out of argc/argv) and the window: full screen, or
// demoWindow's size when it has one.
void demoOpenWindow(int& argc, char** argv);
// The viewer for exactly one argument that fits viewerDirectory, the loading segment otherwise.
void demoInstallFirstSegment(int argc, char** argv);

void initGlState();
[[noreturn]] void shutdownDemo();

// ---------------------------------------------------------------------------------------------
// Command line and environment, read by main before demoStart.

// The window demoOpenWindow creates: full screen while width is 0.
struct DemoWindow {
    int width = 0;
    int height = 0;
};
extern DemoWindow demoWindow;

// --help or -h: prints the usage, status 0. DEMO_WINDOW that is not WxH, or a scene directory
// argument without scene.definition: says so on standard error, non-zero status. Either way
// false (the program ends with status). Otherwise true, with demoWindow set from DEMO_WINDOW.
bool demoReadCommandLine(int argc, char** argv, int& status);
void demoPrintUsage(FILE* out);
// "WxH" (or "WXH") with sides from 16x16 to 7680x4320; false and nothing set otherwise.
bool demoParseWindowSize(const char* text, int& width, int& height);
// The one argument left once GLUT's own options are set aside, or null (none, or several).
const char* demoSceneArgument(int argc, char** argv);
// The line after "Error upon initialization": how to play without a sound device.
void demoPrintSoundHint();
