// Segment 7: two greetings pages scrolling up over black, then the ile scene opening behind a
// growing ring and closing again at the end. The song plays on into the closing segment.
#include "gfx.h"
#include "music.h"
#include "scene.h"
#include "segment_internal.h"
#include "shell.h"

#include <GL/freeglut.h>

namespace {

Scene scene;
Segment7State state{&scene};

// The scene's own clock starts this far into the segment.
constexpr float sceneStart = 10.0f;

void enter();
void leave();
void display();
void idle();
void visibility(int state);

Segment segment{segment7Install, enter, leave, display, idle, visibility, 0, 40.0f};

void enter() {
    state.greets1Picture = loadMaskedTexture("data/greets_1_mask.jpg", "NULL");
    state.greets2Picture = loadMaskedTexture("data/greets_2_mask.jpg", "NULL");
    state.ringPicture = loadMaskedTexture("data/rond.jpg", "data/rond_m.jpg");
    loadScene(scene, "data/ile.3ds", 0.01f, 50.0f);
    segment.loaded = 1;
    songPlay(currentSong);
    frameTimer.start();
}

void leave() {
    // currentSong stays: it plays on until shutdownDemo frees it.
    destroyScene(scene);
    freeTexture(state.greets1Picture);
    freeTexture(state.greets2Picture);
    freeTexture(state.ringPicture);
    closingSegmentInstall();
}

void display() {
    if (segment.loaded == 0)
        return;
    segment7Frame(segmentGl, state, segmentTime());
    glutSwapBuffers();
}

void idle() {
    segmentIdle(segment);
}

void visibility(int shown) {
    segmentVisibility(segment, shown);
}

// A ring square centred on the screen with half-size 1 + 2c: exactly the screen at c = 0.
void drawIris(const SegmentGl& gl, const Segment7State& s, float c) {
    gl.enable(GL_TEXTURE_2D);
    normalBlend(gl);
    const float side = 2.0f * (2.0f * c + 1.0f);
    gl.quad(-1.0f - 2.0f * c, -1.0f - 2.0f * c, side, side, 0.0f, 0.0f, 1.0f, 1.0f, s.ringPicture);
}

} // namespace

void segment7Install() {
    segmentInstall(segment);
}

void segment7Frame(const SegmentGl& gl, Segment7State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (t > sceneStart) {
        gl.renderScene(*s.scene, t - sceneStart);
        if (t < 15.0f)
            drawIris(gl, s, t - sceneStart); // opens
    }
    if (t > 37.0f && t < 40.0f)
        drawIris(gl, s, 40.0f - t); // closes
    if (t < sceneStart) {
        // Texturing is left as segment 6's scene left it.
        normalBlend(gl);
        gl.color(1.0f, 1.0f, 1.0f, 1.0f);
        const float k = 0.2f * (10.0f - 3.2f * t);
        gl.quad(-0.7f, -1.0f - k, 1.4f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.greets1Picture);
        gl.quad(-0.7f, -3.2f - k, 1.4f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.greets2Picture);
    }
}
