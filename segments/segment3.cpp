// Segment 3: the flight through the tunnel with the greetings flashed on top, two zooms out of
// the centre and a white wash at the end.
#include "segment_internal.h"

#include <array>

namespace segments {

namespace {

// One greeting: half a picture (or all of thanksPicture), 1.2 square, shown while
// start < t < start + 2 at (x, y) moved by the frame's jitter.
struct GreetingRow {
    float start;
    uint32_t Segment3State::*picture;
    float x, y, v, dv;
};

constexpr auto& moments = segment3Cues.moments;
constexpr auto& g = moments.greetings;
constexpr std::array<GreetingRow, 13> greetingRows{{
    {g[0], &Segment3State::greetz6Picture, -1, -1, 0.5f, 0.5f},
    {g[1], &Segment3State::greetzPicture, -0.1f, 0, 0, 0.5f},
    {g[2], &Segment3State::greetzPicture, -0.2f, -0.3f, 0.5f, 0.5f},
    {g[3], &Segment3State::greetz5Picture, -0.8f, -0.4f, 0, 0.5f},
    {g[4], &Segment3State::greetz1Picture, 0, -1, 0, 0.5f},
    {g[5], &Segment3State::greetz1Picture, -0.8f, 0.2f, 0.5f, 0.5f},
    {g[6], &Segment3State::greetz2Picture, -1, -1, 0, 0.5f},
    {g[7], &Segment3State::greetz5Picture, 0.1f, -0.3f, 0.5f, 0.5f},
    {g[8], &Segment3State::greetz2Picture, -0.3f, -0.4f, 0.5f, 0.5f},
    {g[9], &Segment3State::greetz3Picture, -1, -0.4f, 0, 0.5f},
    {g[10], &Segment3State::greetz3Picture, -1, -1, 0.5f, 0.5f},
    {g[11], &Segment3State::thanksPicture, -0.6f, -0.1f, 0, 1},
    {g[12], &Segment3State::greetz6Picture, -0.6f, -1, 0, 0.5f},
}};

// A square centred on the screen growing with the square of the time since it started.
void drawZoom(const SegmentGl& gl, float since, uint32_t picture) {
    const float e = 2.0f * since * since;
    gl.quad(-e, -e, 2.0f * e, 2.0f * e, 0.0f, 0.0f, 1.0f, 1.0f, picture);
}

} // namespace

void segment3Frame(const SegmentGl& gl, Segment3State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.renderScene(*s.scene, t);
    additiveBlend(gl);
    const float zoom1 = moments.zooms[0], zoom2 = moments.zooms[1];
    if (t > zoom1 && t < zoom1 + 5.0f)
        drawZoom(gl, t - zoom1, s.thinkZoomPicture);
    if (t > zoom2 && t < zoom2 + 4.0f)
        drawZoom(gl, t - zoom2, s.screamPicture);
    if (t > moments.wash && t < moments.wash + 2.0f) {
        // The wash's colour stays current: segment 4 starts with it.
        colourWash(gl, 1.0f, 1.0f, 1.0f, (t - moments.wash) * 0.5f);
    }
    // Two draws on every frame, greeting or not, so the shared sequence advances alike.
    const int32_t r1 = gl.rand();
    const int32_t r2 = gl.rand();
    const float jx = static_cast<float>((r1 - 32768) * 5e-7);
    const float jy = static_cast<float>((r2 - 32768) * 3.3333333333333335e-7);
    for (const GreetingRow& row : greetingRows) {
        if (!(t > row.start && t < row.start + 2.0f))
            continue;
        additiveBlend(gl);
        gl.quad(jx + row.x, jy + row.y, 1.2f, 1.2f, 0.0f, row.v, 1.0f, row.dv, s.*row.picture);
    }
    if (t < moments.fadeIn) {
        // Under normal blending the black quad fades the tunnel in; its colour stays current.
        normalBlend(gl);
        colourWash(gl, 0.0f, 0.0f, 0.0f, 2.0f * (moments.fadeIn - t));
    }
}

} // namespace segments
