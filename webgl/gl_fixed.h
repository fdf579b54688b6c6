// The web's fixed-function layer: set up once on the current WebGL 2 context.
#pragma once

#include <GL/gl.h>

#include <string>

// Builds the layer's shader and buffers on the current context and resets every GL 1.1 state to
// GL's defaults. False when the driver refuses the shader: error then says which part and holds
// the driver's own log.
bool glFixedInit(std::string& error);
// The frame's callbacks are over: what they drew reaches WebGL before the browser shows it.
void glFixedEndFrame();
