// The web's fixed-function layer: set up once on the current WebGL 2 context.
#pragma once

#include <GL/gl.h>

// Builds the layer's shader and buffers on the current context and resets every GL 1.1 state to
// GL's defaults.
void glFixedInit();
