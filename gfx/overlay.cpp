// The flat overlay quad.
#include "coverage.h"
#include "gfx.h"

#include <GL/gl.h>

namespace gfx {

namespace {

void emitQuad(float x, float y, float width, float height, float u, float v, float du, float dv) {
    // The top edge is rounded once and the last corner takes it back off, so its bottom edge
    // may sit one rounding step away from the first corner's.
    const float top = y + height;
    const float topT = v + dv;
    const float right = x + width;
    const float rightS = u + du;
    // Bottom left, top left, top right, bottom right: clockwise, the front face under GL_CW.
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(u, v);
    glVertex3f(x, y, 0.0f);
    glTexCoord2f(u, topT);
    glVertex3f(x, top, 0.0f);
    glTexCoord2f(rightS, topT);
    glVertex3f(right, top, 0.0f);
    glTexCoord2f(rightS, topT - dv);
    glVertex3f(right, top - height, 0.0f);
    glEnd();
}

// 1 for additive blending, 0 for alpha blending, -1 when untouched pixels cannot be told apart.
int blendKind(uint32_t texture) {
    if (texture == 0 || !glIsEnabled(GL_TEXTURE_2D) || !glIsEnabled(GL_BLEND) ||
        glIsEnabled(GL_SCISSOR_TEST) || glIsEnabled(GL_FOG) || glIsEnabled(GL_COLOR_LOGIC_OP))
        return -1;
    GLint source = 0;
    GLint destination = 0;
    GLint environment = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    if (source != GL_SRC_ALPHA || environment != GL_MODULATE)
        return -1;
    if (destination == GL_ONE)
        return 1;
    if (destination == GL_ONE_MINUS_SRC_ALPHA)
        return 0;
    return -1;
}

} // namespace

void drawOverlayQuad(float x, float y, float width, float height, float u, float v, float du,
                     float dv, uint32_t texture) {
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, texture);
    const int kind = blendKind(texture);
    const PictureCoverage* coverage = kind < 0 ? nullptr : textureCoverage(texture);
    PixelRect rects[maxChangedRects];
    int32_t count = -1;
    GLint viewport[4] = {0, 0, 0, 0};
    if (coverage != nullptr) {
        glGetIntegerv(GL_VIEWPORT, viewport);
        count = overlayChangedRects(*coverage, kind == 1, viewport, x, y, width, height, u, v, du,
                                    dv, rects);
    }
    if (count == 1 && rects[0] == PixelRect{viewport[0], viewport[1], viewport[2], viewport[3]})
        count = -1;
    if (count < 0) {
        emitQuad(x, y, width, height, u, v, du, dv);
    } else if (count > 0) {
        // The same quad through the scissor: the pixels drawn come out exactly as before.
        glEnable(GL_SCISSOR_TEST);
        for (int32_t i = 0; i < count; ++i) {
            glScissor(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            emitQuad(x, y, width, height, u, v, du, dv);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);
}

} // namespace gfx
