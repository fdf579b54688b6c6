/*
 * Checks the quaternion, matrix and vector helpers against results worked out by hand. Quaternions
 * are compared component by component through expectQuat, and matrices by element or by
 * multiplying back to the identity. The cases share only constants, so they can run in any order.
 * Several pin conventions, such as product order and the sign of a turn in the matrix, that a
 * change could reverse while still giving valid rotations.
 */
#include "scene_record.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scene;

namespace {

const float kHalfRoot = std::sqrt(0.5f);
const float kPi = 3.14159265358979f;

// Signs count: q and -q are the same rotation but do not match here.
void expectQuat(Quaternion q, float x, float y, float z, float w) {
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

TEST(SceneMath, AxisAngleQuarterTurnAboutZ) {
    expectQuat(quatFromAxisAngle({0, 0, 1}, kPi / 2), 0, 0, kHalfRoot, kHalfRoot);
}

TEST(SceneMath, AxisIsNotNormalised) {
    // The axis is scaled by sin(pi / 2) = 1, so its length of 2 passes straight into z.
    expectQuat(quatFromAxisAngle({0, 0, 2}, kPi), 0, 0, 2, std::cos(kPi / 2));
}

TEST(SceneMath, TwoQuarterTurnsMakeAHalfTurn) {
    Quaternion quarter{0, 0, kHalfRoot, kHalfRoot};
    expectQuat(quatMultiply(quarter, quarter), 0, 0, 1, 0);
}

TEST(SceneMath, MultiplyIsHamiltonOrder) {
    // i * j = k, j * i = -k.
    expectQuat(quatMultiply({1, 0, 0, 0}, {0, 1, 0, 0}), 0, 0, 1, 0);
    expectQuat(quatMultiply({0, 1, 0, 0}, {1, 0, 0, 0}), 0, 0, -1, 0);
}

TEST(SceneMath, SlerpOfOppositeSignsIsTheFirst) {
    Quaternion q{0.1f, 0.2f, 0.3f, 0.927362f};
    Quaternion minus{-q.x, -q.y, -q.z, -q.w};
    // The dot product is -1, so without a sign flip the ends would lie half a circle apart with no
    // single path between them.
    for (float s : {0.0f, 0.3f, 0.5f, 1.0f})
        expectQuat(quatSlerp(q, minus, s), q.x, q.y, q.z, q.w);
}

TEST(SceneMath, SlerpEndsAndMiddle) {
    Quaternion q0{0, 0, 0, 1};
    Quaternion q1{0, 0, kHalfRoot, kHalfRoot};
    expectQuat(quatSlerp(q0, q1, 0), 0, 0, 0, 1);
    expectQuat(quatSlerp(q0, q1, 1), 0, 0, kHalfRoot, kHalfRoot);
    // Half of a quarter turn is pi / 4, and a quaternion holds half the angle, hence pi / 8.
    expectQuat(quatSlerp(q0, q1, 0.5f), 0, 0, std::sin(kPi / 8), std::cos(kPi / 8));
    // The flip picks the shorter arc: -q1 ends at q1.
    expectQuat(quatSlerp(q0, {0, 0, -kHalfRoot, -kHalfRoot}, 1), 0, 0, kHalfRoot, kHalfRoot);
}

TEST(SceneMath, MatrixOfIdentityAndQuarterTurn) {
    Matrix4 identity = quatToMatrix({0, 0, 0, 1});
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(identity.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    Matrix4 quarter = quatToMatrix({0, 0, kHalfRoot, kHalfRoot});
    // Read in OpenGL's column order, these signs turn the opposite way to the quaternion.
    EXPECT_NEAR(quarter.m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(quarter.m[4], 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(quarter.m[10], 1.0f, 1e-6f);
}

TEST(SceneMath, InvertRotationDropsTranslationAndInverts) {
    // A rotation about an oblique axis with a translation part.
    Matrix4 m = quatToMatrix(quatFromAxisAngle({0.6f, 0.0f, 0.8f}, 1.1f));
    m.m[12] = 5;
    m.m[13] = -3;
    m.m[14] = 7;
    Matrix4 inverse = invertRotation(m);
    EXPECT_EQ(inverse.m[12], 0.0f);
    EXPECT_EQ(inverse.m[13], 0.0f);
    EXPECT_EQ(inverse.m[14], 0.0f);
    EXPECT_EQ(inverse.m[15], 1.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float sum = 0;
            // Entry (r, c) of m times its inverse, rotation block only.
            for (int k = 0; k < 3; ++k)
                sum += m.m[4 * k + r] * inverse.m[4 * c + k];
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
        }
}

TEST(SceneMath, SingularBlockGivesFiniteResult) {
    Matrix4 zero;
    Matrix4 inverse = invertRotation(zero);
    // Dividing by a zero determinant would give infinities or NaN.
    for (float value : inverse.m)
        EXPECT_TRUE(std::isfinite(value));
}

TEST(SceneMath, CrossAndNormalize) {
    Vector3 c = cross({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(c.z, 1.0f);
    Vector3 v{3, 0, 4};
    normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vector3 zero;
    // A zero length must not be divided by: 0 / 0 is NaN.
    normalize(zero);
    EXPECT_EQ(zero.x, 0.0f);
}

} // namespace
