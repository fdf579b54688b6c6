// Program start-up, GL state and shutdown.
#include "gfx.h"
#include "music.h"
#include "platform.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstring>

namespace shell {

bool demoOpenSound(const DemoDrivers& drivers) {
    music::musicUseStdioFiles();
    music::musicSetBufferLength(100);
    return drivers.soundThread ? music::musicOpenOutput(44100, *drivers.audio)
                               : music::musicOpenOfflineOutput(44100, *drivers.audio);
}

namespace {

constexpr const char* windowTitle = "Linux does it better ;)";

// The show's window, with samples for multisampling where the GL offers that many (none
// otherwise).
void createWindow(int samples) {
    unsigned int mode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;
    if (samples > 0) {
        glutSetOption(GLUT_MULTISAMPLE, samples);
        glutInitDisplayMode(mode | GLUT_MULTISAMPLE);
        if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE))
            mode |= GLUT_MULTISAMPLE;
    }
    glutInitDisplayMode(mode);
    glutCreateWindow(windowTitle);
}

// The -display option glutInit is about to take out of the arguments; null without one.
const char* displayOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "-display"))
            return argv[i + 1];
    return nullptr;
}

} // namespace

void demoOpenWindow(int& argc, char** argv, DemoWindow window) {
    // Asked of the display before the one window and context are made: a software renderer
    // pays for a multisampled window even with multisampling switched off, so it gets none.
    int samples = window.samples;
    if (samples == demoAutoSamples)
        samples = platform::glDisplayAccelerated(displayOption(argc, argv)) == 0 ? 0 : 4;
    glutInit(&argc, argv);
    // Closed by the window manager, the window ends the loop as Escape does, and main tears
    // down in order; GLUT's own way out would exit with the audio thread still mixing.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    bool windowed = window.width > 0;
    glutInitWindowSize(windowed ? window.width : 640, windowed ? window.height : 480);
    createWindow(samples);
    platform::glSwapInterval(window.swapInterval);
    glutCloseFunc(demoQuit);
    glutSetCursor(GLUT_CURSOR_NONE);
    if (!windowed)
        glutFullScreen();
}

void demoInstallFirstSegment(int argc, char** argv, Show show) {
    if (argc == 2) {
        if (viewerSetDirectory(argv[1])) {
            showInstall(viewerShow);
            return;
        }
        std::printf("Scene directory name too long (255 characters at most): playing the show\n");
    }
    showInstall(show);
}

bool demoStart(int& argc, char** argv, Show show, const DemoDrivers& drivers) {
    showObserver = drivers.observer;
    platform::consoleLineByLine();
    frameTimer = FrameTimer{*drivers.clock};
    if (!demoOpenSound(drivers)) {
        std::printf("Error upon initialization\n");
        return false;
    }
    demoOpenWindow(argc, argv, drivers.window);
    initGlState();
    demoInstallFirstSegment(argc, argv, show);
    return true;
}

void initGlState() {
    std::printf("Init demo ...\n");
    gfx::applyFixedGlState();
    gfx::createTextureTable(50);
}

void shutdownDemo() {
    std::printf("Demo done...\n");
    std::fflush(stdout);
    music::songFree(currentSong);
    currentSong = nullptr;
    music::songFree(outgoingSong);
    outgoingSong = nullptr;
    music::musicCloseOutput(); // the audio thread ends here
    showDestroyScenes();
    // The GL textures still listed went with the context when the loop returned.
    gfx::destroyTextureTable();
}

} // namespace shell
