// Demo shell: program start-up, the segment framework that walks a show, and the ordered
// shutdown. Main thread only (everything here runs inside GLUT callbacks or around the loop).
#pragma once

#include "platform.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace scene {
struct Scene;
}

namespace shell {

// ---------------------------------------------------------------------------------------------
// Segment framework. A show is a table of segments (segments.h holds the demo's); the framework
// walks it: each segment's first idle call runs its enter step, every idle call advances the
// show clock, and once segmentTime is strictly past its threshold the leave step frees what the
// segment loaded, loads the next segment's song and installs the next segment. After the last
// one comes the closing segment, whose first idle call ends the show.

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
    scene::Scene* scene = nullptr; // null: no scene
    const char* sceneDirectory = nullptr;
    float timeScale = 0.0f;
    // Scene objects switched off once everything is loaded.
    std::initializer_list<int32_t> hiddenObjects = {};
    std::initializer_list<SegmentPicture> pictures = {}; // loaded in this order
    std::initializer_list<SharedPicture> shared = {};
    EnterOrder enterOrder = EnterOrder::sceneThenPictures;
    SegmentStart start = SegmentStart::timerThenSong;
    // Freed in this order by the leave step; empty: the pictures, in the order they loaded.
    std::initializer_list<uint32_t*> frees = {};
    LeaveOrder leaveOrder = LeaveOrder::sceneThenPictures;
    float threshold = 0.0f; // leave runs once segmentTime is strictly greater than this
    // Draws the frame at segment time t: everything between the loaded test and the swap.
    void (*frame)(float t) = nullptr;
    // The frame draws over the one before (it clears depth only), so each frame depends on every
    // one before it in the segment, and the first on the last of the segment before.
    bool drawsOverPrevious = false;
};

using Show = std::span<const Segment>;

// The sum of the thresholds: how long a show runs, give or take one frame per segment.
float showLength(Show show);

// The show clock: the sum of the frames' durations over every idle call; never reset.
extern float demoTime;

// ---------------------------------------------------------------------------------------------
// Start-up, the loop and shutdown. main reads the command line into a DemoDrivers, demoStart
// opens everything, GLUT's loop runs the show until a way out asks it to end (Escape, the
// window's close button, the end of the show or of the viewer's time), and shutdownDemo tears
// down in order.

// The window demoStart creates: full screen while width is 0.
struct DemoWindow {
    int width = 0;
    int height = 0;
    // Multisampling: the samples asked for, 0 for none, or demoAutoSamples for 4 where the GL
    // renders in hardware and none on a software renderer (there it costs more than it shows).
    int samples = -1;
    // Display refreshes per buffer swap: 1 waits for each refresh (vsync), 0 swaps at once. The
    // show's command line asks for 1 unless DEMO_VSYNC=0; a driver that runs its own clock
    // (the capture, the frame-rate benchmark) leaves it 0.
    int swapInterval = 0;
};
inline constexpr int demoAutoSamples = -1;

// What a driver that runs the loop itself (the offline capture) is told, instead of GLUT's main
// loop calling the idle callback.
struct ShowObserver {
    void (*segmentInstalled)(const char* name) = nullptr; // before its first idle call
    void (*frameDrawn)() = nullptr;                       // in the back buffer, before the swap
    // Asked before the swap: false leaves the frame in the back buffer, unswapped (the capture
    // reads its frames there, and the window is seen by nobody).
    bool (*frameSwapped)() = nullptr;
};

// What the show runs on and whom it tells: the system's sound device with its audio thread, the
// steady clock and the window of the command line, unless a driver (the offline capture) passes
// its own. Without the thread the driver moves the device and mixes the blocks itself.
struct DemoDrivers {
    const platform::AudioDevice* audio = &platform::systemAudioDevice;
    bool soundThread = true;
    const platform::ClockSource* clock = &platform::steadyClock;
    DemoWindow window;
    ShowObserver observer;
};

// --help or -h: prints the usage, status 0. DEMO_WINDOW that is not WxH, or a scene directory
// argument without scene.definition: says so on standard error, non-zero status. Either way
// false (the program ends with status). Otherwise true, with window set from DEMO_WINDOW,
// DEMO_MULTISAMPLE and DEMO_VSYNC.
bool demoReadCommandLine(int argc, char** argv, DemoWindow& window, int& status);
// The line after "Error upon initialization": how to play without a sound device.
void demoPrintSoundHint();

// Everything main does before the loop: file adapters, music output, window, GL state and the
// first segment (of the viewer for one argument, of the show otherwise). Returns false (after
// printing "Error upon initialization\n") when the sound output does not open.
bool demoStart(int& argc, char** argv, Show show, const DemoDrivers& drivers = {});

// Runs the idle callback GLUT has now, as glutMainLoop would; false when there is none (the
// window is hidden).
bool demoRunIdle();
// True once a way out asked the loop to end; GLUT's loop has returned by then, and a driver
// that runs the loop itself stops it.
bool demoQuitRequested();

// After the loop: prints "Demo done...\n", frees the song, closes the sound output (its thread
// ends), destroys the show's scenes and the texture table.
void shutdownDemo();

} // namespace shell
