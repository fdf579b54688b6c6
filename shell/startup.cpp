// Program start-up, GL state and shutdown.
#include "gfx.h"
#include "music.h"
#include "platform.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>
#include <cstdio>

bool demoOpenSound(const DemoDrivers& drivers) {
    musicUseStdioFiles();
    musicSetBufferLength(100);
    return drivers.soundThread ? musicOpenOutput(44100, *drivers.audio)
                               : musicOpenOfflineOutput(44100, *drivers.audio);
}

void demoOpenWindow(int& argc, char** argv, DemoWindow window) {
    glutInit(&argc, argv);
    // Closed by the window manager, the window ends the loop as Escape does, and main tears
    // down in order; GLUT's own way out would exit with the audio thread still mixing.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    bool windowed = window.width > 0;
    glutInitWindowSize(windowed ? window.width : 640, windowed ? window.height : 480);
    glutCreateWindow("Linux does it better ;)");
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
    consoleLineByLine();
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
    applyFixedGlState();
    createTextureTable(50);
}

void shutdownDemo() {
    std::printf("Demo done...\n");
    std::fflush(stdout);
    songFree(currentSong);
    currentSong = nullptr;
    musicCloseOutput(); // the audio thread ends here
    showDestroyScenes();
    // The GL textures still listed went with the context when the loop returned.
    destroyTextureTable();
}
