// Small drawing steps that every segment's frame shares.
#pragma once

#include "segments.h"

#include <GL/gl.h>

namespace segments {

inline void normalBlend(const SegmentGl& gl) {
    gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

inline void additiveBlend(const SegmentGl& gl) {
    gl.blendFunc(GL_SRC_ALPHA, GL_ONE);
}

inline void fullScreenQuad(const SegmentGl& gl, uint32_t texture) {
    gl.quad(-1.0f, -1.0f, 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, texture);
}

// A flat untextured full-screen quad in the given colour, for fades and flashes.
inline void colourWash(const SegmentGl& gl, float red, float green, float blue, float alpha) {
    gl.color(red, green, blue, alpha);
    gl.disable(GL_TEXTURE_2D);
    fullScreenQuad(gl, 0);
    gl.enable(GL_TEXTURE_2D);
}

} // namespace segments
