// OpenGL 1.1's fixed-function state, as much of it as the show uses: the calls set it here, and
// each draw hands all of it that the draw depends on to gl_draw, which takes it to WebGL 2.
// Defaults are GL's own.
#include "gl_fixed.h"

#include "gl_draw.h"

#include <GLES3/gl3.h>
#include <webgl/webgl1.h>
#include <webgl/webgl2.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace webgl {

namespace {

using Vec4 = std::array<float, 4>;

// Column-major, so a translation sits in elements 12 to 14, where glTranslatef writes it.
constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Colours are kept apart from the material's and multiplied with them only when a draw is
// recorded, so a change to either one affects the draws after it.
struct Light {
    bool enabled = false;
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{0, 0, 0, 1};
    Vec4 specular{0, 0, 0, 1};
    // With w 0 the shader takes this as a direction rather than a point.
    Vec4 position{0, 0, 1, 0}; // in eye coordinates, as set
};

// Of the four alphas only the diffuse one reaches the shader, as the alpha of each lit corner.
struct Material {
    Vec4 ambient{0.2f, 0.2f, 0.2f, 1};
    Vec4 diffuse{0.8f, 0.8f, 0.8f, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 emission{0, 0, 0, 1};
    float shininess = 0;
};

// The switch and the pointer are independent: disabling an array leaves its pointer in place for
// the next enable.
struct ClientArray {
    bool enabled = false;
    FloatArray array;
};

// A texture is used only once it has an image and a filter that needs no mipmaps; otherwise GL
// draws as if texturing were off.
struct TextureInfo {
    // Set by an upload of level 0 while the texture is bound; other levels do not count.
    bool hasImage = false;
    // Found by scanning the alphas at upload. drawState relies on it to leave blending out, so a
    // wrong true would draw a translucent texture solid.
    bool opaque = false;      // every texel's alpha is 1
    GLint minFilter = 0x2702; // GL_NEAREST_MIPMAP_LINEAR, GL's default
};

// Most calls only write here. WebGL sees the values when a draw, a clear or a texture call hands
// them on. Both matrix stacks start with one matrix and glPopMatrix never removes the last, so
// back() is valid at any time.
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
    std::array<float, 3> normal{0, 0, 1};
    std::array<float, 2> texCoord{0, 0};
    ClientArray vertexArray, normalArray, texCoordArray;
    bool colorArray = false;
    GLenum beginMode = 0;
    bool inBegin = false;
    std::vector<ImmediateVertex> immediate;
    std::vector<ImmediateVertex> triangles;
    Pipeline pipeline; // WebGL's part of the state
    std::unordered_map<GLuint, TextureInfo> textures;
    GLint packAlignment = 4;
    GLint unpackAlignment = 4;
    // RGBA bytes on their way to or from WebGL, shared by glTexImage2D and glReadPixels. The
    // contents mean nothing once the call returns; the vector is kept so that its memory is
    // reused.
    std::vector<unsigned char> scratch;
};

State gl;

// Returns a times b for column vectors: b acts on a point first, then a. The matrix calls pass the
// current matrix as a, so the transform issued last is the first one applied to a corner.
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

// Any mode but GL_PROJECTION falls to the modelview. The reference points into a vector, so it
// must not be held across a glPushMatrix, which may move the elements.
Matrix& current() {
    return gl.matrixMode == GL_PROJECTION ? gl.projection.back() : gl.modelview.back();
}

std::vector<Matrix>& currentStack() {
    return gl.matrixMode == GL_PROJECTION ? gl.projection : gl.modelview;
}

// The inverse transpose of the modelview's upper 3x3, which carries normals to eye space.
std::array<float, 9> normalMatrix(const Matrix& m) {
    // The letters name the 3x3 row by row: a, b, c is the first row, picked from column-major
    // elements 0, 4 and 8. The capitals below are the matching cofactors, signs included. For a
    // uniform scale by 2 each diagonal cofactor is 4 and the determinant 8, so the result has 0.5
    // on its diagonal, and normals shrink by half since nothing normalises them later.
    float a = m[0], b = m[4], c = m[8];
    float d = m[1], e = m[5], f = m[9];
    float g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A modelview that flattens space has no inverse. The zero matrix then gives zero normals,
    // which leaves the emission and ambient terms and avoids a division by zero.
    float s = det != 0 ? 1 / det : 0;
    // The inverse transpose is the cofactor matrix over the determinant; stored by columns.
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

Vec4 product(const Vec4& a, const Vec4& b) {
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}

// The answer can change between draws without a new bind, since an upload or a filter change also
// decides it, so it is worked out for each draw.
bool textureUsable() {
    if (!gl.texturing || gl.pipeline.texture == 0)
        return false;
    auto it = gl.textures.find(gl.pipeline.texture);
    if (it == gl.textures.end() || !it->second.hasImage)
        return false;
    GLint filter = it->second.minFilter;
    return filter == GL_NEAREST || filter == GL_LINEAR;
}

// Expects in to be freshly zeroed: slots past the lights in use are not written, and leftovers
// there would make equal states compare as different.
void lightingInputs(ShaderInputs& in) {
    in.normalMatrix = normalMatrix(gl.modelview.back());
    const Material& m = gl.material;
    Vec4 scene = product(m.ambient, gl.modelAmbient);
    in.sceneColor = {m.emission[0] + scene[0], m.emission[1] + scene[1], m.emission[2] + scene[2]};
    int used = 0;
    for (const Light& light : gl.lights) {
        if (!light.enabled)
            continue;
        // Light times material is the same for a whole draw, so it is multiplied out here once and
        // not in the shader for each corner.
        Vec4 a = product(light.ambient, m.ambient);
        Vec4 d = product(light.diffuse, m.diffuse);
        Vec4 s = product(light.specular, m.specular);
        for (size_t k = 0; k < 3; ++k) {
            in.lightAmbient[size_t(used) * 3 + k] = a[k];
            in.lightDiffuse[size_t(used) * 3 + k] = d[k];
            in.lightSpecular[size_t(used) * 3 + k] = s[k];
        }
        // Enabled lights are packed to the front, because the shader stops at the first index not
        // below lightsUsed. With lights 0 and 3 on, light 3 goes to slot 1: its position to floats
        // 4 to 7, its colours to floats 3 to 5, and lightsUsed ends at 2.
        std::memcpy(in.lightPosition.data() + used * 4, light.position.data(), sizeof(float) * 4);
        ++used;
    }
    in.lightsUsed = used;
    in.shininess = m.shininess;
    in.alpha = m.diffuse[3];
}

// Whether every fragment of a draw has alpha 1 (colourOpaque: its corners' colours have).
bool fragmentsOpaque(bool textured, bool colourOpaque) {
    // The shader ignores the corners' colours while lighting is on and takes alpha from the
    // diffuse material, so only the one in force is asked.
    if (gl.lighting ? gl.material.diffuse[3] < 1 : !colourOpaque)
        return false;
    // textured comes from textureUsable, which has already found the entry, so this lookup adds
    // none to the map.
    return !textured || gl.textures[gl.pipeline.texture].opaque;
}

// Everything a draw depends on, as the calls so far have left it.
DrawState drawState(bool colourOpaque) {
    // Starts from the defaults, so lighting's inputs stay zero while lighting is off. The record
    // is a copy: state changed after it does not reach a draw that is still waiting.
    DrawState state;
    state.pipeline = gl.pipeline;
    ShaderInputs& in = state.inputs;
    in.modelview = gl.modelview.back();
    in.projection = gl.projection.back();
    const bool textured = textureUsable();
    in.textured = textured ? 1 : 0;
    in.lighting = gl.lighting ? 1 : 0;
    if (gl.lighting)
        lightingInputs(in);
    // Alpha blending of opaque fragments leaves them as they are: without it, the renderer
    // need not read the pixels beneath (the show keeps blending on for everything).
    Pipeline& p = state.pipeline;
    // The blend gives source * a + destination * (1 - a), which is just the source at a = 1. Other
    // blend functions, such as an additive one, still need the pixels beneath. Only the draw's
    // copy is changed, so glIsEnabled goes on reporting what the caller set.
    if (p.blend && p.blendSource == GL_SRC_ALPHA && p.blendDestination == GL_ONE_MINUS_SRC_ALPHA &&
        fragmentsOpaque(textured, colourOpaque))
        p.blend = 0;
    return state;
}

// Quads become two triangles over the same corners; other primitives go as they are.
void assemble() {
    // A mode other than the two below leaves this empty, and glEnd then draws nothing.
    gl.triangles.clear();
    const auto& v = gl.immediate;
    if (gl.beginMode == GL_QUADS) {
        // An incomplete last quad is dropped: 10 corners give quads at 0 and 4, that is 12
        // triangle corners, and the last two are left out. Adding 3 to q, instead of taking it
        // from size(), avoids an unsigned wrap when there are fewer than three corners.
        for (size_t q = 0; q + 3 < v.size(); q += 4) {
            // Both triangles turn the same way as the quad, which face culling depends on.
            for (size_t k : {0, 1, 2, 0, 2, 3})
                gl.triangles.push_back(v[q + k]);
        }
    } else if (gl.beginMode == GL_TRIANGLES) {
        // The division rounds down to whole triangles: 8 corners become 6.
        gl.triangles.assign(v.begin(), v.begin() + long(v.size() / 3 * 3));
    }
}

// Bytes from the start of one row to the next, rounded up to the alignment; used for uploads and
// for reading back. Five RGB pixels take 15 bytes, so with alignment 4 the next row starts at 16.
GLuint unpackedAlignmentRow(GLsizei width, int bytesPerPixel, GLint alignment) {
    GLuint row = GLuint(width * bytesPerPixel);
    return (row + GLuint(alignment) - 1) / GLuint(alignment) * GLuint(alignment);
}

// The switches the layer keeps itself (lighting, texturing, each light) and those of WebGL;
// null for the others.
bool* ownSwitch(GLenum cap) {
    if (cap == GL_LIGHTING)
        return &gl.lighting;
    if (cap == GL_TEXTURE_2D)
        return &gl.texturing;
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + lightCount)
        return &gl.lights[cap - GL_LIGHT0].enabled;
    return nullptr;
}

// The pointers lead into the pipeline record, so a switch set through them reaches WebGL with the
// next draw or clear.
uint32_t* webGlSwitch(GLenum cap) {
    switch (cap) {
    case GL_DEPTH_TEST:
        return &gl.pipeline.depthTest;
    case GL_CULL_FACE:
        return &gl.pipeline.cullFace;
    case GL_BLEND:
        return &gl.pipeline.blend;
    case GL_SCISSOR_TEST:
        return &gl.pipeline.scissorTest;
    default:
        return nullptr;
    }
}

// A capability that neither lookup knows is ignored. The value stored must be exactly 1 or 0,
// since pipeline records are compared by their bytes.
void setSwitch(GLenum cap, bool on) {
    if (bool* own = ownSwitch(cap))
        *own = on;
    else if (uint32_t* webGl = webGlSwitch(cap))
        *webGl = on ? 1 : 0;
}

// A disabled array becomes a null pointer, which tells drawArrays to use the current normal or
// texture coordinate.
FloatArray enabledArray(const ClientArray& a) {
    return a.enabled ? a.array : FloatArray{};
}

} // namespace

} // namespace webgl

