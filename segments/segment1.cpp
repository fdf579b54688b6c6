// Segment 1: scene09 with four objects switched by time, three sliding title bands, and
// thinkPicture sliding down over everything at the end.
#include "segment_internal.h"

namespace segments {

namespace {

constexpr auto& moments = segment1Cues.moments;
constexpr auto& objects = segment1Cues.objects;

// The first two bands slide in over their first second, rest, and slide back out over their
// last: offset runs -2 -> 0, holds, then 0 -> -2. The offset is written only while it moves.
bool slideBand(float& offset, float start, float t) {
    if (!(t > start && t < start + 5.0f))
        return false;
    if (t < start + 1.0f)
        offset = 2.0f * (t - (start + 1.0f));
    if (t > start + 4.0f)
        offset = 2.0f * ((start + 4.0f) - t);
    return true;
}

void drawTitleBands(const SegmentGl& gl, Segment1State& s, float t) {
    if (slideBand(s.bandOffset1, moments.bandStarts[0], t))
        gl.quad(s.bandOffset1 - 0.4f, 0.0f, 1.8f, 0.6f, 0.0f, 0.81f, 1.0f, 0.19f, s.titlePicture);
    if (slideBand(s.bandOffset2, moments.bandStarts[1], t))
        gl.quad(-0.1f, s.bandOffset2 - 0.3f, 1.0f, 0.35f, 0.0f, 0.71f, 1.0f, 0.1f, s.titlePicture);
    // The third grows out of the corner over a second and shrinks back over its last.
    const float a3 = moments.bandStarts[2];
    if (t > a3 && t < a3 + 3.0f) {
        if (t < a3 + 1.0f)
            s.bandOffset3 = t - a3;
        if (t > a3 + 2.0f)
            s.bandOffset3 = (a3 + 3.0f) - t;
        const float a = s.bandOffset3;
        gl.quad(0.1f - a, 0.9f - a, 1.7f * a, 1.7f * 0.35f * a, 0.0f, 0.55f, 1.0f, 0.16f,
                s.titlePicture);
    }
}

} // namespace

void segment1Frame(const SegmentGl& gl, Segment1State& s, float t) {
    gl.clear(GL_DEPTH_BUFFER_BIT); // the colour buffer keeps the previous frame
    scene::Scene& sc = *s.scene;
    const auto& twins = objects.twins;
    if (t > moments.twinsIn) {
        gl.setObjectVisible(sc, twins[0].index, true);
        gl.setObjectVisible(sc, twins[1].index, true);
    }
    if (t > moments.sceneChange) {
        gl.setObjectVisible(sc, twins[0].index, false);
        gl.setObjectVisible(sc, twins[1].index, false);
    }
    if (t > moments.haloOut)
        gl.setObjectVisible(sc, objects.halo.index, false);
    if (t > moments.thinkFall)
        gl.setObjectVisible(sc, objects.hero.index, false);
    gl.renderScene(sc, t);
    if (t > moments.thinkFall) {
        // Drawn before the colour below is set: it takes the last sprite's colour.
        gl.enable(GL_TEXTURE_2D);
        gl.disable(GL_LIGHTING);
        normalBlend(gl);
        gl.quad(-1.0f, 2.0f * (moments.thinkFall + 1.0f - t) - 1.0f, 2.0f, 2.0f, 0.0f, 0.0f, 1.0f,
                1.0f, s.thinkPicture);
    }
    gl.disable(GL_LIGHTING);
    normalBlend(gl);
    gl.color(1.0f, 1.0f, 1.0f, 1.0f);
    drawTitleBands(gl, s, t);
}

} // namespace segments
