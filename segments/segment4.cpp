// Segment 4: the versus screen. A scrolling background with a glow layer, the two opponents one
// after the other, and three text lines that fly together out of sixteen copies and apart again.
#include "segment_internal.h"

#include <cmath>

namespace segments {

namespace {

constexpr int32_t scatterCopies = 16;

constexpr auto& moments = segment4Cues.moments;
constexpr float phase1End = moments.phase1End;
constexpr float phase3Start = moments.phase3Start;

// Sixteen additive copies of one band of vsTextPicture around (x, y).
void drawTextLine(const SegmentGl& gl, const Segment4State& s, float t, float start, float length,
                  float x, float y, float v, float dv) {
    for (int32_t i = 0; i < scatterCopies; ++i) {
        const ScatterOffset d = versusScatter(i, t, start, length);
        gl.quad(d.dx + x, d.dy + y, 0.8f, 0.31875f, 0.0f, v, 1.0f, dv, s.vsTextPicture);
    }
}

} // namespace

float versusScatterAmplitude(float t, float start, float length) {
    const float d = t - start;
    if (d < length / 4.0f)
        return 0.8f * (length / 4.0f - d);
    if (d > 3.0f * length / 4.0f)
        return 0.8f * (d - 3.0f * length / 4.0f);
    return 0.0f;
}

ScatterOffset versusScatter(int32_t copy, float t, float start, float length) {
    // The angles run on the segment time, not the phase time: the copies keep turning.
    const float a = versusScatterAmplitude(t, start, length);
    const double i = copy;
    return {static_cast<float>(a * std::cos(2.13 * i * t + 1.8)),
            static_cast<float>(a * std::sin(1.3 * (i - 8) * t + 2.6))};
}

void segment4Frame(const SegmentGl& gl, Segment4State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    normalBlend(gl);
    const float scroll = 0.4f * t;
    // The texture repeats, so turning the horizontal scroll round shows no jump.
    const float u = t < moments.scrollTurnTime ? scroll : -scroll;
    gl.quad(-1.0f, -1.0f, 2.0f, 2.0f, u, scroll, 1.0f, 1.0f, s.vsBack1Picture);
    additiveBlend(gl);
    fullScreenQuad(gl, s.vsBack2Picture);
    if (t < phase1End) {
        normalBlend(gl);
        gl.quad(-0.4f, -8.0f / 15.0f, 0.8f, 16.0f / 15.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.vs1Picture);
        additiveBlend(gl);
        drawTextLine(gl, s, t, 0.0f, phase1End, -0.9f, 0.4f, 0.8f, 0.2f);
    }
    if (t > phase1End && t < phase3Start) {
        additiveBlend(gl);
        drawTextLine(gl, s, t, phase1End, phase3Start - phase1End, -0.4f, -0.1f, 0.0f, 0.25f);
    }
    if (t > phase3Start) {
        normalBlend(gl);
        gl.quad(-0.4f, -0.8f, 0.8f, 1.6f, 0.0f, 0.0f, 1.0f, 1.0f, s.vs2Picture);
        additiveBlend(gl);
        // The last line scatters until the hand-over, one second after it starts flying apart.
        drawTextLine(gl, s, t, phase3Start, segment4Cues.stage.threshold - 1.0f - phase3Start, 0.1f,
                     -0.8f, 0.55f, 0.25f);
    }
    if (t > moments.flashStart) {
        // Additive from the text line: a white flash. Its colour stays for the next frames.
        colourWash(gl, 1.0f, 1.0f, 1.0f, 2.0f * (t - moments.flashStart));
    }
}

} // namespace segments