using namespace webgl;

// Needs the WebGL context to be current, and throws away all state set before. The reset must come
// before drawInit, which fills in the viewport and scissor box and takes the record as what WebGL
// has. Light 0 alone starts with white diffuse and specular, as GL defines it.
bool glFixedInit(std::string& error) {
    gl = State{};
    gl.lights[0].diffuse = {1, 1, 1, 1};
    gl.lights[0].specular = {1, 1, 1, 1};
    return drawInit(gl.pipeline, error);
}

// To be called once per frame. It draws what is still waiting, empties the stream of corners,
// which would otherwise keep growing, and advances the count by which unused array buffers are
// given back.
void glFixedEndFrame() {
    drawEndFrame();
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
    // One corner below alpha 1 keeps blending for the whole draw, because alpha is interpolated
    // across its triangles.
    bool colourOpaque = true;
    for (const ImmediateVertex& v : gl.triangles)
        colourOpaque = colourOpaque && v.color[3] >= 1;
    // The corners are copied into the frame's stream, so this vector can be refilled by the next
    // glEnd while the draw still waits.
    if (!gl.triangles.empty())
        drawTriangles(drawState(colourOpaque), gl.triangles.data(), gl.triangles.size());
}

// Each corner takes the normal, texture coordinate and colour current at this moment, so those
// must be set before it. The matrices are not applied here: drawState reads them at glEnd.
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
    gl.normal = {x, y, z};
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    gl.texCoord = {s, t};
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    glColor4f(red, green, blue, 1.0f);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gl.color = {red, green, blue, alpha};
}

