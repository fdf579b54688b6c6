/*
 * Builds small keyframe tracks as file bytes, parses them and checks what evaluateTrack returns at
 * chosen times. The helpers turn literal keys into bytes and then into a track, so even the
 * evaluation tests depend on parseTrack. Evaluating changes the track: it moves cursor and, for
 * rotations, folds passed keys into a running orientation. A test that reuses one track therefore
 * depends on the order of its times: a vector track can go back in time, while a rotation track
 * keeps the progress it has made.
 */
#include "scene_fixture.h"
#include "scene_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace scene;

namespace {

const float kPi = 3.14159265358979f;

// Each inner list is one key: its time, then x, y and z. scalarTrack takes a time and a single
// value instead, so the length of the inner lists has to suit the track type.
VectorTrack vectorTrack(const std::vector<std::vector<float>>& keys) {
    VectorTrack track;
    auto bytes = trackBytes(keys);
    parseTrack(track, bytes.data(), bytes.size());
    return track;
}

ScalarTrack scalarTrack(const std::vector<std::vector<float>>& keys) {
    ScalarTrack track;
    auto bytes = trackBytes(keys);
    parseTrack(track, bytes.data(), bytes.size());
    return track;
}

// A rotation key is a time, an axis and an angle in radians, and each angle is a turn relative to
// the keys before it.
RotationTrack rotationTrack(const std::vector<RotationFileKey>& keys) {
    RotationTrack track;
    auto bytes = rotationTrackBytes(keys);
    parseTrack(track, bytes.data(), bytes.size());
    return track;
}

const std::vector<std::vector<float>> kLine = {
    {0, 0, 0, 0}, {10, 10, 0, 0}, {20, 20, 0, 0}, {30, 30, 0, 0}};

// The value at 5 fits a Catmull-Rom cubic that repeats the end key as its own missing neighbour.
// The tangents are then (10 - 0) / 2 = 5 and (20 - 0) / 2 = 10, and halfway gives 5 + 0.125 * (5 -
// 10) = 4.375. At 15 both tangents are 10, so they cancel and leave 15. Past the last key the
// value stays at 30.
TEST(VectorTrackEval, WorkedValues) {
    struct Case {
        float t;
        float x;
    } cases[] = {{15, 15}, {10, 10}, {5, 4.375f}, {0, 0}, {30, 30}, {40, 30}};
    for (const Case& c : cases) {
        // A new track for each case keeps the result independent of where an earlier time left the
        // cursor.
        VectorTrack track = vectorTrack(kLine);
        Vector3 v = evaluateTrack(track, c.t);
        EXPECT_FLOAT_EQ(v.x, c.x) << "t=" << c.t;
        EXPECT_EQ(v.y, 0.0f);
    }
}

TEST(VectorTrackEval, KeyTimeGivesExactlyTheKey) {
    VectorTrack track = vectorTrack({{0, 1.1f, 2, 3}, {7, -4.3f, 0.7f, 9}, {13, 5, 5, 5}});
    // The end of a cubic lands on the key up to float rounding.
    Vector3 v = evaluateTrack(track, 7);
    EXPECT_FLOAT_EQ(v.x, -4.3f);
    EXPECT_FLOAT_EQ(v.y, 0.7f);
    EXPECT_FLOAT_EQ(v.z, 9.0f);
}

TEST(VectorTrackEval, AfterTheLastKeyTheCursorStays) {
    VectorTrack track = vectorTrack(kLine);
    evaluateTrack(track, 15);
    // The cursor has to be at 1 beforehand, or finding it there after time 40 would not show that
    // it stayed.
    ASSERT_EQ(track.cursor, 1);
    evaluateTrack(track, 40);
    EXPECT_EQ(track.cursor, 1);
}

TEST(VectorTrackEval, CursorWalksBack) {
    VectorTrack walked = vectorTrack({{0, 0, 0, 0}, {10, 3, 1, 0}, {20, -2, 8, 1}, {30, 6, 6, 6}});
    // The copy is taken before any evaluation, so its cursor has not been moved by the walk to 25.
    VectorTrack fresh = walked;
    evaluateTrack(walked, 25);
    EXPECT_EQ(walked.cursor, 2);
    Vector3 a = evaluateTrack(walked, 5);
    Vector3 b = evaluateTrack(fresh, 5);
    EXPECT_EQ(walked.cursor, 0);
    // Exact equality is intended: once the cursor is back on the same span, the same arithmetic
    // runs, and the result must not depend on the path taken there.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

TEST(ScalarTrackEval, TwoKeysEaseInAndOut) {
    struct Case {
        float t;
        float value;
    } cases[] = {{2.5f, 2.03125f}, {5, 5}, {7.5f, 7.96875f}, {10, 10}};
    for (const Case& c : cases) {
        ScalarTrack track = scalarTrack({{0, 0}, {10, 10}});
        EXPECT_FLOAT_EQ(evaluateTrack(track, c.t), c.value) << "t=" << c.t;
    }
}

TEST(TrackEval, OneKeyAndNoKeys) {
    VectorTrack one = vectorTrack({{5, 1, 2, 3}});
    ScalarTrack scalar = scalarTrack({{5, 60}});
    // The only key is key 0, whose turn is not applied, so the identity is expected despite its
    // angle of 1 radian.
    RotationTrack rotation = rotationTrack({{5, 0, 0, 1, 1.0f}});
    VectorTrack none;
    ScalarTrack noScalar;
    RotationTrack noRotation;
    for (float t : {-100.0f, 0.0f, 5.0f, 1e6f}) {
        EXPECT_EQ(evaluateTrack(one, t).y, 2.0f);
        EXPECT_EQ(evaluateTrack(scalar, t), 60.0f);
        Quaternion q = evaluateTrack(rotation, t);
        EXPECT_EQ(q.w, 1.0f);
        EXPECT_EQ(q.z, 0.0f);
        EXPECT_EQ(evaluateTrack(none, t).x, 0.0f);
        EXPECT_EQ(evaluateTrack(noScalar, t), 0.0f);
        EXPECT_EQ(evaluateTrack(noRotation, t).w, 1.0f);
    }
}

// Two keys at time 10 make a span of length zero, where dividing by the length would give NaN or
// infinity. The tests ask only for finite results, not for which of the two keys wins.
TEST(TrackEval, KeysWithOneTimeStayFinite) {
    VectorTrack track = vectorTrack({{0, 0, 0, 0}, {10, 1, 1, 1}, {10, 2, 2, 2}, {20, 3, 3, 3}});
    ScalarTrack scalar = scalarTrack({{10, 1}, {10, 2}});
    RotationTrack rotation = rotationTrack({{0, 0, 0, 1, 0}, {10, 0, 0, 1, 1}, {10, 0, 0, 1, 1}});
    for (float t : {0.0f, 5.0f, 10.0f, 15.0f}) {
        Vector3 v = evaluateTrack(track, t);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << t;
        EXPECT_TRUE(std::isfinite(evaluateTrack(scalar, t))) << t;
        Quaternion q = evaluateTrack(rotation, t);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w)) << t;
    }
}

