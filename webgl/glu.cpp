// gluPerspective and gluLookAt: the matrices GLU multiplies onto the current one.
#include <GL/glu.h>

#include <cmath>

extern "C" {

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // Half the vertical angle, from degrees to radians: a fovy of 90 gives 45 degrees and a
    // cotangent of 1.
    double radians = fovy / 2 * 3.14159265358979323846 / 180;
    double depth = zFar - zNear;
    double sine = std::sin(radians);
    // Each of these would divide by zero below, so the current matrix stays as it was.
    if (depth == 0 || sine == 0 || aspect == 0)
        return;
    double cotangent = std::cos(radians) / sine;
    // Column by column, as GL reads it. With zNear 1 and zFar 3 the depth terms are -2 and -3: z =
    // -1 lands on -1 and z = -3 on 1 after the divide by w = -z.
    const GLfloat m[16] = {float(cotangent / aspect), 0, 0, 0, 0, float(cotangent), 0, 0, 0, 0,
                           float(-(zFar + zNear) / depth), -1, 0, 0,
                           float(-2 * zNear * zFar / depth), 0};
    glMultMatrixf(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    auto normalize = [](float v[3]) {
        float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length != 0) {
            v[0] /= length;
            v[1] /= length;
            v[2] /= length;
        }
    };
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    float forward[3] = {float(centerX - eyeX), float(centerY - eyeY), float(centerZ - eyeZ)};
    float up[3] = {float(upX), float(upY), float(upZ)};
    normalize(forward);
    float side[3];
    cross(forward, up, side);
    // up need not be perpendicular to forward, so the cross product can be shorter than 1 and
    // would squash the view.
    normalize(side);
    cross(side, forward, up);
    const GLfloat m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                           side[2], up[2], -forward[2], 0, 0,       0,     0,           1};
    glMultMatrixf(m);
    // Multiplied last, so it reaches vertices first: the eye moves to the origin before the
    // rotation.
    glTranslatef(float(-eyeX), float(-eyeY), float(-eyeZ));
}

} // extern "C"
