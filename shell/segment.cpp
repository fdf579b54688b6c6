// Show clock, shared callbacks, the common segment steps and the closing segment.
#include "music.h"
#include "platform.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>

#include <cstdio>

float demoTime = 0.0f;
float segmentStartTime = 0.0f;
Song* currentSong = nullptr;

float segmentTime() {
    return demoTime - segmentStartTime;
}

void onReshape(int width, int height) {
    glViewport(0, 0, width, height);
}

void onSpecialKey(int, int, int) {}

void onKeyboard(unsigned char key, int, int) {
    if (key != 27)
        return;
    std::printf("ESC pressed...\n");
    std::fflush(stdout);
    shutdownDemo();
}

void segmentInstall(const Segment& segment) {
    glutReshapeFunc(onReshape);
    glutSpecialFunc(onSpecialKey);
    glutKeyboardFunc(onKeyboard);
    glutDisplayFunc(segment.display);
    glutVisibilityFunc(segment.visibility);
    glutIdleFunc(segment.idle);
}

bool segmentStep(Segment& segment) {
    if (segment.loaded == 0) {
        segment.enter();
        segment.loaded = 1;
        // The previous segment's content and this load's scratch are free now. Hand those pages
        // back to the system: the allocator keeps them otherwise (its mmap threshold rises as
        // large blocks are freed, so later loads land in a heap that never shrinks), and the
        // show's resident memory would climb by megabytes at each hand-over.
        // It takes a few milliseconds, which fall into the segment's first frame.
        heapTrim();
    }
    frameTimer.update();
    demoTime = demoTime + frameTimer.secondsPerFrame;
    if (!(demoTime - segmentStartTime > segment.threshold))
        return false;
    segment.leave();
    return true;
}

void segmentIdle(Segment& segment) {
    segmentStep(segment);
    glutPostRedisplay();
}

void segmentVisibility(const Segment& segment, int state) {
    glutIdleFunc(state == GLUT_VISIBLE ? segment.idle : nullptr);
}

void segmentLeaveTo(const char* nextSongFile, void (*nextInstall)()) {
    songFree(currentSong);
    // Without its song the next segment still runs, silently: the leaving segment's
    // callbacks must not stay installed over its freed assets.
    loadCurrentSong(nextSongFile);
    nextInstall();
}

void loadCurrentSong(const char* fileName) {
    currentSong = songLoad(fileName, nullptr);
    if (currentSong == nullptr) {
        std::printf("Error loading song\n");
        std::fflush(stdout);
    }
}

namespace {

void closingSpecialKey(int, int, int) {
    glutPostRedisplay();
}

void closingDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void closingIdle() {
    shutdownDemo();
}

void closingVisibility(int state) {
    glutIdleFunc(state == GLUT_VISIBLE ? closingIdle : nullptr);
}

} // namespace

void closingSegmentInstall() {
    glutReshapeFunc(onReshape);
    glutSpecialFunc(closingSpecialKey);
    glutKeyboardFunc(onKeyboard);
    glutDisplayFunc(closingDisplay);
    glutVisibilityFunc(closingVisibility);
    glutIdleFunc(closingIdle);
}
