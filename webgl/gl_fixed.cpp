// OpenGL 1.1's fixed-function pipeline, as much of it as the show uses, over WebGL 2: the GL
// state lives here, and each draw hands it to one shader that lights each vertex as GL 1.1 does
// (directional and positional lights, no attenuation or spot, local viewer off, one-sided) and
// modulates the texture by the colour. Defaults are GL's own.
#include "gl_fixed.h"

#include <GLES3/gl3.h>
#include <webgl/webgl1.h>
#include <webgl/webgl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Matrix = std::array<float, 16>; // column-major, as GL keeps it
using Vec4 = std::array<float, 4>;

constexpr int lightCount = 8; // GL's minimum, and what GL_MAX_LIGHTS reports

constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Light {
    bool enabled = false;
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{0, 0, 0, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 position{0, 0, 1, 0}; // in eye coordinates, as set
};

struct Material {
    Vec4 ambient{0.2f, 0.2f, 0.2f, 1};
    Vec4 diffuse{0.8f, 0.8f, 0.8f, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 emission{0, 0, 0, 1};
    float shininess = 0;
};

struct ClientArray {
    bool enabled = false;
    GLint size = 0;
    GLsizei stride = 0;
    const void* pointer = nullptr;
};

// One vertex of immediate mode, as the shader's attributes take it.
struct ImmediateVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float color[4];
};

// A texture is used only once it has an image and a filter that needs no mipmaps; otherwise GL
// draws as if texturing were off.
struct TextureInfo {
    bool hasImage = false;
    GLint minFilter = 0x2702; // GL_NEAREST_MIPMAP_LINEAR, GL's default
};

struct Program {
    GLuint id = 0;
    GLint modelview = -1, projection = -1, normalMatrix = -1, lighting = -1, sceneColor = -1;
    GLint lightPosition = -1, lightAmbient = -1, lightDiffuse = -1, lightSpecular = -1;
    GLint lightsUsed = -1, shininess = -1, alpha = -1, textured = -1, sampler = -1;
};

enum Attribute : GLuint { aPosition = 0, aNormal = 1, aTexCoord = 2, aColor = 3 };

struct State {
    std::vector<Matrix> modelview{identity};
    std::vector<Matrix> projection{identity};
    GLenum matrixMode = GL_MODELVIEW;
    bool lighting = false;
    bool texturing = false;
    std::array<Light, lightCount> lights;
    Material material;
    Vec4 modelAmbient{0.2f, 0.2f, 0.2f, 1};
    Vec4 color{1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texCoord[2] = {0, 0};
    ClientArray vertexArray, normalArray, texCoordArray;
    bool colorArray = false;
    GLenum beginMode = 0;
    bool inBegin = false;
    std::vector<ImmediateVertex> immediate;
    std::vector<ImmediateVertex> triangles;
    GLuint boundTexture = 0;
    std::unordered_map<GLuint, TextureInfo> textures;
    GLint packAlignment = 4;
    GLint unpackAlignment = 4;
    Program program;
    GLuint immediateBuffer = 0;
    std::array<GLuint, 3> arrayBuffers{};
    std::vector<unsigned char> scratch;
};

State gl;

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
    fragColor = uTextured ? vColor * texture(uTexture, vTexCoord) : vColor;
}
)";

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
    Program& p = gl.program;
    p.id = emscripten_glCreateProgram();
    GLuint vertex = compile(p.id, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = compile(p.id, GL_FRAGMENT_SHADER, fragmentSource);
    emscripten_glLinkProgram(p.id);
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = compileError(vertex, "vertex");
        if (error.empty())
            error = compileError(fragment, "fragment");
        if (error.empty())
            error = "WebGL did not link the shaders: " + infoLog(p.id, true);
    }
    // The program keeps them while it lives.
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    if (linked != GL_TRUE)
        return false;
    emscripten_glUseProgram(p.id);
    auto at = [&](const char* name) { return emscripten_glGetUniformLocation(p.id, name); };
    p.modelview = at("uModelview");
    p.projection = at("uProjection");
    p.normalMatrix = at("uNormalMatrix");
    p.lighting = at("uLighting");
    p.sceneColor = at("uSceneColor");
    p.lightPosition = at("uLightPosition");
    p.lightAmbient = at("uLightAmbient");
    p.lightDiffuse = at("uLightDiffuse");
    p.lightSpecular = at("uLightSpecular");
    p.lightsUsed = at("uLightsUsed");
    p.shininess = at("uShininess");
    p.alpha = at("uAlpha");
    p.textured = at("uTextured");
    p.sampler = at("uTexture");
    emscripten_glUniform1i(p.sampler, 0);
    return true;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            r[column * 4 + row] = sum;
        }
    return r;
}

