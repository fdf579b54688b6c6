#include "gl_draw.h"

#include <GLES3/gl3.h>
#include <webgl/webgl1.h>
#include <webgl/webgl2.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace webgl {

namespace {

// One shader does what GL 1.1's fixed pipeline does for the show: it lights each corner as GL
// 1.1 does (directional and positional lights, no attenuation or spot, local viewer off,
// one-sided) and modulates the texture by the colour.
const char* const vertexSource = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
uniform mat4 uModelview;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uLighting;
uniform vec3 uSceneColor;
uniform vec4 uLightPosition[8];
uniform vec3 uLightAmbient[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightSpecular[8];
uniform int uLightsUsed;
uniform float uShininess;
uniform float uAlpha;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    vec4 eye = uModelview * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    vTexCoord = aTexCoord;
    if (!uLighting) {
        vColor = aColor;
        return;
    }
    // GL lights with the normal as transformed, unnormalised (GL_NORMALIZE is off).
    vec3 n = uNormalMatrix * aNormal;
    vec3 c = uSceneColor;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightsUsed)
            break;
        vec4 p = uLightPosition[i];
        vec3 l = normalize(p.w == 0.0 ? p.xyz : p.xyz / p.w - eye.xyz / eye.w);
        c += uLightAmbient[i];
        float d = dot(n, l);
        if (d > 0.0) {
            c += d * uLightDiffuse[i];
            float h = max(dot(n, normalize(l + vec3(0.0, 0.0, 1.0))), 0.0);
            c += (uShininess == 0.0 ? 1.0 : pow(h, uShininess)) * uLightSpecular[i];
        }
    }
    vColor = clamp(vec4(c, uAlpha), 0.0, 1.0);
}
)";

const char* const fragmentSource = R"(#version 300 es
precision highp float;
uniform bool uTextured;
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;
void main() {
    // A branch, not a selection: a software renderer then samples only where a texture is used.
    if (uTextured)
        fragColor = vColor * texture(uTexture, vTexCoord);
    else
        fragColor = vColor;
}
)";

enum Attribute : GLuint { aPosition = 0, aNormal = 1, aTexCoord = 2, aColor = 3 };
constexpr int attributeCount = 4;

struct Uniforms {
    GLint modelview = -1, projection = -1, normalMatrix = -1, lighting = -1, sceneColor = -1;
    GLint lightPosition = -1, lightAmbient = -1, lightDiffuse = -1, lightSpecular = -1;
    GLint lightsUsed = -1, shininess = -1, alpha = -1, textured = -1, sampler = -1;
};

// An attribute as WebGL has it (from the start: off, and its constant GL's (0, 0, 0, 1)).
struct AttributeBinding {
    bool enabled = false;
    GLuint buffer = 0; // 0: the pointer is to be set again
    GLint size = 0;
    GLsizei stride = 0;
    size_t offset = 0;
    std::array<float, 4> constant{0, 0, 0, 1};
};

// A client array's bytes, in a buffer of their own: bytes [low, high) past its pointer, as last
// drawn, with a copy to tell whether they have changed since.
struct KeptArray {
    GLuint buffer = 0;
    size_t capacity = 0;
    size_t low = 0;
    size_t high = 0;
    std::vector<unsigned char> copy; // indexed as the buffer is, from the pointer
    uint64_t lastFrame = 0;
};

// An immediate-mode draw kept for later: corners [first, first + count) of the frame's stream.
struct KeptDraw {
    size_t state; // in Context::keptStates
    GLsizei first;
    GLsizei count;
};

// Arrays not drawn for this many frames give their buffers back (a segment's scene that is over).
constexpr uint64_t arrayFrames = 120;
// The most corners kept before they are drawn anyway.
constexpr size_t streamLimit = 1 << 16;

struct Context {
    GLuint program = 0;
    Uniforms uniforms;
    // What WebGL has: the pipeline, the uniforms as last sent (all zero after linking, as are
    // these), the attributes and the array buffer bound.
    Pipeline applied;
    ShaderInputs sent;
    std::array<AttributeBinding, attributeCount> attributes;
    GLuint arrayBuffer = 0;
    // The frame's immediate corners: those drawn already sit below streamDrawn, in the buffer.
    GLuint streamBuffer = 0;
    size_t streamCapacity = 0; // corners
    std::vector<ImmediateVertex> stream;
    size_t streamDrawn = 0;
    std::vector<DrawState> keptStates;
    std::vector<KeptDraw> keptDraws;
    std::unordered_map<const void*, KeptArray> arrays;
    uint64_t frame = 1;
};