void glEnableClientState(GLenum array) {
    switch (array) {
    case GL_VERTEX_ARRAY:
        gl.vertexArray.enabled = true;
        break;
    case GL_NORMAL_ARRAY:
        gl.normalArray.enabled = true;
        break;
    case GL_TEXTURE_COORD_ARRAY:
        gl.texCoordArray.enabled = true;
        break;
    case GL_COLOR_ARRAY:
        gl.colorArray = true;
        break;
    default:
        break;
    }
}

void glDisableClientState(GLenum array) {
    switch (array) {
    case GL_VERTEX_ARRAY:
        gl.vertexArray.enabled = false;
        break;
    case GL_NORMAL_ARRAY:
        gl.normalArray.enabled = false;
        break;
    case GL_TEXTURE_COORD_ARRAY:
        gl.texCoordArray.enabled = false;
        break;
    case GL_COLOR_ARRAY:
        gl.colorArray = false;
        break;
    default:
        break;
    }
}

// Only the address is kept. The data is read at each glDrawArrays, so it must still be there then,
// and changes made in place are picked up. The type argument is not looked at: elements are read
// as floats.
void glVertexPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer) {
    gl.vertexArray.array = {pointer, size, stride};
}

void glNormalPointer(GLenum, GLsizei stride, const GLvoid* pointer) {
    gl.normalArray.array = {pointer, 3, stride};
}

void glTexCoordPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer) {
    gl.texCoordArray.array = {pointer, size, stride};
}

// Float arrays only (the show has no others); the colour array is never enabled by the show.
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    // The byte range is later computed unsigned from first and count - 1, so a zero count or a
    // negative first would wrap to a huge range.
    if (count <= 0 || first < 0 || !gl.vertexArray.enabled ||
        gl.vertexArray.array.pointer == nullptr)
        return;
    ArrayDraw arrays;
    arrays.position = gl.vertexArray.array;
    arrays.normal = enabledArray(gl.normalArray);
    arrays.texCoord = enabledArray(gl.texCoordArray);
    arrays.currentNormal = gl.normal;
    arrays.currentTexCoord = gl.texCoord;
    arrays.currentColor = gl.color;
    // All corners share the current colour, so its alpha alone answers for the draw.
    drawArrays(drawState(gl.color[3] >= 1), arrays, mode, first, count);
}

void glMatrixMode(GLenum mode) {
    gl.matrixMode = mode;
}

void glLoadIdentity() {
    current() = identity;
}

void glPushMatrix() {
    auto& stack = currentStack();
    // push_back copes with a reference to the vector's own element even when it has to reallocate.
    stack.push_back(stack.back());
}

void glPopMatrix() {
    auto& stack = currentStack();
    // A pop too many is ignored, which keeps the last matrix for current() and drawState.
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
    // A zero axis gives no direction to turn about; the matrix stays as it is instead of filling
    // with NaNs.
    if (length == 0)
        return;
    x /= length;
    y /= length;
    z /= length;
    float radians = angle * float(3.14159265358979323846 / 180.0);
    float c = std::cos(radians), s = std::sin(radians), k = 1 - c;
    // Each line of the initialiser is a column of the matrix. For 90 degrees about z, c is 0 and s
    // and k are 1, so the first column is (0, 1, 0): the x axis turns onto y.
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
    // Four floats are read whatever the parameter, so the caller must supply four.
    Vec4 value{params[0], params[1], params[2], params[3]};
    switch (pname) {
    case GL_AMBIENT:
        l.ambient = value;
        break;
    case GL_DIFFUSE:
        l.diffuse = value;
        break;
    case GL_SPECULAR:
        l.specular = value;
        break;
    case GL_POSITION: {
        // Kept in eye coordinates: carried by the modelview of the moment it is set.
        const Matrix& m = gl.modelview.back();
        // A point (0, 0, 0, 1) set under a translation by (0, 5, 0) is stored as (0, 5, 0, 1), and
        // later changes to the modelview do not move it. With w 0 the translation column drops
        // out, so a direction is only turned or scaled.
        for (int row = 0; row < 4; ++row)
            l.position[size_t(row)] = m[row] * value[0] + m[4 + row] * value[1] +
                                      m[8 + row] * value[2] + m[12 + row] * value[3];
        break;
    }
    default:
        break;
    }
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    // One-sided lighting uses the front material for every face.
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK)
        return;
    Material& m = gl.material;
    // Shininess comes as a single float, and glMaterialf passes the address of just one, so the
    // other three may be read only for the colours.
    Vec4 value{params[0], 0, 0, 0};
    if (pname != GL_SHININESS)
        value = {params[0], params[1], params[2], params[3]};
    switch (pname) {
    case GL_AMBIENT:
        m.ambient = value;
        break;
    case GL_DIFFUSE:
        m.diffuse = value;
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        m.ambient = m.diffuse = value;
        break;
    case GL_SPECULAR:
        m.specular = value;
        break;
    case GL_EMISSION:
        m.emission = value;
        break;
    case GL_SHININESS:
        m.shininess = params[0];
        break;
    default:
        break;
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
    // The default filter asks for mipmaps, so a new texture is not drawn with until
    // glTexParameteri gives it a plain one, even once it has an image.
    for (GLsizei i = 0; i < n; ++i)
        gl.textures[textures[i]] = TextureInfo{};
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        // Waiting draws may still use the texture, so they are drawn here, before the deletion at
        // the end. Both records of the binding are cleared as well, since a later texture may get
        // the same name and would then seem to be bound already.
        drawForgetTexture(textures[i]);
        gl.textures.erase(textures[i]);
        if (gl.pipeline.texture == textures[i])
            gl.pipeline.texture = 0;
    }
    emscripten_glDeleteTextures(n, textures);
}