Matrix& current() {
    return gl.matrixMode == GL_PROJECTION ? gl.projection.back() : gl.modelview.back();
}

std::vector<Matrix>& currentStack() {
    return gl.matrixMode == GL_PROJECTION ? gl.projection : gl.modelview;
}

// The inverse transpose of the modelview's upper 3x3, which carries normals to eye space.
std::array<float, 9> normalMatrix(const Matrix& m) {
    float a = m[0], b = m[4], c = m[8];
    float d = m[1], e = m[5], f = m[9];
    float g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    float s = det != 0 ? 1 / det : 0;
    // The inverse transpose is the cofactor matrix over the determinant; stored by columns.
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

Vec4 product(const Vec4& a, const Vec4& b) {
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}

bool textureUsable() {
    if (!gl.texturing || gl.boundTexture == 0)
        return false;
    auto it = gl.textures.find(gl.boundTexture);
    if (it == gl.textures.end() || !it->second.hasImage)
        return false;
    GLint filter = it->second.minFilter;
    return filter == GL_NEAREST || filter == GL_LINEAR;
}

// Hands every piece of fixed-function state a draw depends on to the shader.
void applyState() {
    const Program& p = gl.program;
    emscripten_glUniformMatrix4fv(p.modelview, 1, GL_FALSE, gl.modelview.back().data());
    emscripten_glUniformMatrix4fv(p.projection, 1, GL_FALSE, gl.projection.back().data());
    emscripten_glUniform1i(p.textured, textureUsable() ? 1 : 0);
    emscripten_glUniform1i(p.lighting, gl.lighting ? 1 : 0);
    if (!gl.lighting)
        return;
    emscripten_glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE,
                                  normalMatrix(gl.modelview.back()).data());
    const Material& m = gl.material;
    Vec4 scene = product(m.ambient, gl.modelAmbient);
    const float sceneColor[3] = {m.emission[0] + scene[0], m.emission[1] + scene[1],
                                 m.emission[2] + scene[2]};
    emscripten_glUniform3fv(p.sceneColor, 1, sceneColor);
    float position[lightCount * 4], ambient[lightCount * 3], diffuse[lightCount * 3],
        specular[lightCount * 3];
    int used = 0;
    for (const Light& light : gl.lights) {
        if (!light.enabled)
            continue;
        Vec4 a = product(light.ambient, m.ambient);
        Vec4 d = product(light.diffuse, m.diffuse);
        Vec4 s = product(light.specular, m.specular);
        for (int k = 0; k < 3; ++k) {
            ambient[used * 3 + k] = a[size_t(k)];
            diffuse[used * 3 + k] = d[size_t(k)];
            specular[used * 3 + k] = s[size_t(k)];
        }
        std::memcpy(position + used * 4, light.position.data(), sizeof(float) * 4);
        ++used;
    }
    emscripten_glUniform1i(p.lightsUsed, used);
    if (used > 0) {
        emscripten_glUniform4fv(p.lightPosition, used, position);
        emscripten_glUniform3fv(p.lightAmbient, used, ambient);
        emscripten_glUniform3fv(p.lightDiffuse, used, diffuse);
        emscripten_glUniform3fv(p.lightSpecular, used, specular);
    }
    emscripten_glUniform1f(p.shininess, m.shininess);
    emscripten_glUniform1f(p.alpha, m.diffuse[3]);
}