Context context;

// The driver's log of a shader or program, without its trailing newlines.
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        emscripten_glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        emscripten_glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    GLsizei written = 0;
    if (program)
        emscripten_glGetProgramInfoLog(object, GLsizei(log.size()), &written, log.data());
    else
        emscripten_glGetShaderInfoLog(object, GLsizei(log.size()), &written, log.data());
    log.resize(size_t(std::max(written, 0)));
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0'))
        log.pop_back();
    return log.empty() ? "no log" : log;
}

GLuint compile(GLuint program, GLenum type, const char* source) {
    GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    emscripten_glAttachShader(program, shader);
    return shader;
}

// The driver's words on a shader that did not compile; empty when it did.
std::string compileError(GLuint shader, const char* name) {
    GLint compiled = GL_FALSE;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return {};
    return std::string("WebGL did not compile the ") + name + " shader: " + infoLog(shader, false);
}

// Each status asked is a wait for the driver, so only the link's is, unless it failed.
bool buildProgram(std::string& error) {
    GLuint id = emscripten_glCreateProgram();
    context.program = id;
    GLuint vertex = compile(id, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = compile(id, GL_FRAGMENT_SHADER, fragmentSource);
    emscripten_glLinkProgram(id);
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = compileError(vertex, "vertex");
        if (error.empty())
            error = compileError(fragment, "fragment");
        if (error.empty())
            error = "WebGL did not link the shaders: " + infoLog(id, true);
    }
    // The program keeps them while it lives.
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    if (linked != GL_TRUE)
        return false;
    emscripten_glUseProgram(id);
    auto at = [&](const char* name) { return emscripten_glGetUniformLocation(id, name); };
    Uniforms& u = context.uniforms;
    u.modelview = at("uModelview");
    u.projection = at("uProjection");
    u.normalMatrix = at("uNormalMatrix");
    u.lighting = at("uLighting");
    u.sceneColor = at("uSceneColor");
    u.lightPosition = at("uLightPosition");
    u.lightAmbient = at("uLightAmbient");
    u.lightDiffuse = at("uLightDiffuse");
    u.lightSpecular = at("uLightSpecular");
    u.lightsUsed = at("uLightsUsed");
    u.shininess = at("uShininess");
    u.alpha = at("uAlpha");
    u.textured = at("uTextured");
    u.sampler = at("uTexture");
    emscripten_glUniform1i(u.sampler, 0);
    return true;
}

// Sends value when WebGL's differs; sent then holds it.
template <typename T, typename Send> void sendIfChanged(T& sent, const T& value, Send send) {
    if (std::memcmp(&sent, &value, sizeof(T)) == 0)
        return;
    sent = value;
    send();
}

void applyUniforms(const ShaderInputs& in) {
    const Uniforms& u = context.uniforms;
    ShaderInputs& s = context.sent;
    sendIfChanged(s.modelview, in.modelview, [&] {
        emscripten_glUniformMatrix4fv(u.modelview, 1, GL_FALSE, in.modelview.data());
    });
    sendIfChanged(s.projection, in.projection, [&] {
        emscripten_glUniformMatrix4fv(u.projection, 1, GL_FALSE, in.projection.data());
    });
    sendIfChanged(s.textured, in.textured,
                  [&] { emscripten_glUniform1i(u.textured, in.textured); });
    sendIfChanged(s.lighting, in.lighting,
                  [&] { emscripten_glUniform1i(u.lighting, in.lighting); });
    // The rest is read only while lighting is on.
    if (!in.lighting)
        return;
    sendIfChanged(s.normalMatrix, in.normalMatrix, [&] {
        emscripten_glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, in.normalMatrix.data());
    });
    sendIfChanged(s.sceneColor, in.sceneColor,
                  [&] { emscripten_glUniform3fv(u.sceneColor, 1, in.sceneColor.data()); });
    sendIfChanged(s.lightsUsed, in.lightsUsed,
                  [&] { emscripten_glUniform1i(u.lightsUsed, in.lightsUsed); });
    sendIfChanged(s.shininess, in.shininess,
                  [&] { emscripten_glUniform1f(u.shininess, in.shininess); });
    sendIfChanged(s.alpha, in.alpha, [&] { emscripten_glUniform1f(u.alpha, in.alpha); });
    // Only the lights in use are read; those past them keep whatever they had.
    const GLsizei used = in.lightsUsed;
    if (used == 0)
        return;
    auto sendLights = [&](auto& sentArray, const auto& array, int width, GLint location) {
        const size_t bytes = size_t(used * width) * sizeof(float);
        if (std::memcmp(sentArray.data(), array.data(), bytes) == 0)
            return;
        std::memcpy(sentArray.data(), array.data(), bytes);
        if (width == 4)
            emscripten_glUniform4fv(location, used, array.data());
        else
            emscripten_glUniform3fv(location, used, array.data());
    };
    sendLights(s.lightPosition, in.lightPosition, 4, u.lightPosition);
    sendLights(s.lightAmbient, in.lightAmbient, 3, u.lightAmbient);
    sendLights(s.lightDiffuse, in.lightDiffuse, 3, u.lightDiffuse);
    sendLights(s.lightSpecular, in.lightSpecular, 3, u.lightSpecular);
}