// Nothing is bound in WebGL yet: the next draw, clear or texture call does that, and repeated
// binds in between cost nothing.
void glBindTexture(GLenum, GLuint texture) {
    gl.pipeline.texture = texture;
    if (texture != 0 && gl.textures.find(texture) == gl.textures.end())
        gl.textures[texture] = TextureInfo{};
}

// WebGL takes no BGRA: the bytes are turned to RGBA here. An RGB internal format reads alpha 1.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint, GLenum format, GLenum, const GLvoid* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return;
    const int in = format == GL_RGB ? 3 : 4;
    // GL 1.1 also allows a plain component count as the internal format, and 3 means RGB.
    const bool opaque = internalFormat == 3 || internalFormat == GL_RGB;
    const GLuint row = unpackedAlignmentRow(width, in, gl.unpackAlignment);
    gl.scratch.resize(size_t(width) * size_t(height) * 4);
    const auto* source = static_cast<const unsigned char*>(pixels);
    unsigned char* out = gl.scratch.data();
    // ANDed with each alpha written, so it stays 255 only if all of them are 255; a single 254
    // clears its lowest bit.
    unsigned char alphas = 255;
    for (GLsizei y = 0; y < height; ++y) {
        const unsigned char* p = source + size_t(y) * row;
        for (GLsizei x = 0; x < width; ++x, p += in, out += 4) {
            bool bgra = format == GL_BGRA;
            out[0] = bgra ? p[2] : p[0];
            out[1] = p[1];
            out[2] = bgra ? p[0] : p[2];
            out[3] = in == 4 && !opaque ? p[3] : 255;
            alphas &= out[3];
        }
    }
    // Has to come before the upload: draws still waiting must see the old image, and the upload
    // goes to whichever texture WebGL has bound.
    drawBindTextureForUpdate(gl.pipeline);
    // The converted rows are packed, four bytes a texel, whatever alignment the caller's rows had.
    emscripten_glTexImage2D(target, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            gl.scratch.data());
    if (gl.pipeline.texture != 0 && level == 0) {
        TextureInfo& info = gl.textures[gl.pipeline.texture];
        info.hasImage = true;
        info.opaque = alphas == 255;
    }
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    if (pname == GL_TEXTURE_MIN_FILTER && gl.pipeline.texture != 0)
        gl.textures[gl.pipeline.texture].minFilter = param;
    // A filter or wrap mode acts on every draw made after it, so the waiting ones are drawn first
    // under the old setting.
    drawBindTextureForUpdate(gl.pipeline);
    emscripten_glTexParameteri(target, pname, param);
}