// The array's bytes for corners first to first+count, into its buffer, and the attribute on it.
void bindClientArray(const ClientArray& array, GLuint buffer, GLuint attribute, GLint first,
                     GLsizei count) {
    GLsizei stride = array.stride != 0 ? array.stride : GLsizei(array.size * sizeof(float));
    const auto* start = static_cast<const unsigned char*>(array.pointer) + size_t(first) * stride;
    size_t bytes = size_t(count - 1) * size_t(stride) + size_t(array.size) * sizeof(float);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), start, GL_STREAM_DRAW);
    emscripten_glEnableVertexAttribArray(attribute);
    emscripten_glVertexAttribPointer(attribute, array.size, GL_FLOAT, GL_FALSE, stride, nullptr);
}

// Attributes without an array take the current value, as GL's do.
void setCurrentAttributes() {
    emscripten_glDisableVertexAttribArray(aNormal);
    emscripten_glDisableVertexAttribArray(aTexCoord);
    emscripten_glDisableVertexAttribArray(aColor);
    emscripten_glVertexAttrib3f(aNormal, gl.normal[0], gl.normal[1], gl.normal[2]);
    emscripten_glVertexAttrib2f(aTexCoord, gl.texCoord[0], gl.texCoord[1]);
    emscripten_glVertexAttrib4f(aColor, gl.color[0], gl.color[1], gl.color[2], gl.color[3]);
}

void drawImmediate() {
    if (gl.triangles.empty())
        return;
    applyState();
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, gl.immediateBuffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gl.triangles.size() * sizeof(ImmediateVertex)),
                            gl.triangles.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(ImmediateVertex);
    auto attribute = [&](GLuint index, GLint size, size_t offset) {
        emscripten_glEnableVertexAttribArray(index);
        emscripten_glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<const void*>(offset));
    };
    attribute(aPosition, 3, offsetof(ImmediateVertex, position));
    attribute(aNormal, 3, offsetof(ImmediateVertex, normal));
    attribute(aTexCoord, 2, offsetof(ImmediateVertex, texCoord));
    attribute(aColor, 4, offsetof(ImmediateVertex, color));
    emscripten_glDrawArrays(GL_TRIANGLES, 0, GLsizei(gl.triangles.size()));
}

// Quads become two triangles over the same corners; other primitives go as they are.
void assemble() {
    gl.triangles.clear();
    const auto& v = gl.immediate;
    if (gl.beginMode == GL_QUADS) {
        for (size_t q = 0; q + 3 < v.size(); q += 4) {
            for (size_t k : {0, 1, 2, 0, 2, 3})
                gl.triangles.push_back(v[q + k]);
        }
    } else if (gl.beginMode == GL_TRIANGLES) {
        gl.triangles.assign(v.begin(), v.begin() + long(v.size() / 3 * 3));
    }
}

GLuint unpackedAlignmentRow(GLsizei width, int bytesPerPixel, GLint alignment) {
    GLuint row = GLuint(width * bytesPerPixel);
    return (row + GLuint(alignment) - 1) / GLuint(alignment) * GLuint(alignment);
}

// The switches the layer keeps itself (lighting, texturing, each light); null for the others.
bool* ownSwitch(GLenum cap) {
    if (cap == GL_LIGHTING)
        return &gl.lighting;
    if (cap == GL_TEXTURE_2D)
        return &gl.texturing;
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + lightCount)
        return &gl.lights[cap - GL_LIGHT0].enabled;
    return nullptr;
}

// The switches WebGL keeps for the layer.
bool webGlSwitch(GLenum cap) {
    return cap == GL_DEPTH_TEST || cap == GL_CULL_FACE || cap == GL_BLEND || cap == GL_SCISSOR_TEST;
}

} // namespace