void applySwitch(uint32_t& applied, uint32_t wanted, GLenum cap) {
    if (applied == wanted)
        return;
    applied = wanted;
    if (wanted)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

void applyPipeline(const Pipeline& p) {
    Pipeline& a = context.applied;
    applySwitch(a.blend, p.blend, GL_BLEND);
    applySwitch(a.depthTest, p.depthTest, GL_DEPTH_TEST);
    applySwitch(a.cullFace, p.cullFace, GL_CULL_FACE);
    applySwitch(a.scissorTest, p.scissorTest, GL_SCISSOR_TEST);
    if (a.blendSource != p.blendSource || a.blendDestination != p.blendDestination) {
        a.blendSource = p.blendSource;
        a.blendDestination = p.blendDestination;
        emscripten_glBlendFunc(p.blendSource, p.blendDestination);
    }
    if (a.depthFunc != p.depthFunc) {
        a.depthFunc = p.depthFunc;
        emscripten_glDepthFunc(p.depthFunc);
    }
    if (a.depthMask != p.depthMask) {
        a.depthMask = p.depthMask;
        emscripten_glDepthMask(p.depthMask ? GL_TRUE : GL_FALSE);
    }
    if (a.frontFace != p.frontFace) {
        a.frontFace = p.frontFace;
        emscripten_glFrontFace(p.frontFace);
    }
    if (a.clearDepth != p.clearDepth) {
        a.clearDepth = p.clearDepth;
        emscripten_glClearDepthf(p.clearDepth);
    }
    if (a.viewport != p.viewport) {
        a.viewport = p.viewport;
        emscripten_glViewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
    }
    if (a.scissor != p.scissor) {
        a.scissor = p.scissor;
        emscripten_glScissor(p.scissor[0], p.scissor[1], p.scissor[2], p.scissor[3]);
    }
    if (a.texture != p.texture) {
        a.texture = p.texture;
        emscripten_glBindTexture(GL_TEXTURE_2D, p.texture);
    }
}

void bindArrayBuffer(GLuint buffer) {
    if (context.arrayBuffer == buffer)
        return;
    context.arrayBuffer = buffer;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void attributeFromBuffer(GLuint index, GLuint buffer, GLint size, GLsizei stride, size_t offset) {
    AttributeBinding& a = context.attributes[index];
    if (!a.enabled) {
        emscripten_glEnableVertexAttribArray(index);
        a.enabled = true;
    }
    if (a.buffer == buffer && a.size == size && a.stride == stride && a.offset == offset)
        return;
    a.buffer = buffer;
    a.size = size;
    a.stride = stride;
    a.offset = offset;
    bindArrayBuffer(buffer);
    emscripten_glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(offset));
}

void attributeConstant(GLuint index, std::array<float, 4> value) {
    AttributeBinding& a = context.attributes[index];
    if (a.enabled) {
        emscripten_glDisableVertexAttribArray(index);
        a.enabled = false;
    }
    if (a.constant == value)
        return;
    a.constant = value;
    emscripten_glVertexAttrib4f(index, value[0], value[1], value[2], value[3]);
}

// Draws the immediate-mode draws kept so far: their corners in one upload, then each draw with
// only what changed before it.
void drawKept() {
    if (context.keptDraws.empty())
        return;
    const size_t first = context.streamDrawn;
    const size_t end = context.stream.size();
    if (end > context.streamCapacity) {
        // Room for the whole frame's corners (and then some), given once; the corners drawn
        // before in this frame go up again with the rest.
        context.streamCapacity = std::max<size_t>(end * 2, 4096);
        bindArrayBuffer(context.streamBuffer);
        emscripten_glBufferData(GL_ARRAY_BUFFER,
                                GLsizeiptr(context.streamCapacity * sizeof(ImmediateVertex)),
                                nullptr, GL_STREAM_DRAW);
        emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(end * sizeof(ImmediateVertex)),
                                   context.stream.data());
    } else {
        bindArrayBuffer(context.streamBuffer);
        emscripten_glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(ImmediateVertex)),
                                   GLsizeiptr((end - first) * sizeof(ImmediateVertex)),
                                   context.stream.data() + first);
    }
    context.streamDrawn = end;
    const GLuint buffer = context.streamBuffer;
    const GLsizei stride = sizeof(ImmediateVertex);
    attributeFromBuffer(aPosition, buffer, 3, stride, offsetof(ImmediateVertex, position));
    attributeFromBuffer(aNormal, buffer, 3, stride, offsetof(ImmediateVertex, normal));
    attributeFromBuffer(aTexCoord, buffer, 2, stride, offsetof(ImmediateVertex, texCoord));
    attributeFromBuffer(aColor, buffer, 4, stride, offsetof(ImmediateVertex, color));
    for (const KeptDraw& draw : context.keptDraws) {
        const DrawState& state = context.keptStates[draw.state];
        applyPipeline(state.pipeline);
        applyUniforms(state.inputs);
        emscripten_glDrawArrays(GL_TRIANGLES, draw.first, draw.count);
    }
    context.keptDraws.clear();
    context.keptStates.clear();
}

