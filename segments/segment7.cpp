// Segment 7: two greetings pages scrolling up over black, then the ile scene opening behind a
// growing ring and closing again at the end. The song plays on into the closing segment.
#include "segment_internal.h"

namespace segments {

namespace {

// The scene's own clock starts this far into the segment.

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
    if (t > segment7SceneStart) {
        gl.renderScene(*s.scene, t - segment7SceneStart);
        if (t < 15.0f)
            drawIris(gl, s, t - segment7SceneStart); // opens
    }
    if (t > 37.0f && t < 40.0f)
        drawIris(gl, s, 40.0f - t); // closes
    if (t < segment7SceneStart) {
        // Texturing is left as segment 6's scene left it.
        normalBlend(gl);
        gl.color(1.0f, 1.0f, 1.0f, 1.0f);
        const float k = 0.2f * (10.0f - 3.2f * t);
        gl.quad(-0.7f, -1.0f - k, 1.4f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.greets1Picture);
        gl.quad(-0.7f, -3.2f - k, 1.4f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, s.greets2Picture);
    }
}

} // namespace segments