bool glFixedInit(std::string& error) {
    gl = State{};
    gl.lights[0].diffuse = {1, 1, 1, 1};
    gl.lights[0].specular = {1, 1, 1, 1};
    if (!buildProgram(error))
        return false;
    emscripten_glGenBuffers(1, &gl.immediateBuffer);
    emscripten_glGenBuffers(3, gl.arrayBuffers.data());
    // GL 1.1's own depth default; WebGL's cull face, front face and blend defaults match it.
    emscripten_glDepthFunc(GL_LESS);
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

extern "C" {

void glBegin(GLenum mode) {
    gl.beginMode = mode;
    gl.inBegin = true;
    gl.immediate.clear();
}

void glEnd() {
    if (!gl.inBegin)
        return;
    gl.inBegin = false;
    assemble();
    drawImmediate();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!gl.inBegin)
        return;
    ImmediateVertex v{{x, y, z},
                      {gl.normal[0], gl.normal[1], gl.normal[2]},
                      {gl.texCoord[0], gl.texCoord[1]},
                      {gl.color[0], gl.color[1], gl.color[2], gl.color[3]}};
    gl.immediate.push_back(v);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    gl.normal[0] = x;
    gl.normal[1] = y;
    gl.normal[2] = z;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    gl.texCoord[0] = s;
    gl.texCoord[1] = t;
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    glColor4f(red, green, blue, 1.0f);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gl.color = {red, green, blue, alpha};
}

void glEnableClientState(GLenum array) {
    switch (array) {
    case GL_VERTEX_ARRAY: gl.vertexArray.enabled = true; break;
    case GL_NORMAL_ARRAY: gl.normalArray.enabled = true; break;
    case GL_TEXTURE_COORD_ARRAY: gl.texCoordArray.enabled = true; break;
    case GL_COLOR_ARRAY: gl.colorArray = true; break;
    default: break;
    }
}

void glDisableClientState(GLenum array) {
    switch (array) {
    case GL_VERTEX_ARRAY: gl.vertexArray.enabled = false; break;
    case GL_NORMAL_ARRAY: gl.normalArray.enabled = false; break;
    case GL_TEXTURE_COORD_ARRAY: gl.texCoordArray.enabled = false; break;
    case GL_COLOR_ARRAY: gl.colorArray = false; break;
    default: break;
    }
}

void glVertexPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer) {
    gl.vertexArray = {gl.vertexArray.enabled, size, stride, pointer};
}

void glNormalPointer(GLenum, GLsizei stride, const GLvoid* pointer) {
    gl.normalArray = {gl.normalArray.enabled, 3, stride, pointer};
}

void glTexCoordPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer) {
    gl.texCoordArray = {gl.texCoordArray.enabled, size, stride, pointer};
}

// Float arrays only (the show has no others); the colour array is never enabled by the show.
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (count <= 0 || !gl.vertexArray.enabled || gl.vertexArray.pointer == nullptr)
        return;
    applyState();
    setCurrentAttributes();
    bindClientArray(gl.vertexArray, gl.arrayBuffers[0], aPosition, first, count);
    if (gl.normalArray.enabled && gl.normalArray.pointer != nullptr)
        bindClientArray(gl.normalArray, gl.arrayBuffers[1], aNormal, first, count);
    if (gl.texCoordArray.enabled && gl.texCoordArray.pointer != nullptr)
        bindClientArray(gl.texCoordArray, gl.arrayBuffers[2], aTexCoord, first, count);
    emscripten_glDrawArrays(mode, 0, count);
}

void glMatrixMode(GLenum mode) {
    gl.matrixMode = mode;
}

void glLoadIdentity() {
    current() = identity;
}

void glPushMatrix() {
    auto& stack = currentStack();
    stack.push_back(stack.back());
}

void glPopMatrix() {
    auto& stack = currentStack();
    if (stack.size() > 1)
        stack.pop_back();
}

