// The part of OpenGL 1.1 the show uses, for the browser: implemented by webgl/gl_fixed.cpp
// over WebGL. Nothing else of GL 1.1 is here, so a new call in the show fails to compile for the
// web instead of doing nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Gives C and C++ callers a C-linkage set of GL types, constants and prototypes. The calls work on
// shared current state: matrices, lights, materials, the bound texture and the enabled
// capabilities are set first, and the draws that follow use them. Geometry goes in either one
// vertex at a time between glBegin and glEnd, or from client arrays through glDrawArrays. The
// constants carry the standard GL values.
typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef unsigned char GLubyte;
typedef int GLint;
typedef unsigned int GLuint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#define GL_FALSE 0
#define GL_TRUE 1
#define GL_ZERO 0
#define GL_ONE 1
#define GL_TRIANGLES 0x0004
// WebGL has no quad primitive, so each quad has to reach it as two triangles: corners 0, 1, 2, 3
// can become 0, 1, 2 and 0, 2, 3.
#define GL_QUADS 0x0007
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_COLOR_BUFFER_BIT 0x00004000
// The low three bits of the eight comparisons combine less (1), equal (2) and greater (4):
// GL_LEQUAL is 0x0203 because 1 | 2 = 3.
#define GL_NEVER 0x0200
#define GL_LESS 0x0201
#define GL_EQUAL 0x0202
#define GL_LEQUAL 0x0203
#define GL_GREATER 0x0204
#define GL_NOTEQUAL 0x0205
#define GL_GEQUAL 0x0206
#define GL_ALWAYS 0x0207
#define GL_SRC_COLOR 0x0300
#define GL_ONE_MINUS_SRC_COLOR 0x0301
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_ALPHA 0x0304
#define GL_ONE_MINUS_DST_ALPHA 0x0305
#define GL_DST_COLOR 0x0306
#define GL_ONE_MINUS_DST_COLOR 0x0307
#define GL_FRONT 0x0404
#define GL_BACK 0x0405
#define GL_FRONT_AND_BACK 0x0408
#define GL_CW 0x0900
#define GL_CCW 0x0901
#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_DEPTH_TEST 0x0B71
#define GL_RENDERER 0x1F01
#define GL_SCISSOR_TEST 0x0C11
#define GL_SAMPLE_BUFFERS 0x80A8
#define GL_VIEWPORT 0x0BA2
#define GL_MODELVIEW_MATRIX 0x0BA6
#define GL_PROJECTION_MATRIX 0x0BA7
#define GL_BLEND 0x0BE2
#define GL_BLEND_DST 0x0BE0
#define GL_BLEND_SRC 0x0BE1
#define GL_FOG 0x0B60
#define GL_COLOR_LOGIC_OP 0x0BF2
#define GL_MODULATE 0x2100
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_TEXTURE_ENV 0x2300
#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_MAX_LIGHTS 0x0D31
#define GL_TEXTURE_2D 0x0DE1
#define GL_UNSIGNED_BYTE 0x1401
#define GL_FLOAT 0x1406
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
// GL transforms a light position by the modelview matrix current at the glLightfv call, so the
// view must be set before it.
#define GL_POSITION 0x1203
#define GL_EMISSION 0x1600
#define GL_SHININESS 0x1601
#define GL_AMBIENT_AND_DIFFUSE 0x1602
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_RGB 0x1907
#define GL_RGBA 0x1908
#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01
#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
// Light names are consecutive, so light i is GL_LIGHT0 + i: 0x4000 + 7 gives GL_LIGHT7.
#define GL_LIGHT0 0x4000
#define GL_LIGHT1 0x4001
#define GL_LIGHT2 0x4002
#define GL_LIGHT3 0x4003
#define GL_LIGHT4 0x4004
#define GL_LIGHT5 0x4005
#define GL_LIGHT6 0x4006
#define GL_LIGHT7 0x4007
#define GL_VERTEX_ARRAY 0x8074
#define GL_NORMAL_ARRAY 0x8075
#define GL_COLOR_ARRAY 0x8076
#define GL_TEXTURE_COORD_ARRAY 0x8078
#define GL_BGRA 0x80E1

// Immediate mode.
void glBegin(GLenum mode);
void glEnd(void);
// Emits a vertex with the current normal, texture coordinate and colour, so those must be set
// before it.
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void glTexCoord2f(GLfloat s, GLfloat t);
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

// Client vertex arrays.
void glEnableClientState(GLenum array);
void glDisableClientState(GLenum array);
// A stride of 0 means tightly packed: three GL_FLOAT components step 12 bytes. The array must stay
// valid until the draws that read it.
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer);
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void glDrawArrays(GLenum mode, GLint first, GLsizei count);

// Matrices.
void glMatrixMode(GLenum mode);
void glLoadIdentity(void);
void glPushMatrix(void);
void glPopMatrix(void);
// Takes 16 column-major floats and multiplies on the right, so the transform given last reaches
// the vertex first.
void glMultMatrixf(const GLfloat* m);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
// The angle is in degrees, not radians.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);

// Lighting and materials.
void glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void glMaterialf(GLenum face, GLenum pname, GLfloat param);
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void glShadeModel(GLenum mode);

// Textures.
void glGenTextures(GLsizei n, GLuint* textures);
void glDeleteTextures(GLsizei n, const GLuint* textures);
void glBindTexture(GLenum target, GLuint texture);
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels);
// GL's default minifying filter needs mipmaps, so a texture with only level 0 must be given
// GL_NEAREST or GL_LINEAR to be complete.
void glTexParameteri(GLenum target, GLenum pname, GLint param);

// State, buffers and queries.
void glEnable(GLenum cap);
void glDisable(GLenum cap);
void glBlendFunc(GLenum sfactor, GLenum dfactor);
void glDepthFunc(GLenum func);
// The mask also governs glClear: with GL_FALSE the depth buffer isn't cleared.
void glDepthMask(GLboolean flag);
void glFrontFace(GLenum mode);
void glClear(GLbitfield mask);
// Draws everything called so far: the page reads the canvas itself (its frames test) after it.
void glFlush(void);
void glClearDepth(GLclampd depth);
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
const GLubyte* glGetString(GLenum name);
// The caller supplies the room: a matrix query writes 16 floats.
void glGetFloatv(GLenum pname, GLfloat* params);
void glGetIntegerv(GLenum pname, GLint* params);
GLboolean glIsEnabled(GLenum cap);
void glGetTexEnviv(GLenum target, GLenum pname, GLint* params);
void glPixelStorei(GLenum pname, GLint param);
void glReadBuffer(GLenum mode);
// Rows come bottom first, each padded to GL_PACK_ALIGNMENT.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels);

#ifdef __cplusplus
}
#endif
