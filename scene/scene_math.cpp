/*
 * Supplies the vector, quaternion and matrix arithmetic of the scene engine. The functions share
 * no state and return their results by value, except normalize, which works in place. The
 * quaternion functions expect unit quaternions and never renormalise, so a caller's length error
 * carries through into the matrix.
 */
#include "scene_math.h"

#include <cmath>

namespace scene {

Vector3 cross(Vector3 u, Vector3 v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

void normalize(Vector3& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector (degenerate triangle) stays zero instead of turning into NaN.
    if (!(length > 0.0f))
        return;
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

// Cubic running from p1 at s = 0 to p2 at s = 1, with slopes m1 and m2 there. The slopes are per
// whole segment, not per time unit. From 0 to 1 with zero slopes, s = 0.25 gives 0.15625.
float hermite(float p1, float m1, float p2, float m2, float s) {
    float h = p2 - p1 - m1;
    float d = m2 - m1;
    return p1 + m1 * s + (3.0f * h - d) * s * s + (d - 2.0f * h) * s * s * s;
}

// The angle is in radians and the axis must have unit length, or the result is not a unit
// quaternion.
Quaternion quatFromAxisAngle(Vector3 axis, float angle) {
    float s = std::sin(angle / 2.0f);
    return {s * axis.x, s * axis.y, s * axis.z, std::cos(angle / 2.0f)};
}

// Order matters: under the usual convention the product turns by b first, then by a.
Quaternion quatMultiply(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion quatSlerp(Quaternion q0, Quaternion q1, float s) {
    float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // q and -q are the same rotation; flipping one takes the shorter way round. A dot product of
    // -0.5 becomes 0.5, so omega is 60 degrees instead of 120.
    if (c < 0.0f) {
        q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
        c = -c;
    }
    float k0 = 1.0f - s;
    float k1 = s;
    // Nearly equal rotations keep the plain linear weights, since sinOmega would approach zero.
    // This also keeps a dot product rounded above 1 away from acos, which would return NaN.
    if (1.0f - c > 0.001f) {
        float omega = std::acos(c);
        float sinOmega = std::sin(omega);
        k0 = std::sin(k0 * omega) / sinOmega;
        k1 = std::sin(s * omega) / sinOmega;
    }
    return {k0 * q0.x + k1 * q1.x, k0 * q0.y + k1 * q1.y, k0 * q0.z + k1 * q1.z,
            k0 * q0.w + k1 * q1.w};
}

Matrix4 quatToMatrix(Quaternion q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4 r;
    r.m = {1 - 2 * (y * y + z * z),
           2 * (x * y - z * w),
           2 * (x * z + y * w),
           0,
           2 * (x * y + z * w),
           1 - 2 * (x * x + z * z),
           2 * (y * z - x * w),
           0,
           2 * (x * z - y * w),
           2 * (y * z + x * w),
           1 - 2 * (x * x + y * y),
           0,
           0,
           0,
           0,
           1};
    return r;
}

// Divides the transposed cofactors by the determinant, so scaled or sheared blocks invert
// correctly too, not only pure rotations. A uniform scale of 2 gives 0.5 on the diagonal.
Matrix4 invertRotation(const Matrix4& in) {
    // a(r, c) reads row r, column c of the 3x3 block.
    auto a = [&](int r, int c) { return in.m[4 * c + r]; };
    float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    // A singular block gives the identity rather than infinities.
    if (det == 0.0f || !std::isfinite(det)) {
        Matrix4 identity;
        identity.m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        return identity;
    }
    float inv[3][3];
    inv[0][0] = c00;
    inv[1][0] = c01;
    inv[2][0] = c02;
    inv[0][1] = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
    inv[1][1] = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
    inv[2][1] = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
    inv[0][2] = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    inv[1][2] = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
    inv[2][2] = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    Matrix4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[4 * col + row] = inv[row][col] / det;
    r.m[15] = 1.0f;
    return r;
}

} // namespace scene