// Whether bytes [from, to) of a and b differ, a word at a time: the arrays of a scene are
// checked every frame.
bool bytesDiffer(const unsigned char* a, const unsigned char* b, size_t from, size_t to) {
    size_t i = from;
    for (; i + 8 <= to; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return true;
    }
    for (; i < to; ++i)
        if (a[i] != b[i])
            return true;
    return false;
}

// The buffer holding bytes [from, to) of the client array at pointer as they are now.
GLuint keptArray(const void* pointer, size_t from, size_t to) {
    KeptArray& kept = context.arrays[pointer];
    kept.lastFrame = context.frame;
    const auto* bytes = static_cast<const unsigned char*>(pointer);
    if (kept.buffer == 0)
        emscripten_glGenBuffers(1, &kept.buffer);
    const bool empty = kept.high == 0; // new: its buffer is made below
    const size_t low = empty ? from : std::min(kept.low, from);
    const size_t high = empty ? to : std::max(kept.high, to);
    if (high > kept.capacity) {
        // Bytes between two drawn ranges of one array are the array's too.
        kept.capacity = high;
        kept.copy.resize(high);
        bindArrayBuffer(kept.buffer);
        emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(high), nullptr, GL_STATIC_DRAW);
        kept.low = low;
        kept.high = high;
        std::memcpy(kept.copy.data() + low, bytes + low, high - low);
        emscripten_glBufferSubData(GL_ARRAY_BUFFER, GLintptr(low), GLsizeiptr(high - low),
                                   bytes + low);
        return kept.buffer;
    }
    // Grown within the buffer: the new bytes go up; then the range drawn is checked.
    auto send = [&](size_t a, size_t b) {
        if (a >= b)
            return;
        std::memcpy(kept.copy.data() + a, bytes + a, b - a);
        bindArrayBuffer(kept.buffer);
        emscripten_glBufferSubData(GL_ARRAY_BUFFER, GLintptr(a), GLsizeiptr(b - a), bytes + a);
    };
    send(low, kept.low);
    send(kept.high, high);
    kept.low = low;
    kept.high = high;
    if (bytesDiffer(kept.copy.data(), bytes, from, to))
        send(from, to);
    return kept.buffer;
}

