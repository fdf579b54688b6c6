// Segment 6: scene53, with segment 5's last picture dying away over it in the first two seconds.
#include "segment_internal.h"

namespace segments {

void segment6Frame(const SegmentGl& gl, Segment6State& s, float t) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.renderScene(*s.scene, t);
    const float gone = segment6Cues.moments.pictureGone;
    if (t < gone) {
        // No blend function of its own: the scene leaves additive blending, so the picture
        // brightens the scene rather than covering it.
        gl.disable(GL_LIGHTING);
        gl.color(1.0f, 1.0f, 1.0f, (gone - t) * 0.5f);
        fullScreenQuad(gl, s.zembraPicture);
    }
}

} // namespace segments
