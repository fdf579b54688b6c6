// Demo shell: program start-up, GL state, frame timer, show clock, segment framework and
// shutdown. Main thread only (everything here runs inside GLUT callbacks or before the loop).
#pragma once

#include "platform.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>

struct Scene;
struct Song;

// ---------------------------------------------------------------------------------------------
// Frame timer: how long the last frame took, read from a clock (platform.h).

struct FrameTimer {
    const ClockSource* clock = nullptr;
    float countsPerSecond = 0.0f;
    float framesPerSecond = 0.0f;
    float secondsPerFrame = 0.0f;
    uint64_t lastCount = 0;
    uint64_t frequency = 0;
    uint64_t countsLastFrame = 0;

    // Reads the clock's frequency; the steady clock unless a driver passes another.
    explicit FrameTimer(const ClockSource& clock = steadyClock);
    // Back to the nominal 75 frames per second; also sets segmentStartTime from demoTime.
    void start();
    // Measures the frame since the last counter change; secondsPerFrame stays at most 1.0.
    void update();
    // The clock's counter, never 0.
    uint64_t readCounter() const;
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
// Segment framework. A show is a table of segments (segments.h holds the demo's); the framework
// walks it: each segment's first idle call runs its enter step, every idle call advances the
// show clock, and once segmentTime is strictly past its threshold the leave step frees what the
// segment loaded, loads the next segment's song and installs the next segment. After the last
// one comes the closing segment, whose first idle call ends the program.

// A picture a segment loads: its colour and mask files ("NULL": no mask) and where its texture
// name goes.
struct SegmentPicture {
    const char* colourFile = nullptr;
    const char* maskFile = nullptr;
    uint32_t* name = nullptr;
};

// A texture name a segment takes from an earlier segment's load instead of loading it again.
struct SharedPicture {
    uint32_t* into = nullptr;
    const uint32_t* from = nullptr;
};

// The enter and leave steps are the same for every segment but for the order of their parts.
enum class EnterOrder { sceneThenPictures, picturesThenScene };
enum class SegmentStart {
    timerThenSong,
    songThenTimer,
    timerOnly,
    // The loading segment: it loads the next segment's song after starting its timer, so the
    // load time falls into its first frame; its leave step then loads no song.
    timerThenNextSong,
};
enum class LeaveOrder { sceneThenPictures, picturesThenScene, sceneSongThenPictures };

struct Segment {
    const char* name = nullptr; // as the capture's timeline prints it
    // The song it plays, loaded by the step before and started by its enter step; null: none.
    const char* song = nullptr;
    Scene* scene = nullptr; // null: no scene
    const char* sceneDirectory = nullptr;
    float timeScale = 0.0f;
    // Scene objects switched off once everything is loaded.
    std::initializer_list<int32_t> hiddenObjects = {};
    std::initializer_list<SegmentPicture> pictures = {}; // loaded in this order
    std::initializer_list<SharedPicture> shared = {};
    EnterOrder enterOrder = EnterOrder::sceneThenPictures;
    SegmentStart start = SegmentStart::timerThenSong;
    std::initializer_list<uint32_t*> frees = {}; // freed in this order by the leave step
    LeaveOrder leaveOrder = LeaveOrder::sceneThenPictures;
    float threshold = 0.0f; // leave runs once segmentTime is strictly greater than this
    // Draws the frame at segment time t: everything between the loaded test and the swap.
    void (*frame)(float t) = nullptr;
};

using Show = std::span<const Segment>;

// The sum of the thresholds: how long a show runs, give or take one frame per segment.
float showLength(Show show);

// The show is composed for 4:3. In a window of another shape its picture is the largest 4:3
// rectangle centred in the window, with black bars beside it or above and below: nothing is
// stretched.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PictureArea demoPictureArea(int windowWidth, int windowHeight);
// Clears the bars around the picture (to the clear colour, black in the show); nothing when the
// picture fills the window. Every frame does it before its swap: a frame may keep the last one's
// colour buffer, and the back buffer's bars are not kept by every system.
void demoClearBars();

// The callbacks every segment shares.
// The viewport goes to the picture area, so everything drawn stays inside it.
void onReshape(int width, int height);
void onSpecialKey(int key, int x, int y);
void onKeyboard(unsigned char key, int x, int y); // Escape ends the program

// Installs the first segment of the show (the closing segment for an empty one).
void showInstall(Show show);

// A segment's enter step: its scene and pictures in its order, then its song and frameTimer.
// next is the segment after it (null: the closing segment).
void segmentEnter(const Segment& segment, const Segment* next);
// The common idle without the redisplay and the leave: enter on the first call (loaded goes to
// 1), update frameTimer, advance demoTime. Returns true once segmentTime is past the threshold.
bool segmentStep(const Segment& segment, const Segment* next, int32_t& loaded);
// A segment's leave step without the install: frees what its enter step loaded, in its order,
// then frees currentSong and loads the next segment's song into it (next null: the closing
// segment, and the song plays on). A song that does not load prints "Error loading song\n" and
// the show goes on without music.
void segmentLeave(const Segment& segment, const Segment* next);

// The last segment: its first idle call ends the program.
void closingSegmentInstall();

// What a driver that runs the loop itself (the offline capture) is told, instead of GLUT's main
// loop calling the idle callback.
struct ShowObserver {
    void (*segmentInstalled)(const char* name) = nullptr; // before its first idle call
    void (*frameDrawn)() = nullptr;                       // in the back buffer, before the swap
};

// Runs the idle callback GLUT has now, as glutMainLoop would; false when there is none (the
// window is hidden).
bool demoRunIdle();

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown.

// What the show runs on and whom it tells: the system's sound device and the steady clock,
// unless a driver (the offline capture) passes its own.
struct DemoDrivers {
    const AudioDevice* audio = &systemAudioDevice;
    const ClockSource* clock = &steadyClock;
    ShowObserver observer;
};

// Everything main does before the loop: file adapters, music output, window, GL state and the
// first segment (of the viewer for one argument, of the show otherwise). The music output opens
// on the drivers' device; frameTimer is made anew on their clock. Returns false (after printing
// "Error upon initialization\n") when the sound output does not open.
bool demoStart(int& argc, char** argv, Show show, const DemoDrivers& drivers = {});

// demoStart's steps, for a driver that composes its own start-up.
// The five file adapters, a 100 ms buffer and the sound output at 44100 Hz on the device; false
// on failure.
bool demoOpenSound(const AudioDevice& device);
// glutInit (which takes GLUT's own options out of argc/argv) and the window: full screen, or
// demoWindow's size when it has one, multisampled as demoWindow.samples says.
void demoOpenWindow(int& argc, char** argv);
// The viewer for exactly one argument that fits viewerDirectory, the show otherwise.
void demoInstallFirstSegment(int argc, char** argv, Show show);

void initGlState();
[[noreturn]] void shutdownDemo();

// ---------------------------------------------------------------------------------------------
// Command line and environment, read by main before demoStart.

// The window demoOpenWindow creates: full screen while width is 0.
struct DemoWindow {
    int width = 0;
    int height = 0;
    // Multisampling: the samples asked for, 0 for none, or demoAutoSamples for 4 where the GL
    // renders in hardware and none on a software renderer (there it costs more than it shows).
    int samples = -1;
};
inline constexpr int demoAutoSamples = -1;
extern DemoWindow demoWindow;

// --help or -h: prints the usage, status 0. DEMO_WINDOW that is not WxH, or a scene directory
// argument without scene.definition: says so on standard error, non-zero status. Either way
// false (the program ends with status). Otherwise true, with demoWindow set from DEMO_WINDOW.
bool demoReadCommandLine(int argc, char** argv, int& status);
void demoPrintUsage(FILE* out);
// "WxH" (or "WXH") with sides from 16x16 to 7680x4320; false and nothing set otherwise.
bool demoParseWindowSize(const char* text, int& width, int& height);
// DEMO_MULTISAMPLE's value: "0" (off), "2" to "16" samples, or "auto"; false and nothing set
// otherwise.
bool demoParseSamples(const char* text, int& samples);
// Whether GL_RENDERER names a software renderer (Mesa's llvmpipe, softpipe or swrast,
// SwiftShader, Windows' own GDI renderer).
bool demoSoftwareRenderer(const char* renderer);
// The one argument left once GLUT's own options are set aside, or null (none, or several).
const char* demoSceneArgument(int argc, char** argv);
// The line after "Error upon initialization": how to play without a sound device.
void demoPrintSoundHint();
