// Segment 2: the credits sliding in and out over scene2, thinkPicture leaving downwards and the
// transition picture covering the last second.
#include "segment_internal.h"

#include <array>

namespace segments {

namespace {

// One credit: shown while start < t < start + 2, its position moved along x or y by the
// shared offset S (x = x0 + xS * S, y = y0 + yS * S).
struct CreditRow {
    float start;
    bool plusRamp; // S runs 1 -> 0 -> 1 instead of -1 -> 0 -> -1
    uint32_t Segment2State::*picture;
    float x0, xS, y0, yS, width, height, u, v, du, dv;
};

constexpr auto& moments = segment2Cues.moments;
constexpr auto& w = moments.creditWindows;
constexpr std::array<CreditRow, 13> creditRows{{
    {w[0], false, &Segment2State::text1Picture, -0.9f, 1, -1, 0, 0.8f, 0.8f, 0, 0, 1, 0.6f},
    {w[1], false, &Segment2State::text1Picture, -1, 0, -0.9f, 1, 0.8f, 0.8f, 0, 0.6f, 1, 0.4f},
    {w[0], false, &Segment2State::name1Picture, 0.1f, 0, -0.2f, -1, 1, 1.2f, 0, 0, 1, 1},
    {w[1], true, &Segment2State::name2Picture, 0.3f, 1, 0.3f, 0, 0.8f, 0.8f, 0, 0.45f, 1, 0.6f},
    {w[2], false, &Segment2State::text2Picture, 0.3f, 0, 0.1f, -1, 0.8f, 0.8f, 0, 0, 1, 0.6f},
    {w[3], true, &Segment2State::text2Picture, 0.3f, 1, 0.3f, 0, 0.8f, 0.8f, 0, 0.6f, 1, 0.4f},
    {w[2], false, &Segment2State::name4Picture, -0.9f, 1, -1, 0, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f},
    {w[2], true, &Segment2State::pimpoPicture, 0, 1, -1, 0, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f},
    {w[3], false, &Segment2State::name2Picture, -1, 0, -0.9f, 1, 0.8f, 0.8f, 0, 0, 1, 0.45f},
    {w[4], true, &Segment2State::text3Picture, -0.9f, 0, -0.1f, 1, 1, 1, 0, 0, 1, 0.45f},
    {w[5], false, &Segment2State::text3Picture, -1, 0, -1, 1, 1, 1, 0, 0.45f, 1, 0.55f},
    {w[4], false, &Segment2State::name3Picture, 0.2f, 0, -1, 1, 0.9f, 0.8f, 0, 0.35f, 1, 0.6f},
    {w[5], true, &Segment2State::name3Picture, 0.2f, 0, 0.1f, 1, 0.8f, 0.7f, 0, 0, 1, 0.35f},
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

void segment2Frame(const SegmentGl& gl, Segment2State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.renderScene(*s.scene, t);
    normalBlend(gl);
    if (t < moments.thinkGone) {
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
    if (t > moments.transition) {
        gl.enable(GL_TEXTURE_2D);
        fullScreenQuad(gl, s.transitionPicture);
    }
}

} // namespace segments
