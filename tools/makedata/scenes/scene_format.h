// Scene directories as the demo reads them: plain records for cameras, emitters and objects,
// and the writers for their text and little-endian track files.
//
// Everything here is built in a Y-up, right-handed world with counter-clockwise outer faces,
// which is easier to think in. The writers turn it half a turn about X (x, -y, -z) on the way
// out: the demo's camera has (0, -1, 0) as up and takes clockwise faces as front, and a proper
// rotation keeps the handedness, so nothing gets mirrored.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace scenegen {

struct V3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline V3 operator*(float s, V3 a) {
    return a * s;
}
inline float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(V3 a) {
    return std::sqrt(dot(a, a));
}
inline V3 normalized(V3 a) {
    float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : V3{0.0f, 1.0f, 0.0f};
}
inline V3 lerp(V3 a, V3 b, float s) {
    return a + (b - a) * s;
}

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

Quat quatAxisAngle(V3 axis, float radians);
Quat quatMul(Quat a, Quat b);
Quat quatConj(Quat q);
V3 quatRotate(Quat q, V3 v);

// A mesh material: its picture (path without ".jpg", relative to the working directory), the
// colour the demo falls back to when the picture cannot be read, and optionally a mask picture
// (same size) whose brightness is the alpha: a masked mesh blends over what is behind it.
struct Material {
    Material() = default;
    Material(std::string picturePath, V3 fallback, std::string maskPath = {})
        : picture(std::move(picturePath)), color(fallback), mask(std::move(maskPath)) {}
    std::string picture;
    V3 color;
    std::string mask; // empty: opaque
};

struct Triangle {
    std::array<int, 3> v{}; // counter-clockwise seen from outside
    std::array<float, 6> uv{};
    int material = 0;
};

struct MeshData {
    std::vector<V3> vertices;
    std::vector<Triangle> triangles;
    std::vector<Material> materials;
};

struct VectorKey {
    float seconds = 0.0f;
    V3 value;
};

struct ScalarKey {
    float seconds = 0.0f;
    float value = 0.0f;
};

// Orientation keys hold the absolute rotation applied to the mesh at that moment; the writer
// turns them into the file's chain of relative keys.
struct OrientationKey {
    float seconds = 0.0f;
    Quat orientation;
};

struct CameraPlan {
    std::string name = "camera"; // each scene has one, under the same name
    std::vector<VectorKey> eye;
    std::vector<VectorKey> target;
    std::vector<ScalarKey> fov;
};

struct EmitterPlan {
    std::string name;
    bool light = false;
    int particles = 0;
    float lifetime = 1.0f;      // seconds
    float particleSpeed = 0.5f; // scene units per second, the largest per-axis drift
    float spriteSize = 1.0f;    // half side in scene units
    std::string picture;        // grey JPEG, its own mask
    bool spin = false;
    std::vector<VectorKey> position; // a direction towards the light for lights
    std::vector<VectorKey> color;
};

struct ObjectPlan {
    std::string name;
    bool smooth = true;
    MeshData mesh; // around the pivot, in the orientation of the first key
    std::vector<VectorKey> position;
    std::vector<OrientationKey> rotation;
};

struct TexturePlan {
    std::string file; // name inside the scene directory, with ".jpg"
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels; // top row first
};

struct ScenePlan {
    std::string directory; // under the data directory, with ".3ds"
    float timeScale = 30.0f;
    std::vector<CameraPlan> cameras;
    std::vector<EmitterPlan> emitters;
    std::vector<ObjectPlan> objects;
    std::vector<TexturePlan> textures;
    // What a builder found wrong with the plan (an object not where its segment expects it).
    std::vector<std::string> problems;
};

// What the demo will read for an element of the scene: "data/<directory>/<file>".
std::string scenePath(const ScenePlan& scene, const std::string& file);

// Writes the directory under dataDir; names inside the files always start with "data/", since
// the demo reads them relative to its working directory.
bool writeScene(const ScenePlan& scene, const std::string& dataDir);

// Counts for the closing summary.
struct SceneStats {
    int objects = 0;
    int triangles = 0;
    int emitters = 0;
    int lights = 0;
};
SceneStats sceneStats(const ScenePlan& scene);

// Keys sampled every `step` seconds from 0 to `duration` inclusive.
std::vector<VectorKey> sampleVector(float duration, float step, const std::function<V3(float)>& at);
std::vector<ScalarKey> sampleScalar(float duration, float step,
                                    const std::function<float(float)>& at);
std::vector<OrientationKey> sampleOrientation(float duration, float step,
                                              const std::function<Quat(float)>& at);
inline std::vector<VectorKey> still(V3 value) {
    return {{0.0f, value}};
}

} // namespace scenegen
