// Vectors, quaternions and 4x4 matrices of the scene engine, all single precision.
#pragma once

#include <array>

namespace scene {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Vector part first; the identity is (0, 0, 0, 1).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// OpenGL's order: element 4c + r is row r of column c.
struct Matrix4 {
    std::array<float, 16> m{};
};

inline Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 cross(Vector3 u, Vector3 v);
void normalize(Vector3& v);
float hermite(float p1, float m1, float p2, float m2, float s);
Quaternion quatFromAxisAngle(Vector3 axis, float angle);
Quaternion quatMultiply(Quaternion a, Quaternion b);
Quaternion quatSlerp(Quaternion q0, Quaternion q1, float s);
// The transpose of the usual rotation matrix of q, as the renderer hands it to OpenGL.
Matrix4 quatToMatrix(Quaternion q);
// Inverse of the upper-left 3x3 block, without translation.
Matrix4 invertRotation(const Matrix4& m);

} // namespace scene
