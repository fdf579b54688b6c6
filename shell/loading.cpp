// The loading segment: shows the loading picture for three seconds while song 1 loads.
#include "gfx.h"
#include "segments.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>

uint32_t thinkPicture = 0;

namespace {

uint32_t loadingPicture = 0;

void enter();
void leave();
void display();
void idle();
void visibility(int state);

} // namespace

Segment loadingSegment{loadingSegmentInstall, enter, leave, display, idle, visibility, 0, 3.0f};

namespace {

void enter() {
    loadingPicture = loadMaskedTexture("data/loading3.jpg", "NULL");
    thinkPicture = loadMaskedTexture("data/think_marbloz2.jpg", "NULL");
    loadingSegment.loaded = 1;
    frameTimer.start();
    // Loaded after the timer start on purpose: the load time falls into the first frame.
    loadCurrentSong("data/marb1.xm");
}

void leave() {
    // thinkPicture stays: segments 1 and 2 draw it. Segment 1 runs with or without song 1.
    freeTexture(loadingPicture);
    segment1Install();
}

void display() {
    if (loadingSegment.loaded == 0)
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawOverlayQuad(-1.0f, -0.5f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, loadingPicture);
    glutSwapBuffers();
}

void idle() {
    segmentIdle(loadingSegment);
}

void visibility(int state) {
    segmentVisibility(loadingSegment, state);
}

} // namespace

void loadingSegmentInstall() {
    segmentInstall(loadingSegment);
}
