// The flat overlay quad.
#include "gfx.h"

#include <GL/gl.h>

void drawOverlayQuad(float x, float y, float width, float height, float u, float v, float du,
                     float dv, uint32_t texture) {
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, texture);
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
    glDepthMask(GL_TRUE);
}
