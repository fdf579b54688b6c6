// How the fixed-function layer's draws reach WebGL, which costs far more per call than a native
// GL: each draw hands over everything it depends on as one record, and only what differs from
// what WebGL already has is sent. Immediate-mode draws are kept until something needs them drawn,
// and consecutive ones under the same record go as one draw, their corners in one upload to a
// buffer that is kept from frame to frame. Client arrays live in buffers kept while they are
// drawn and sent again only where their bytes change.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace webgl {

using Matrix = std::array<float, 16>; // column-major, as GL keeps it

constexpr int lightCount = 8; // GL's minimum, and what GL_MAX_LIGHTS reports

// What WebGL keeps itself, as the show last set it. Every field is four bytes wide, so that two
// records compare as bytes.
struct Pipeline {
    uint32_t blend = 0;
    uint32_t depthTest = 0;
    uint32_t cullFace = 0;
    uint32_t scissorTest = 0;
    uint32_t blendSource = GL_ONE;
    uint32_t blendDestination = GL_ZERO;
    uint32_t depthFunc = 0x0201; // GL_LESS, GL 1.1's default (WebGL's is the same)
    uint32_t depthMask = 1;
    uint32_t frontFace = 0x0901; // GL_CCW
    float clearDepth = 1;
    std::array<int32_t, 4> viewport{};
    std::array<int32_t, 4> scissor{};
    uint32_t texture = 0; // bound to the one texture unit
};

// The shader's inputs. Lighting's fields are zero while lighting is off, so that draws differing
// only in a light they do not use still compare equal.
struct ShaderInputs {
    Matrix modelview{};
    Matrix projection{};
    int32_t textured = 0;
    int32_t lighting = 0;
    int32_t lightsUsed = 0;
    float shininess = 0;
    float alpha = 0;
    std::array<float, 9> normalMatrix{};
    std::array<float, 3> sceneColor{};
    std::array<float, lightCount * 4> lightPosition{};
    std::array<float, lightCount * 3> lightAmbient{};
    std::array<float, lightCount * 3> lightDiffuse{};
    std::array<float, lightCount * 3> lightSpecular{};
};

struct DrawState {
    Pipeline pipeline;
    ShaderInputs inputs;
};

bool operator==(const DrawState& a, const DrawState& b);

// One corner of immediate mode, as the shader's attributes take it.
struct ImmediateVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float color[4];
};

// A client array of floats: size floats a corner, stride bytes apart (0: packed).
struct FloatArray {
    const void* pointer = nullptr;
    GLint size = 0;
    GLsizei stride = 0;
};

// A draw from client arrays; an absent array (null pointer) takes the current value instead.
struct ArrayDraw {
    FloatArray position;
    FloatArray normal;
    FloatArray texCoord;
    std::array<float, 3> currentNormal{};
    std::array<float, 2> currentTexCoord{};
    std::array<float, 4> currentColor{};
};

// Builds the shader and buffers on the current context, taking WebGL's present viewport and
// scissor box into both records. False, with the driver's own log in error, when the driver
// refuses the shader.
bool drawInit(Pipeline& pipeline, std::string& error);
// Triangles (three corners each) under state; merged into the draw before when that was also
// immediate and under the same state.
void drawTriangles(const DrawState& state, const ImmediateVertex* corners, size_t count);
void drawArrays(const DrawState& state, const ArrayDraw& arrays, GLenum mode, GLint first,
                GLsizei count);
void drawClear(const Pipeline& pipeline, GLbitfield mask);
// Everything kept so far reaches WebGL: before the picture is read, a texture changes, or the
// browser shows the frame.
void drawFlush();
// The frame is complete: the next frame's corners start the buffer again.
void drawEndFrame();
// WebGL's own texture binding made pipeline's, for a call that changes a texture. Drawing what
// was kept comes first, since it may use the texture as it was.
void drawBindTextureForUpdate(const Pipeline& pipeline);
// The texture is going: WebGL's binding of it is forgotten.
void drawForgetTexture(GLuint texture);

} // namespace webgl
