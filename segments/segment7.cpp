// Segment 7: two greetings pages scrolling up over black, then the ile scene opening behind a
// growing ring and closing again at the end. The song plays on into the closing segment.
#include "segment_internal.h"

namespace segments {

namespace {

constexpr auto& moments = segment7Cues.moments;
constexpr float sceneStart = moments.sceneStart;

// A ring square centred on the screen with half-size 1 + 2c: exactly the screen at c = 0.
void drawIris(const SegmentGl& gl, const Segment7State& s, float c) {
    gl.enable(GL_TEXTURE_2D);
    normalBlend(gl);
    const float side = 2.0f * (2.0f * c + 1.0f);
    gl.quad(-1.0f - 2.0f * c, -1.0f - 2.0f * c, side, side, 0.0f, 0.0f, 1.0f, 1.0f, s.ringPicture);
}

} // namespace

void segment7Frame(const SegmentGl& gl, Segment7State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float end = segment7Cues.stage.threshold;
    if (t > sceneStart) {
        gl.renderScene(*s.scene, t - sceneStart);
        if (t < moments.irisOpen)
            drawIris(gl, s, t - sceneStart); // opens
    }
    if (t > moments.irisClose && t < end)
        drawIris(gl, s, end - t); // closes
    if (t < sceneStart) {
        // Texturing is left as segment 6's scene left it.
        normalBlend(gl);
        gl.color(1.0f, 1.0f, 1.0f, 1.0f);
        const float k = 0.2f * (10.0f - 3.2f * t);
        gl.quad(-0.7f, -1.0f - k, 1.4f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.greets1Picture);
        gl.quad(-0.7f, -3.2f - k, 1.4f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.greets2Picture);
    }
}

} // namespace segments
