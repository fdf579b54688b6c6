// Segment 2: the credits sliding in and out over scene2, thinkPicture leaving downwards and the
// transition picture covering the last second.
#include "gfx.h"
#include "music.h"
#include "scene.h"
#include "segment_internal.h"
#include "shell.h"

#include <GL/freeglut.h>
#include <array>

namespace {

Scene scene;
Segment2State state{&scene};

void enter();
void leave();
void display();
void idle();
void visibility(int state);

Segment segment{segment2Install, enter, leave, display, idle, visibility, 0, 21.0f};

void enter() {
    loadScene(scene, "data/scene2.3ds", 0.01f, 40.0f);
    state.text1Picture = loadMaskedTexture("data/text1.jpg", "data/text1-mask.jpg");
    state.text2Picture = loadMaskedTexture("data/text2.jpg", "data/text2-mask.jpg");
    state.text3Picture = loadMaskedTexture("data/text3.jpg", "data/text3-mask.jpg");
    state.name1Picture = loadMaskedTexture("data/name1.jpg", "data/name1-mask.jpg");
    state.name2Picture = loadMaskedTexture("data/name2.jpg", "data/name2-mask.jpg");
    state.name3Picture = loadMaskedTexture("data/name3.jpg", "data/name3-mask.jpg");
    state.name4Picture = loadMaskedTexture("data/name4.jpg", "data/name4-mask.jpg");
    state.pimpoPicture = loadMaskedTexture("data/pimpo.jpg", "data/pimpo-mask.jpg");
    state.transitionPicture = loadMaskedTexture("data/transition2.jpg", "NULL");
    state.thinkPicture = thinkPicture;
    segment.loaded = 1;
    songPlay(currentSong);
    frameTimer.start();
}

void leave() {
    // thinkPicture was loaded by the loading segment; segments 1 and 2 are done with it now.
    freeTexture(thinkPicture);
    freeTexture(state.text1Picture);
    freeTexture(state.text2Picture);
    freeTexture(state.text3Picture);
    freeTexture(state.name1Picture);
    freeTexture(state.name2Picture);
    freeTexture(state.name3Picture);
    freeTexture(state.name4Picture);
    freeTexture(state.pimpoPicture);
    freeTexture(state.transitionPicture);
    destroyScene(scene);
    segmentLeaveTo("data/marb3.xm", segment3Install);
}

void display() {
    if (segment.loaded == 0)
        return;
    segment2Frame(segmentGl, state, segmentTime());
    glutSwapBuffers();
}

void idle() {
    segmentIdle(segment);
}

void visibility(int shown) {
    segmentVisibility(segment, shown);
}

// One credit: shown while start < t < start + 2, its position moved along x or y by the
// shared offset S (x = x0 + xS * S, y = y0 + yS * S).
struct CreditRow {
    float start;
    bool plusRamp; // S runs 1 -> 0 -> 1 instead of -1 -> 0 -> -1
    uint32_t Segment2State::*picture;
    float x0, xS, y0, yS, width, height, u, v, du, dv;
};

constexpr std::array<CreditRow, 13> creditRows{{
    {2, false, &Segment2State::text1Picture, -0.9f, 1, -1, 0, 0.8f, 0.8f, 0, 0, 1, 0.6f},
    {5, false, &Segment2State::text1Picture, -1, 0, -0.9f, 1, 0.8f, 0.8f, 0, 0.6f, 1, 0.4f},
    {2, false, &Segment2State::name1Picture, 0.1f, 0, -0.2f, -1, 1, 1.2f, 0, 0, 1, 1},
    {5, true, &Segment2State::name2Picture, 0.3f, 1, 0.3f, 0, 0.8f, 0.8f, 0, 0.45f, 1, 0.6f},
    {8, false, &Segment2State::text2Picture, 0.3f, 0, 0.1f, -1, 0.8f, 0.8f, 0, 0, 1, 0.6f},
    {11, true, &Segment2State::text2Picture, 0.3f, 1, 0.3f, 0, 0.8f, 0.8f, 0, 0.6f, 1, 0.4f},
    {8, false, &Segment2State::name4Picture, -0.9f, 1, -1, 0, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f},
    {8, true, &Segment2State::pimpoPicture, 0, 1, -1, 0, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f},
    {11, false, &Segment2State::name2Picture, -1, 0, -0.9f, 1, 0.8f, 0.8f, 0, 0, 1, 0.45f},
    {14, true, &Segment2State::text3Picture, -0.9f, 0, -0.1f, 1, 1, 1, 0, 0, 1, 0.45f},
    {17, false, &Segment2State::text3Picture, -1, 0, -1, 1, 1, 1, 0, 0.45f, 1, 0.55f},
    {14, false, &Segment2State::name3Picture, 0.2f, 0, -1, 1, 0.9f, 0.8f, 0, 0.35f, 1, 0.6f},
    {17, true, &Segment2State::name3Picture, 0.2f, 0, 0.1f, 1, 0.8f, 0.7f, 0, 0, 1, 0.35f},
}};

// Writes S only in the ramp's first and last half second; the rest holds what was stored.
void rampSlideOffset(const CreditRow& row, float& s, float t) {
    const float a = row.start;
    if (t < a + 0.5f)
        s = row.plusRamp ? 1.0f - 2.0f * (t - a) : 2.0f * (t - a) - 1.0f;
    if (t > a + 1.5f)
        s = row.plusRamp ? 2.0f * (t - a - 1.5f) : -2.0f * (t - a - 1.5f);
}

} // namespace

void segment2Install() {
    segmentInstall(segment);
}

void segment2Frame(const SegmentGl& gl, Segment2State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.renderScene(*s.scene, t);
    normalBlend(gl);
    if (t < 1.0f) {
        // Continues segment 1's slide: thinkPicture leaves downwards.
        gl.enable(GL_TEXTURE_2D);
        gl.disable(GL_LIGHTING);
        normalBlend(gl);
        gl.quad(-1.0f, -1.0f - 2.0f * t, 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.thinkPicture);
    }
    normalBlend(gl);
    for (const CreditRow& row : creditRows) {
        if (!(t > row.start && t < row.start + 2.0f))
            continue;
        rampSlideOffset(row, s.slideOffset, t);
        const float offset = s.slideOffset;
        gl.quad(row.x0 + row.xS * offset, row.y0 + row.yS * offset, row.width, row.height, row.u,
                row.v, row.du, row.dv, s.*row.picture);
    }
    if (t > 20.0f) {
        gl.enable(GL_TEXTURE_2D);
        fullScreenQuad(gl, s.transitionPicture);
    }
}
