// The shell's own records and steps, visible to its sources and its tests only.
#pragma once

#include "scene.h"
#include "shell.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace music {
struct Song;
}

namespace shell {

// ---------------------------------------------------------------------------------------------
// Frame timer: how long the last frame took, read from a clock (platform.h).

struct FrameTimer {
    const platform::ClockSource* clock = nullptr;
    float countsPerSecond = 0.0f;
    float framesPerSecond = 0.0f;
    float secondsPerFrame = 0.0f;
    uint64_t lastCount = 0;
    uint64_t frequency = 0;
    uint64_t countsLastFrame = 0;

    // Reads the clock's frequency; the steady clock unless a driver passes another.
    explicit FrameTimer(const platform::ClockSource& source = platform::steadyClock);
    // Back to the nominal 75 frames per second; also sets segmentStartTime from demoTime.
    void start();
    // Measures the frame since the last counter change; secondsPerFrame stays at most 1.0.
    void update();
    // The clock's counter, never 0.
    uint64_t readCounter() const;
};

extern FrameTimer frameTimer;

// ---------------------------------------------------------------------------------------------
// Show clock and the segment framework's steps.

extern float segmentStartTime;   // demoTime when the current segment started frameTimer
extern music::Song* currentSong; // the one song in use, or null

// The current segment's local time: demoTime - segmentStartTime.
float segmentTime();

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
void onKeyboard(unsigned char key, int x, int y); // Escape ends the show

// Installs the first segment of the show (the closing segment for an empty one).
void showInstall(Show show);

// A segment's enter step: its scene and pictures in its order, then its song and frameTimer.
// next is the segment after it (null: the closing segment).
void segmentEnter(const Segment& segment, const Segment* next);
// The common idle without the redisplay and the leave: enter on the first call (loaded goes to
// 1), update frameTimer, advance demoTime. Returns true once segmentTime is past the threshold.
bool segmentAdvance(const Segment& segment, const Segment* next, int32_t& loaded);
// A segment's leave step without the install: frees what its enter step loaded, in its order,
// then hands currentSong over to play on until the next segment's enter step starts its song,
// and loads the next segment's song into it (next null: the closing segment, and the song plays
// on). A song that does not load prints "Error loading song\n" and
// the show goes on without music.
void segmentLeave(const Segment& segment, const Segment* next);

// The last segment: its first idle call ends the show.
void closingSegmentInstall();

// Asks GLUT's loop to return; every way out goes through here.
void demoQuit();
// Destroys the scene of every segment of the show installed last (shutdownDemo's step).
void showDestroyScenes();

// What the driver passed to demoStart.
extern ShowObserver showObserver;

// The song of the segment that left, playing on until the next segment's enter step starts its
// own (or until shutdownDemo): no silence while the next segment loads. handOverSong makes
// currentSong the outgoing one.
extern music::Song* outgoingSong;
void handOverSong();

// Loads currentSong from fileName; on failure says "Error loading song" and leaves it null, and
// the show goes on silently.
void loadCurrentSong(const char* fileName);

// ---------------------------------------------------------------------------------------------
// demoStart's steps.

// The five file adapters, a 100 ms buffer and the sound output at 44100 Hz on the drivers'
// device, with or without its thread; false on failure.
bool demoOpenSound(const DemoDrivers& drivers);
// glutInit (which takes GLUT's own options out of argc/argv) and the window: full screen, or
// the window's size when it has one.
void demoOpenWindow(int& argc, char** argv, DemoWindow window);
// The viewer for exactly one argument that fits viewerDirectory, the show otherwise.
void demoInstallFirstSegment(int argc, char** argv, Show show);
void initGlState();

// ---------------------------------------------------------------------------------------------
// Command line.

void demoPrintUsage(FILE* out);
// "WxH" (or "WXH") with sides from 16x16 to 7680x4320; false and nothing set otherwise.
bool demoParseWindowSize(const char* text, int& width, int& height);
// DEMO_MULTISAMPLE's value: "0" (off), "2" to "16" samples, or "auto"; false and nothing set
// otherwise.
bool demoParseSamples(const char* text, int& samples);
// DEMO_VSYNC's value as a swap interval: "1" (vsync) or "0" (none); false and nothing set
// otherwise.
bool demoParseVsync(const char* text, int& swapInterval);
// The one argument left once GLUT's own options are set aside, or null (none, or several).
const char* demoSceneArgument(int argc, char** argv);

// ---------------------------------------------------------------------------------------------
// The scene viewer (`demo DIR`): one segment, then the closing segment.

// The scene directory of `demo DIR`, zero-terminated.
extern std::array<char, 256> viewerDirectory;
extern scene::SceneHandle viewerScene;

extern const Show viewerShow;

// Copies a command-line argument into viewerDirectory; false (nothing copied) when it does
// not fit with its terminator.
bool viewerSetDirectory(const char* directory);

} // namespace shell
