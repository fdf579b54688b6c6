// Program start-up, GL state and shutdown.
#include "gfx.h"
#include "music.h"
#include "platform.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>
#include <cstdio>

namespace shell {

bool demoOpenSound(const DemoDrivers& drivers) {
    music::musicUseStdioFiles();
    music::musicSetBufferLength(100);
    return drivers.soundThread ? music::musicOpenOutput(44100, *drivers.audio)
                               : music::musicOpenOfflineOutput(44100, *drivers.audio);
}

namespace {

constexpr const char* windowTitle = "Linux does it better ;)";

// A window with samples for multisampling where the GL offers that many (none otherwise); its
// GLUT window number.
int createWindow(int samples, const char* title) {
    unsigned int mode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;
    if (samples > 0) {
        glutSetOption(GLUT_MULTISAMPLE, samples);
        glutInitDisplayMode(mode | GLUT_MULTISAMPLE);
        if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE))
            mode |= GLUT_MULTISAMPLE;
    }
    glutInitDisplayMode(mode);
    return glutCreateWindow(title);
}

bool windowMultisampled() {
    // GL_SAMPLE_BUFFERS is GL 1.3: not every system's gl.h (Windows' is 1.1) names it.
    constexpr GLenum sampleBuffers = 0x80A8;
    GLint buffers = 0;
    glGetIntegerv(sampleBuffers, &buffers);
    return buffers > 0;
}

} // namespace

void demoOpenWindow(int& argc, char** argv, DemoWindow window) {
    glutInit(&argc, argv);
    // Closed by the window manager, the window ends the loop as Escape does, and main tears
    // down in order; GLUT's own way out would exit with the audio thread still mixing.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    bool windowed = window.width > 0;
    glutInitWindowSize(windowed ? window.width : 640, windowed ? window.height : 480);
    const bool automatic = window.samples == demoAutoSamples;
    // Only a context tells the renderer. A software one pays for a multisampled window even with
    // multisampling switched off, so it gets a plain one instead. Until the show's window is
    // settled it goes untitled: a key sent to the window by its title must not go to one that
    // is about to be destroyed.
    int created = createWindow(automatic ? 4 : window.samples, automatic ? "" : windowTitle);
    if (automatic) {
        if (windowMultisampled() &&
            demoSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
            glutDestroyWindow(created);
            createWindow(0, windowTitle);
        } else {
            glutSetWindowTitle(windowTitle);
        }
    }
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
