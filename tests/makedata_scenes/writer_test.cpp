// The scene writer's conventions, read back with the demo's own loaders: a mesh turned and moved
// by its tracks lands where the generator meant it to, and its outside is the drawn front.
#include "scene_format.h"
#include "scene_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

using namespace scene;

namespace fs = std::filesystem;
namespace sg = scenegen;

namespace {

constexpr float timeScale = 40.0f;

// The generator builds Y-up; the demo's world is that turned half a turn about X.
Vector3 inDemo(sg::V3 v) {
    return {v.x, -v.y, -v.z};
}

struct Turn {
    const char* name;
    sg::V3 axis;
    float rate; // radians per second
    sg::V3 secondAxis;
    float secondRate;
};

void PrintTo(const Turn& turn, std::ostream* os) {
    *os << turn.name;
}

sg::Quat turnAt(const Turn& turn, float seconds) {
    sg::Quat first = sg::quatAxisAngle(turn.axis, turn.rate * seconds);
    if (turn.secondRate == 0.0f)
        return first;
    return sg::quatMul(first, sg::quatAxisAngle(turn.secondAxis, turn.secondRate * seconds));
}

sg::V3 pathAt(float seconds) {
    return {1.5f * seconds, 2.0f, -0.5f * seconds};
}

const sg::V3 corners[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

struct Written {
    Mesh mesh;
    VectorTrack position;
    RotationTrack rotation;
};

// Writes a one-triangle object that follows pathAt and turns by `turn`, and loads it back the
// way the scene loader does (scale, then re-centre on the first position key).
void writeAndLoad(const Turn& turn, Written& out) {
    fs::path root = fs::temp_directory_path() / ("scene_writer_" + std::to_string(getpid()));
    fs::remove_all(root);
    sg::ScenePlan plan;
    plan.directory = "probe.3ds";
    plan.timeScale = timeScale;
    sg::ObjectPlan object;
    object.name = "probe";
    object.smooth = false;
    object.mesh.vertices.assign(std::begin(corners), std::end(corners));
    object.mesh.triangles.push_back({{0, 1, 2}, {0, 0, 1, 0, 0, 1}, 0});
    object.mesh.materials.push_back({"data/probe.3ds/none", {0.5f, 0.5f, 0.5f}});
    object.position = sg::sampleVector(5.0f, 0.1f, pathAt);
    object.rotation = sg::sampleOrientation(5.0f, 0.1f, [&](float t) { return turnAt(turn, t); });
    plan.objects.push_back(object);
    ASSERT_TRUE(sg::writeScene(plan, (root / "data").string()));

    std::string prefix = (root / "data/probe.3ds/probe").string();
    loadMesh(out.mesh, prefix + ".definition", 0.01f, 0);
    loadTrack(out.position, prefix + ".position");
    loadTrack(out.rotation, prefix + ".rotation");
    fs::remove_all(root);
    ASSERT_EQ(meshTriangleCount(out.mesh), 1);
    ASSERT_GT(trackKeyCount(out.position), 1);
    Vector3 pivot{out.position.keys[0].x, out.position.keys[0].y, out.position.keys[0].z};
    for (Vector3& p : out.mesh.positions)
        p = p - pivot;
}

Vector3 apply(const Matrix4& matrix, Vector3 v) {
    const auto& m = matrix.m; // column-major, as handed to OpenGL
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

class WrittenObject : public testing::TestWithParam<Turn> {};

TEST_P(WrittenObject, IsDrawnWhereTheGeneratorPlacedIt) {
    Written w;
    writeAndLoad(GetParam(), w);
    if (HasFatalFailure())
        return;
    // Forward in time, as the show evaluates rotation tracks; on and between keys (past the first
    // interval, where every spline eases in).
    for (float seconds : {0.0f, 0.5f, 1.23f, 2.0f, 2.05f, 3.71f, 4.9f}) {
        float t = seconds * timeScale;
        Vector3 at = evaluateTrack(w.position, t);
        Matrix4 turn = quatToMatrix(evaluateTrack(w.rotation, t));
        // The file lists corners a, c, b: clockwise, the demo's front.
        const int written[] = {0, 2, 1};
        for (int c = 0; c < 3; ++c) {
            Vector3 drawn = at + apply(turn, w.mesh.positions[c]);
            sg::V3 meant =
                pathAt(seconds) + sg::quatRotate(turnAt(GetParam(), seconds), corners[written[c]]);
            Vector3 expected = inDemo(meant);
            EXPECT_NEAR(drawn.x, expected.x, 5e-3f) << "corner " << c << " at " << seconds << " s";
            EXPECT_NEAR(drawn.y, expected.y, 5e-3f) << "corner " << c << " at " << seconds << " s";
            EXPECT_NEAR(drawn.z, expected.z, 5e-3f) << "corner " << c << " at " << seconds << " s";
        }
    }
}

// Counter-clockwise from outside in the generator is clockwise from outside in the demo, whose
// front faces are the clockwise ones: the face normal points out of the shape.
TEST_P(WrittenObject, FacesOutwards) {
    Written w;
    writeAndLoad(GetParam(), w);
    if (HasFatalFailure())
        return;
    Vector3 outside =
        inDemo({1.0f / std::sqrt(3.0f), 1.0f / std::sqrt(3.0f), 1.0f / std::sqrt(3.0f)});
    const Vector3& n = w.mesh.faceNormals[0];
    EXPECT_NEAR(n.x * outside.x + n.y * outside.y + n.z * outside.z, 1.0f, 1e-4f);
}

const Turn turns[] = {
    {"AboutY", {0, 1, 0}, 1.3f, {}, 0.0f},
    {"AboutX", {1, 0, 0}, -0.9f, {}, 0.0f},
    {"Tilted", {0.3f, 1.0f, 0.2f}, 2.0f, {}, 0.0f},
    {"Tumbling", {0, 1, 0}, 0.7f, {1, 0, 0.3f}, 0.5f},
};

INSTANTIATE_TEST_SUITE_P(Turns, WrittenObject, testing::ValuesIn(turns),
                         [](const testing::TestParamInfo<Turn>& turn) {
                             return std::string(turn.param.name);
                         });

} // namespace
