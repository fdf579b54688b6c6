// Segment 5: scene59 fading in from white, two title bands, a pair of mirrored bars with name
// labels that shrink step by step, an explosion at 28 s and a picture fading in at the end.
#include "segment_internal.h"

#include <array>

namespace segments {

namespace {

constexpr int32_t explosionCopies = 10;

constexpr auto& m = segment5Cues.moments;

template <size_t N> float steppedWidth(const std::array<WidthStep, N>& steps, float t) {
    float width = steps[0].width;
    for (const WidthStep& step : steps)
        if (t > step.after)
            width = step.width;
    return width;
}

void drawTitleBands(const SegmentGl& gl, Segment5State& s, float t) {
    if (t > m.bandIn && t < m.bandGone) {
        if (t < m.bandRest)
            s.bandOffset = -0.3f - 1.5f * (1.0f - (t - m.bandIn));
        if (t > m.bandOut)
            s.bandOffset = 3.0f * (t - m.bandOut) - 0.3f;
        gl.quad(s.bandOffset, 0.0f, 1.0f, 0.2f, 0.0f, 0.35f, 1.0f, 0.2f, s.titlePicture);
    }
    if (t > m.zoomStart && t < m.zoomEnd) {
        if (t < m.zoomFull)
            s.bandOffset = (t - m.zoomStart) * 0.5f;
        if (t > m.zoomFull)
            s.bandOffset = (m.zoomEnd - t) * 0.5f;
        const float b = s.bandOffset;
        gl.quad(-0.2f - b, -b, 4.0f * b, 1.4f * b, 0.0f, 0.0f, 1.0f, 0.35f, s.titlePicture);
    }
}

void drawBars(const SegmentGl& gl, Segment5State& s, float t) {
    if (t < m.barsRest)
        s.barsDrop = 1.0f - (t - m.barsIn) * 0.5f;
    const float y = s.barsDrop;
    const float left = segment5LeftBarWidth(t);
    const float right = segment5RightBarWidth(t);
    gl.quad(-0.88f, y + 0.56f, left, 0.25f, 0.0f, 0.0f, 1.0f, 0.28f, s.barsPicture);
    // Mirrored, with its right end held at 0.88.
    gl.quad(0.88f - right, y + 0.56f, right, 0.25f, 0.0f, 0.0f, -1.0f, 0.28f, s.barsPicture);
    gl.quad(0.1f, y + 0.64f, 0.9f, 0.35f, 0.0f, 0.28f, 1.0f, 0.305f, s.barsPicture);
    gl.quad(-1.0f, y + 0.65f, 0.9f, 0.37f, 0.0f, 0.59f, 1.0f, 0.315f, s.barsPicture);
}

// Ten copies jittered left of and below (-0.1, -0.1), four draws each from the shared sequence.
void drawExplosion(const SegmentGl& gl, const Segment5State& s) {
    additiveBlend(gl);
    for (int32_t i = 0; i < explosionCopies; ++i) {
        const float h = static_cast<float>(0.6 + (gl.rand() - 32768) * 0.00001);
        const float w = static_cast<float>(0.6 + (gl.rand() - 32768) * 0.00001);
        const float y = static_cast<float>(-0.1 + (gl.rand() - 32768) * 0.00001);
        const float x = static_cast<float>(-0.1 + (gl.rand() - 32768) * 0.00001);
        gl.quad(x, y, w, h, 0.0f, 0.0f, 1.0f, 1.0f, s.explosionPicture);
    }
}

} // namespace

float segment5LeftBarWidth(float t) {
    return steppedWidth(m.leftBarSteps, t);
}

float segment5RightBarWidth(float t) {
    return steppedWidth(m.rightBarSteps, t);
}

void segment5Frame(const SegmentGl& gl, Segment5State& s, float t) {
    gl.clear(GL_DEPTH_BUFFER_BIT); // the colour buffer keeps the previous frame
    if (t > m.explosion)
        gl.setObjectVisible(*s.scene, segment5Cues.objects.burst.index, true);
    gl.renderScene(*s.scene, t);
    gl.disable(GL_LIGHTING);
    normalBlend(gl);
    gl.color(1.0f, 1.0f, 1.0f, 1.0f);
    drawTitleBands(gl, s, t);
    if (t > m.fade) {
        gl.disable(GL_LIGHTING);
        gl.color(1.0f, 1.0f, 1.0f, t - m.fade);
        fullScreenQuad(gl, s.zembraPicture);
    }
    if (t < m.fadeIn)
        colourWash(gl, 1.0f, 1.0f, 1.0f, 2.0f * (m.fadeIn - t)); // fades in from segment 4's white
    if (t > m.barsIn && t < m.fade)
        drawBars(gl, s, t);
    if (t > m.explosion && t < m.explosion + 1.0f)
        drawExplosion(gl, s);
}

} // namespace segments