void glMultMatrixf(const GLfloat* m) {
    Matrix b;
    std::memcpy(b.data(), m, sizeof(b));
    current() = multiply(current(), b);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Matrix t = identity;
    t[12] = x;
    t[13] = y;
    t[14] = z;
    current() = multiply(current(), t);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return;
    x /= length;
    y /= length;
    z /= length;
    float radians = angle * float(3.14159265358979323846 / 180.0);
    float c = std::cos(radians), s = std::sin(radians), k = 1 - c;
    Matrix r{x * x * k + c,     y * x * k + z * s, x * z * k - y * s, 0,
             x * y * k - z * s, y * y * k + c,     y * z * k + x * s, 0,
             x * z * k + y * s, y * z * k - x * s, z * z * k + c,     0,
             0,                 0,                 0,                 1};
    current() = multiply(current(), r);
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + lightCount)
        return;
    Light& l = gl.lights[light - GL_LIGHT0];
    Vec4 value{params[0], params[1], params[2], params[3]};
    switch (pname) {
    case GL_AMBIENT: l.ambient = value; break;
    case GL_DIFFUSE: l.diffuse = value; break;
    case GL_SPECULAR: l.specular = value; break;
    case GL_POSITION: {
        // Kept in eye coordinates: carried by the modelview of the moment it is set.
        const Matrix& m = gl.modelview.back();
        for (int row = 0; row < 4; ++row)
            l.position[size_t(row)] = m[row] * value[0] + m[4 + row] * value[1] +
                                      m[8 + row] * value[2] + m[12 + row] * value[3];
        break;
    }
    default: break;
    }
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    // One-sided lighting uses the front material for every face.
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK)
        return;
    Material& m = gl.material;
    Vec4 value{params[0], 0, 0, 0};
    if (pname != GL_SHININESS)
        value = {params[0], params[1], params[2], params[3]};
    switch (pname) {
    case GL_AMBIENT: m.ambient = value; break;
    case GL_DIFFUSE: m.diffuse = value; break;
    case GL_AMBIENT_AND_DIFFUSE: m.ambient = m.diffuse = value; break;
    case GL_SPECULAR: m.specular = value; break;
    case GL_EMISSION: m.emission = value; break;
    case GL_SHININESS: m.shininess = params[0]; break;
    default: break;
    }
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    if (pname == GL_SHININESS)
        glMaterialfv(face, pname, &param);
}

// Only smooth shading (the show's).
void glShadeModel(GLenum) {}

void glGenTextures(GLsizei n, GLuint* textures) {
    emscripten_glGenTextures(n, textures);
    for (GLsizei i = 0; i < n; ++i)
        gl.textures[textures[i]] = TextureInfo{};
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        gl.textures.erase(textures[i]);
        if (gl.boundTexture == textures[i])
            gl.boundTexture = 0;
    }
    emscripten_glDeleteTextures(n, textures);
}

void glBindTexture(GLenum target, GLuint texture) {
    gl.boundTexture = texture;
    if (texture != 0 && gl.textures.find(texture) == gl.textures.end())
        gl.textures[texture] = TextureInfo{};
    emscripten_glBindTexture(target, texture);
}

// WebGL takes no BGRA: the bytes are turned to RGBA here. An RGB internal format reads alpha 1.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint, GLenum format, GLenum, const GLvoid* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return;
    const int in = format == GL_RGB ? 3 : 4;
    const bool opaque = internalFormat == 3 || internalFormat == GL_RGB;
    const GLuint row = unpackedAlignmentRow(width, in, gl.unpackAlignment);
    gl.scratch.resize(size_t(width) * size_t(height) * 4);
    const auto* source = static_cast<const unsigned char*>(pixels);
    unsigned char* out = gl.scratch.data();
    for (GLsizei y = 0; y < height; ++y) {
        const unsigned char* p = source + size_t(y) * row;
        for (GLsizei x = 0; x < width; ++x, p += in, out += 4) {
            bool bgra = format == GL_BGRA;
            out[0] = bgra ? p[2] : p[0];
            out[1] = p[1];
            out[2] = bgra ? p[0] : p[2];
            out[3] = in == 4 && !opaque ? p[3] : 255;
        }
    }
    emscripten_glTexImage2D(target, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            gl.scratch.data());
    if (gl.boundTexture != 0 && level == 0)
        gl.textures[gl.boundTexture].hasImage = true;
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    if (pname == GL_TEXTURE_MIN_FILTER && gl.boundTexture != 0)
        gl.textures[gl.boundTexture].minFilter = param;
    emscripten_glTexParameteri(target, pname, param);
}

