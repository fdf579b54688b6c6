// Segment 6: scene53, with segment 5's last picture dying away over it in the first two seconds.
#include "gfx.h"
#include "music.h"
#include "scene.h"
#include "segment_internal.h"
#include "shell.h"

#include <GL/freeglut.h>

namespace {

Scene scene;
Segment6State state{&scene};

void enter();
void leave();
void display();
void idle();
void visibility(int state);

Segment segment{segment6Install, enter, leave, display, idle, visibility, 0, 13.5f};

void enter() {
    loadScene(scene, "data/scene53.3ds", 0.01f, 30.0f);
    state.zembraPicture = loadMaskedTexture("data/zembra.jpg", "NULL");
    segment.loaded = 1;
    songPlay(currentSong);
    frameTimer.start();
}

void leave() {
    destroyScene(scene);
    // The song goes before the picture here; segmentLeaveTo then finds no song to free.
    songFree(currentSong);
    currentSong = nullptr;
    freeTexture(state.zembraPicture);
    segmentLeaveTo("data/marb7.xm", segment7Install);
}

void display() {
    if (segment.loaded == 0)
        return;
    segment6Frame(segmentGl, state, segmentTime());
    glutSwapBuffers();
}

void idle() {
    segmentIdle(segment);
}

void visibility(int shown) {
    segmentVisibility(segment, shown);
}

} // namespace

void segment6Install() {
    segmentInstall(segment);
}

void segment6Frame(const SegmentGl& gl, Segment6State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.renderScene(*s.scene, t);
    if (t < 2.0f) {
        // No blend function of its own: the scene leaves additive blending, so the picture
        // brightens the scene rather than covering it.
        gl.disable(GL_LIGHTING);
        gl.color(1.0f, 1.0f, 1.0f, (2.0f - t) * 0.5f);
        fullScreenQuad(gl, s.zembraPicture);
    }
}