void glEnable(GLenum cap) {
    setSwitch(cap, true);
}

void glDisable(GLenum cap) {
    setSwitch(cap, false);
}

GLboolean glIsEnabled(GLenum cap) {
    if (const bool* own = ownSwitch(cap))
        return *own;
    // Fog and logic operations: WebGL has neither, and glEnable never sets them.
    const uint32_t* webGl = webGlSwitch(cap);
    return webGl != nullptr && *webGl ? GL_TRUE : GL_FALSE;
}

// Textures always modulate: the show never sets another mode.
void glGetTexEnviv(GLenum target, GLenum pname, GLint* params) {
    if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_MODE)
        *params = GL_MODULATE;
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
    gl.pipeline.blendSource = sfactor;
    gl.pipeline.blendDestination = dfactor;
}

void glDepthFunc(GLenum func) {
    gl.pipeline.depthFunc = func;
}

void glDepthMask(GLboolean flag) {
    // Any nonzero flag is stored as 1, so that equal settings also compare equal as bytes.
    gl.pipeline.depthMask = flag ? 1 : 0;
}

void glFrontFace(GLenum mode) {
    gl.pipeline.frontFace = mode;
}

void glClear(GLbitfield mask) {
    // The whole pipeline goes along because the scissor box, depth mask and clear depth all affect
    // a clear. Draws still waiting are made first, or they would land on top of the cleared
    // picture.
    drawClear(gl.pipeline, mask);
}

void glFlush() {
    drawFlush();
}

void glClearDepth(GLclampd depth) {
    gl.pipeline.clearDepth = float(depth);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    // Draws already waiting carry the viewport they were issued under, so changing it here does
    // not disturb them.
    gl.pipeline.viewport = {x, y, width, height};
}

const GLubyte* glGetString(GLenum name) {
    return emscripten_glGetString(name);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    gl.pipeline.scissor = {x, y, width, height};
}

void glGetFloatv(GLenum pname, GLfloat* params) {
    if (pname == GL_MODELVIEW_MATRIX)
        std::memcpy(params, gl.modelview.back().data(), sizeof(Matrix));
    else if (pname == GL_PROJECTION_MATRIX)
        std::memcpy(params, gl.projection.back().data(), sizeof(Matrix));
}

// Answered from the layer's own records, without asking WebGL. GL_VIEWPORT writes four integers,
// the others one, and an unlisted name leaves params untouched.
void glGetIntegerv(GLenum pname, GLint* params) {
    if (pname == GL_MAX_LIGHTS)
        *params = lightCount;
    else if (pname == GL_VIEWPORT)
        std::memcpy(params, gl.pipeline.viewport.data(), sizeof(gl.pipeline.viewport));
    else if (pname == GL_SAMPLE_BUFFERS)
        *params = 0; // the canvas is made without antialiasing
    else if (pname == GL_BLEND_SRC)
        *params = GLint(gl.pipeline.blendSource);
    else if (pname == GL_BLEND_DST)
        *params = GLint(gl.pipeline.blendDestination);
}

// Kept for the row arithmetic in glTexImage2D and glReadPixels and not passed on: WebGL only ever
// sees the packed RGBA rows of the scratch buffer.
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
    // Without this the picture read would lack the draws still waiting.
    drawFlush();
    gl.scratch.resize(size_t(width) * size_t(height) * 4);
    // An RGBA row is always a multiple of four bytes, so this alignment adds no padding and the
    // scratch rows lie end to end.
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gl.scratch.data());
    const int out = format == GL_RGB ? 3 : 4;
    // The caller's rows may be padded: reading 5 RGB pixels at alignment 4 writes 15 bytes and
    // leaves the 16th of each row as it was.
    const GLuint row = unpackedAlignmentRow(width, out, gl.packAlignment);
    auto* dest = static_cast<unsigned char*>(pixels);
    for (GLsizei r = 0; r < height; ++r)
        for (GLsizei c = 0; c < width; ++c)
            std::memcpy(dest + size_t(r) * row + size_t(c) * out,
                        gl.scratch.data() + (size_t(r) * size_t(width) + size_t(c)) * 4,
                        size_t(out));
}

} // extern "C"
