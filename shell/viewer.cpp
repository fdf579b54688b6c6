// The scene viewer: one scene directory played alone, without music, for up to 20 minutes.
#include "scene.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>
#include <cstring>

std::array<char, 256> viewerDirectory{};
Scene viewerScene;

namespace {

// Like every static scene, destroyed again at exit; harmless when its segment already did.
struct ViewerSceneAtExit {
    ~ViewerSceneAtExit() { destroyScene(viewerScene); }
} viewerSceneAtExit;

} // namespace

namespace {

void enter();
void leave();
void display();
void idle();
void visibility(int state);

} // namespace

Segment viewerSegment{viewerSegmentInstall, enter, leave, display, idle, visibility, 0, 1200.0f};

namespace {

void enter() {
    loadScene(viewerScene, viewerDirectory.data(), 0.01f, 30.0f);
    viewerSegment.loaded = 1;
    frameTimer.start();
}

void leave() {
    destroyScene(viewerScene);
    closingSegmentInstall();
}

void display() {
    if (viewerSegment.loaded == 0)
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderScene(viewerScene, segmentTime());
    glutSwapBuffers();
}

void idle() {
    segmentIdle(viewerSegment);
}

void visibility(int state) {
    segmentVisibility(viewerSegment, state);
}

} // namespace

bool viewerSetDirectory(const char* directory) {
    size_t length = std::strlen(directory);
    if (length >= viewerDirectory.size())
        return false;
    std::memcpy(viewerDirectory.data(), directory, length + 1);
    return true;
}

void viewerSegmentInstall() {
    segmentInstall(viewerSegment);
}