void glEnable(GLenum cap) {
    if (bool* own = ownSwitch(cap))
        *own = true;
    else if (webGlSwitch(cap))
        emscripten_glEnable(cap);
}

void glDisable(GLenum cap) {
    if (bool* own = ownSwitch(cap))
        *own = false;
    else if (webGlSwitch(cap))
        emscripten_glDisable(cap);
}

GLboolean glIsEnabled(GLenum cap) {
    if (const bool* own = ownSwitch(cap))
        return *own;
    // Fog and logic operations: WebGL has neither, and glEnable never sets them.
    return webGlSwitch(cap) ? emscripten_glIsEnabled(cap) : GL_FALSE;
}

// Textures always modulate: the show never sets another mode.
void glGetTexEnviv(GLenum target, GLenum pname, GLint* params) {
    if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_MODE)
        *params = GL_MODULATE;
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
    emscripten_glBlendFunc(sfactor, dfactor);
}

void glDepthFunc(GLenum func) {
    emscripten_glDepthFunc(func);
}

void glDepthMask(GLboolean flag) {
    emscripten_glDepthMask(flag);
}

void glFrontFace(GLenum mode) {
    emscripten_glFrontFace(mode);
}

void glClear(GLbitfield mask) {
    emscripten_glClear(mask);
}

void glClearDepth(GLclampd depth) {
    emscripten_glClearDepthf(GLfloat(depth));
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    emscripten_glViewport(x, y, width, height);
}

const GLubyte* glGetString(GLenum name) {
    return emscripten_glGetString(name);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    emscripten_glScissor(x, y, width, height);
}

void glGetFloatv(GLenum pname, GLfloat* params) {
    if (pname == GL_MODELVIEW_MATRIX)
        std::memcpy(params, gl.modelview.back().data(), sizeof(Matrix));
    else if (pname == GL_PROJECTION_MATRIX)
        std::memcpy(params, gl.projection.back().data(), sizeof(Matrix));
}

void glGetIntegerv(GLenum pname, GLint* params) {
    if (pname == GL_MAX_LIGHTS)
        *params = lightCount;
    else if (pname == GL_VIEWPORT)
        emscripten_glGetIntegerv(pname, params);
    else if (pname == GL_SAMPLE_BUFFERS)
        *params = 0; // the canvas is made without antialiasing
    else if (pname == GL_BLEND_SRC) // WebGL splits the factors; the show sets both alike
        emscripten_glGetIntegerv(GL_BLEND_SRC_RGB, params);
    else if (pname == GL_BLEND_DST)
        emscripten_glGetIntegerv(GL_BLEND_DST_RGB, params);
}

void glPixelStorei(GLenum pname, GLint param) {
    if (pname == GL_PACK_ALIGNMENT)
        gl.packAlignment = param;
    else if (pname == GL_UNPACK_ALIGNMENT)
        gl.unpackAlignment = param;
}

// The canvas has one buffer to read.
void glReadBuffer(GLenum) {}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum,
                  GLvoid* pixels) {
    if (width <= 0 || height <= 0)
        return;
    gl.scratch.resize(size_t(width) * size_t(height) * 4);
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gl.scratch.data());
    const int out = format == GL_RGB ? 3 : 4;
    const GLuint row = unpackedAlignmentRow(width, out, gl.packAlignment);
    auto* dest = static_cast<unsigned char*>(pixels);
    for (GLsizei r = 0; r < height; ++r)
        for (GLsizei c = 0; c < width; ++c)
            std::memcpy(dest + size_t(r) * row + size_t(c) * out,
                        gl.scratch.data() + (size_t(r) * size_t(width) + size_t(c)) * 4, size_t(out));
}

} // extern "C"