void attributeFromArray(GLuint index, const FloatArray& array, GLint first, GLsizei count) {
    const GLsizei stride = array.stride != 0 ? array.stride : GLsizei(size_t(array.size) * 4);
    const size_t from = size_t(first) * size_t(stride);
    const size_t to = from + size_t(count - 1) * size_t(stride) + size_t(array.size) * 4;
    const GLuint buffer = keptArray(array.pointer, from, to);
    attributeFromBuffer(index, buffer, array.size, stride, 0);
}

void forgetArrays(uint64_t olderThan) {
    for (auto it = context.arrays.begin(); it != context.arrays.end();) {
        if (it->second.lastFrame >= olderThan) {
            ++it;
            continue;
        }
        for (AttributeBinding& a : context.attributes)
            if (a.buffer == it->second.buffer)
                a.buffer = 0;
        if (context.arrayBuffer == it->second.buffer)
            context.arrayBuffer = 0;
        emscripten_glDeleteBuffers(1, &it->second.buffer);
        it = context.arrays.erase(it);
    }
}

} // namespace

bool operator==(const DrawState& a, const DrawState& b) {
    return std::memcmp(&a, &b, sizeof(DrawState)) == 0;
}

bool drawInit(Pipeline& pipeline, std::string& error) {
    context = Context{};
    if (!buildProgram(error))
        return false;
    emscripten_glGenBuffers(1, &context.streamBuffer);
    // WebGL's defaults are GL 1.1's but for the viewport and the scissor box, which start at the
    // canvas's size.
    emscripten_glGetIntegerv(GL_VIEWPORT, pipeline.viewport.data());
    emscripten_glGetIntegerv(GL_SCISSOR_BOX, pipeline.scissor.data());
    context.applied = pipeline;
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

void drawTriangles(const DrawState& state, const ImmediateVertex* corners, size_t count) {
    if (count == 0)
        return;
    if (context.stream.size() + count > streamLimit)
        drawKept();
    const auto first = GLsizei(context.stream.size());
    context.stream.insert(context.stream.end(), corners, corners + count);
    // The same state as the draw before, and its corners just before these: one draw.
    if (!context.keptDraws.empty() && context.keptStates.back() == state) {
        KeptDraw& last = context.keptDraws.back();
        if (last.first + last.count == first) {
            last.count += GLsizei(count);
            return;
        }
    }
    if (context.keptStates.empty() || !(context.keptStates.back() == state))
        context.keptStates.push_back(state);
    context.keptDraws.push_back({context.keptStates.size() - 1, first, GLsizei(count)});
}

void drawArrays(const DrawState& state, const ArrayDraw& arrays, GLenum mode, GLint first,
                GLsizei count) {
    drawKept();
    applyPipeline(state.pipeline);
    applyUniforms(state.inputs);
    attributeFromArray(aPosition, arrays.position, first, count);
    const auto& n = arrays.currentNormal;
    const auto& t = arrays.currentTexCoord;
    if (arrays.normal.pointer != nullptr)
        attributeFromArray(aNormal, arrays.normal, first, count);
    else
        attributeConstant(aNormal, {n[0], n[1], n[2], 1});
    if (arrays.texCoord.pointer != nullptr)
        attributeFromArray(aTexCoord, arrays.texCoord, first, count);
    else
        attributeConstant(aTexCoord, {t[0], t[1], 0, 1});
    attributeConstant(aColor, arrays.currentColor);
    emscripten_glDrawArrays(mode, first, count);
}

void drawClear(const Pipeline& pipeline, GLbitfield mask) {
    drawKept();
    applyPipeline(pipeline);
    emscripten_glClear(mask);
}

void drawFlush() {
    drawKept();
}

void drawEndFrame() {
    drawKept();
    context.stream.clear();
    context.streamDrawn = 0;
    ++context.frame;
    if (context.frame % 64 == 0 && context.frame > arrayFrames)
        forgetArrays(context.frame - arrayFrames);
}

void drawBindTextureForUpdate(const Pipeline& pipeline) {
    drawKept();
    if (context.applied.texture != pipeline.texture) {
        context.applied.texture = pipeline.texture;
        emscripten_glBindTexture(GL_TEXTURE_2D, pipeline.texture);
    }
}

void drawForgetTexture(GLuint texture) {
    drawKept();
    // WebGL unbinds a texture it deletes.
    if (context.applied.texture == texture)
        context.applied.texture = 0;
}

} // namespace webgl
