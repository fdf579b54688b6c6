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

namespace {

// A window with samples for multisampling where the GL offers that many (none otherwise); its
// GLUT window number.
int createWindow(int samples) {
    unsigned int mode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;
    if (samples > 0) {
        glutSetOption(GLUT_MULTISAMPLE, samples);
        glutInitDisplayMode(mode | GLUT_MULTISAMPLE);
        if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE))
            mode |= GLUT_MULTISAMPLE;
    }
    glutInitDisplayMode(mode);
    return glutCreateWindow("Linux does it better ;)");
}

bool windowMultisampled() {
    GLint buffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    return buffers > 0;
}

} // namespace

void demoOpenWindow(int& argc, char** argv) {
    glutInit(&argc, argv);
    bool windowed = demoWindow.width > 0;
    glutInitWindowSize(windowed ? demoWindow.width : 640, windowed ? demoWindow.height : 480);
    const bool automatic = demoWindow.samples == demoAutoSamples;
    int window = createWindow(automatic ? 4 : demoWindow.samples);
    // Only a context tells the renderer. A software one pays for a multisampled window even with
    // multisampling switched off, so it gets a plain one instead.
    if (automatic && windowMultisampled() &&
        demoSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
        glutDestroyWindow(window);
        window = createWindow(0);
    }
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
    musicCloseOutput();
    std::exit(0);
}
