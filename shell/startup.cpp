// Program start-up, GL state and shutdown.
#include "gfx.h"
#include "music.h"
#include "platform.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>

bool demoOpenSound(const AudioDevice& device) {
    musicUseStdioFiles();
    musicSetBufferLength(100);
    return musicOpenOutput(44100, device);
}

namespace {

bool demoEnding = false;

// GLUT also calls it for the window it destroys while the program exits.
void onWindowClose() {
    if (!demoEnding)
        shutdownDemo();
}

} // namespace

void demoOpenWindow(int& argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    bool windowed = demoWindow.width > 0;
    glutInitWindowSize(windowed ? demoWindow.width : 640, windowed ? demoWindow.height : 480);
    glutCreateWindow("Linux does it better ;)");
    // Closed by the window manager, the program takes Escape's way out; GLUT's own would exit
    // with the audio thread and the device still using the song and the ring.
    glutCloseFunc(onWindowClose);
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
    consoleLineByLine();
    frameTimer = FrameTimer{*drivers.clock};
    if (!demoOpenSound(*drivers.audio)) {
        std::printf("Error upon initialization\n");
        return false;
    }
    demoOpenWindow(argc, argv);
    initGlState();
    demoInstallFirstSegment(argc, argv, show);
    return true;
}

void initGlState() {
    std::printf("Init demo ...\n");
    applyFixedGlState();
    createTextureTable(50);
}

void shutdownDemo() {
    demoEnding = true;
    // The GL textures still listed go with the context.
    destroyTextureTable();
    std::printf("Demo done...\n");
    std::fflush(stdout);
    songFree(currentSong);
    currentSong = nullptr;
    songFree(outgoingSong);
    outgoingSong = nullptr;
    musicCloseOutput();
    std::exit(0);
}