// Key 0 (whatever it holds) is never applied; keys 1 and 2 turn a quarter each about z.
const std::vector<RotationFileKey> kQuarterTurns = {
    {0, 1, 0, 0, 2.0f}, {10, 0, 0, 1, kPi / 2}, {20, 0, 0, 1, kPi / 2}};

// A turn by angle a about z has z = sin(a / 2) and w = cos(a / 2), so twice the arctangent is the
// angle, and dividing by 2 pi gives turns. A quarter turn gives 2 * (pi / 4) / (2 * pi) = 0.25.
float turnAboutZ(Quaternion q) {
    return 2.0f * std::atan2(q.z, q.w) / (2.0f * kPi);
}

TEST(RotationTrackEval, QuarterTurns) {
    struct Case {
        float t;
        float turns;
    } cases[] = {{0, 0}, {10, 0.25f}, {15, 0.375f}, {20, 0.5f}, {25, 0.5f}};
    // One track serves the whole table, so the times must stay in ascending order.
    RotationTrack track = rotationTrack(kQuarterTurns);
    for (const Case& c : cases) {
        Quaternion q = evaluateTrack(track, c.t);
        EXPECT_NEAR(turnAboutZ(q), c.turns, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(q.x, 0.0f, 1e-6f) << "key 0 leaked in at t=" << c.t;
    }
}

TEST(RotationTrackEval, JumpFoldsEveryKeyOnce) {
    RotationTrack jumped = rotationTrack(kQuarterTurns);
    evaluateTrack(jumped, 0);
    Quaternion q = evaluateTrack(jumped, 25);
    EXPECT_NEAR(turnAboutZ(q), 0.5f, 1e-5f);
    // Both turning keys lie before 25, so the single jump from 0 must fold in two of them.
    EXPECT_EQ(jumped.appliedKeys, 2);
    // Further evaluations fold nothing more.
    q = evaluateTrack(jumped, 30);
    EXPECT_NEAR(turnAboutZ(q), 0.5f, 1e-5f);
}

// At 15 key 1 is folded in and key 2 is only half applied. Going back to 5 does not undo the fold,
// so seeking backwards needs a fresh track.
TEST(RotationTrackEval, CursorOnlyMovesForward) {
    RotationTrack track = rotationTrack(kQuarterTurns);
    evaluateTrack(track, 15);
    ASSERT_EQ(track.cursor, 1);
    ASSERT_EQ(track.appliedKeys, 1);
    evaluateTrack(track, 5);
    EXPECT_EQ(track.cursor, 1);
    EXPECT_EQ(track.appliedKeys, 1);
}

TEST(TrackFiles, CountsAreCheckedAgainstTheFile) {
    std::vector<uint8_t> twoKeys = trackBytes({{0, 1, 2, 3}, {10, 4, 5, 6}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t keys;
    };
    // Loading is all or nothing: a file one byte short gives no keys, not the one complete key.
    // Spare bytes at the end are ignored. The huge count is 2147483647 in little-endian order, and
    // must be refused by comparing it with the file's size.
    std::vector<Case> cases = {
        {"whole", twoKeys, 2},
        {"extra bytes after the keys",
         [&] {
             auto b = twoKeys;
             b.push_back(9);
             return b;
         }(),
         2},
        {"one byte short", std::vector<uint8_t>(twoKeys.begin(), twoKeys.end() - 1), 0},
        {"count only", trackBytes({}), 0},
        {"no count", {1, 0}, 0},
        {"empty", {}, 0},
        {"negative count", {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}, 0},
        {"huge count", {0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        VectorTrack track;
        parseTrack(track, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(trackKeyCount(track), c.keys) << c.what;
        EXPECT_EQ(track.keys.size(), static_cast<size_t>(c.keys)) << c.what;
    }
}

TEST(TrackFiles, ReadFromDiskWithTrackSuffix) {
    TempDir dir;
    writeFile(dir / "cam.fov.track", trackBytes({{0, 45}, {10, 60}}));
    // 4294967295 does not fit a signed 32-bit integer, so a signed read would give -1. As a float
    // it rounds to 4294967296, the value expected below.
    writeFile(dir / "obj.rotation.track", rotationTrackBytes({{4294967295u, 0, 0, 1, 0}}));
    ScalarTrack fov;
    // The path is given without its ending; loadTrack adds ".track" itself.
    loadTrack(fov, dir / "cam.fov");
    EXPECT_EQ(trackKeyCount(fov), 2);
    EXPECT_EQ(fov.keys[1].value, 60.0f);
    RotationTrack rotation;
    loadTrack(rotation, dir / "obj.rotation");
    ASSERT_EQ(trackKeyCount(rotation), 1);
    EXPECT_EQ(rotation.keys[0].time, 4294967296.0f);
    RotationTrack missing;
    loadTrack(missing, dir / "nothing");
    EXPECT_EQ(trackKeyCount(missing), 0);
    // A missing file leaves the identity orientation in place.
    EXPECT_EQ(missing.accumulated.w, 1.0f);
}

} // namespace
