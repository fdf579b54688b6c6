// Segment 3: the flight through the tunnel with the greetings flashed on top, two zooms out of
// the centre and a white wash at the end.
#include "segment_internal.h"

#include <array>

namespace {

// One greeting: half a picture (or all of thanksPicture), 1.2 square, shown while
// start < t < start + 2 at (x, y) moved by the frame's jitter.
struct GreetingRow {
    float start;
    uint32_t Segment3State::*picture;
    float x, y, v, dv;
};

constexpr std::array<GreetingRow, 13> greetingRows{{
    {1, &Segment3State::greetz6Picture, -1, -1, 0.5f, 0.5f},
    {3, &Segment3State::greetzPicture, -0.1f, 0, 0, 0.5f},
    {5, &Segment3State::greetzPicture, -0.2f, -0.3f, 0.5f, 0.5f},
    {7, &Segment3State::greetz5Picture, -0.8f, -0.4f, 0, 0.5f},
    {13, &Segment3State::greetz1Picture, 0, -1, 0, 0.5f},
    {15, &Segment3State::greetz1Picture, -0.8f, 0.2f, 0.5f, 0.5f},
    {17, &Segment3State::greetz2Picture, -1, -1, 0, 0.5f},
    {19, &Segment3State::greetz5Picture, 0.1f, -0.3f, 0.5f, 0.5f},
    {24, &Segment3State::greetz2Picture, -0.3f, -0.4f, 0.5f, 0.5f},
    {26, &Segment3State::greetz3Picture, -1, -0.4f, 0, 0.5f},
    {28, &Segment3State::greetz3Picture, -1, -1, 0.5f, 0.5f},
    {30, &Segment3State::thanksPicture, -0.6f, -0.1f, 0, 1},
    {31, &Segment3State::greetz6Picture, -0.6f, -1, 0, 0.5f},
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
    if (t > 10.0f && t < 15.0f)
        drawZoom(gl, t - 10.0f, s.thinkZoomPicture);
    if (t > 21.0f && t < 25.0f)
        drawZoom(gl, t - 21.0f, s.screamPicture);
    if (t > 33.0f && t < 35.0f) {
        // The wash's colour stays current: segment 4 starts with it.
        colourWash(gl, 1.0f, 1.0f, 1.0f, (t - 33.0f) * 0.5f);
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
    if (t < 0.5f) {
        // Under normal blending the black quad fades the tunnel in; its colour stays current.
        normalBlend(gl);
        colourWash(gl, 0.0f, 0.0f, 0.0f, 2.0f * (0.5f - t));
    }
}
