// The frames' calls as they go to OpenGL, the scene engine and the shared random sequence.
#include "gfx.h"
#include "scene.h"
#include "segments.h"

#include <GL/gl.h>

namespace segments {

namespace {

void glClearMask(uint32_t mask) {
    glClear(mask);
}
void glEnableCap(uint32_t capability) {
    glEnable(capability);
}
void glDisableCap(uint32_t capability) {
    glDisable(capability);
}
void glBlend(uint32_t source, uint32_t destination) {
    glBlendFunc(source, destination);
}
void glColorRgba(float red, float green, float blue, float alpha) {
    glColor4f(red, green, blue, alpha);
}

} // namespace

const SegmentGl segmentGl{glClearMask,        glEnableCap,
                          glDisableCap,       glBlend,
                          glColorRgba,        scene::sceneSetObjectVisible,
                          scene::renderScene, gfx::drawOverlayQuad,
                          scene::demoRand};

} // namespace segments
