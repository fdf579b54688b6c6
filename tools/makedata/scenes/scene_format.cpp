/*
 * Writes a planned scene to disk as the files the demo reads: text definitions, meshes and
 * sprites, binary key tracks, and JPEG textures. writeScene drives it: it refuses a plan that
 * lists problems, empties the scene's folder, then runs the writers in turn until one fails. On
 * the way out, positions and vertices are turned into the demo's axes, key times are multiplied by
 * the scene's time scale, and absolute orientations become relative turns. The samplers turn a
 * function of time into key lists of the kind the track writers take.
 */
#include "scene_format.h"

#include "jpeg_write.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace scenegen {

namespace {

// Scene units per mesh file unit: writeMesh divides by it, so a length of 1.0 is written as
// 100.00. Position tracks are not scaled.
constexpr float geometryScale = 0.01f;

// Half a turn about X: the world the demo draws in.
V3 toDemo(V3 v) {
    // Flipping two axes is a rotation, not a mirror, so triangle winding survives; applying it
    // twice gives the input back.
    return {v.x, -v.y, -v.z};
}

struct FileCloser {
    // unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openFile(const std::filesystem::path& path, const char* mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f)
        std::fprintf(stderr, "makedata: cannot write %s\n", path.c_str());
    return f;
}

void putFloat(FILE* f, float v) {
    std::fwrite(&v, 4, 1, f);
} // the demo's machines are LE
void putInt(FILE* f, int32_t v) {
    std::fwrite(&v, 4, 1, f);
}

std::string demoName(const ScenePlan& scene, const std::string& element) {
    return scenePath(scene, element);
}

// Layout is a key count, then 16 bytes per key: time, x, y, z. Colours pass isPosition as false,
// since the axis turn would negate their second and third channels.
bool writeVectorTrack(const std::filesystem::path& path, const std::vector<VectorKey>& keys,
                      float timeScale, bool isPosition) {
    File f = openFile(path, "wb");
    if (!f)
        return false;
    putInt(f.get(), static_cast<int32_t>(keys.size()));
    for (const VectorKey& k : keys) {
        V3 v = isPosition ? toDemo(k.value) : k.value;
        putFloat(f.get(), k.seconds * timeScale);
        putFloat(f.get(), v.x);
        putFloat(f.get(), v.y);
        putFloat(f.get(), v.z);
    }
    return std::ferror(f.get()) == 0;
}

bool writeScalarTrack(const std::filesystem::path& path, const std::vector<ScalarKey>& keys,
                      float timeScale) {
    File f = openFile(path, "wb");
    if (!f)
        return false;
    putInt(f.get(), static_cast<int32_t>(keys.size()));
    for (const ScalarKey& k : keys) {
        putFloat(f.get(), k.seconds * timeScale);
        putFloat(f.get(), k.value);
    }
    return std::ferror(f.get()) == 0;
}

// The demo folds relative keys, latest on the left, and hands OpenGL the transpose of the
// folded rotation; so the folded value must be the inverse of the wanted turn, seen in the
// demo's world.
Quat foldedFor(Quat turn) {
    // Half a turn about X, the quaternion form of toDemo. Wrapping the conjugate in it takes (x,
    // y, z, w) to (-x, y, z, w).
    const Quat half{1.0f, 0.0f, 0.0f, 0.0f};
    return quatMul(quatMul(half, quatConj(turn)), quatConj(half));
}

bool writeRotationTrack(const std::filesystem::path& path, const std::vector<OrientationKey>& keys,
                        float timeScale) {
    File f = openFile(path, "wb");
    if (!f)
        return false;
    putInt(f.get(), static_cast<int32_t>(keys.size()));
    // Turns are measured from the first key, so that key comes out as no turn and the starting
    // orientation itself is not in the track.
    Quat start = keys.empty() ? Quat{} : keys.front().orientation;
    Quat previous{};
    for (const OrientationKey& k : keys) {
        Quat folded = foldedFor(quatMul(k.orientation, quatConj(start)));
        // Chosen so that step * previous == folded, which makes the steps multiply back to the
        // folded value. This needs unit quaternions, because the conjugate stands in for the
        // inverse.
        Quat step = quatMul(folded, quatConj(previous));
        previous = folded;
        // q and -q are the same rotation; taking w >= 0 picks the shorter way. With w = -0.5 the
        // angle would be 240 degrees, after the flip it is 120 about the opposite axis. Keys must
        // therefore lie less than half a turn apart to keep their direction.
        if (step.w < 0.0f)
            step = {-step.x, -step.y, -step.z, -step.w};
        // Rounding can push w just above 1, where acos returns NaN.
        float angle = 2.0f * std::acos(std::min(1.0f, step.w));
        float s = std::sin(angle * 0.5f);
        // A turn near zero has no usable axis and would divide by almost nothing, so it gets a
        // fixed axis and angle 0.
        V3 axis = s > 1e-6f ? V3{step.x / s, step.y / s, step.z / s} : V3{0.0f, 0.0f, 1.0f};
        if (s <= 1e-6f)
            angle = 0.0f;
        // Unlike the other tracks, time here is a whole number: 1.25 s at a time scale of 30 gives
        // 37.5, stored as 38.
        uint32_t frame = static_cast<uint32_t>(std::lround(k.seconds * timeScale));
        std::fwrite(&frame, 4, 1, f.get());
        putFloat(f.get(), axis.x);
        putFloat(f.get(), axis.y);
        putFloat(f.get(), axis.z);
        putFloat(f.get(), angle);
    }
    return std::ferror(f.get()) == 0;
}

// Vertices are stored relative to the object's first position key, so that key is added back
// before the turn and scaling: y = 1.5 with a pivot y of 0.5 is written as -200.00. The UV pairs
// are reordered together with the corners they belong to.
bool writeMesh(const std::filesystem::path& path, const ObjectPlan& object) {
    File f = openFile(path, "w");
    if (!f)
        return false;
    const MeshData& m = object.mesh;
    V3 pivot = object.position.empty() ? V3{} : object.position.front().value;
    std::fprintf(f.get(), "mesh %s\n", object.name.c_str());
    std::fprintf(f.get(), "%zu %zu %zu\n", m.vertices.size(), m.triangles.size(),
                 m.materials.size());
    // An empty mask becomes the word NULL, so the line keeps its five fields.
    for (const Material& mat : m.materials)
        std::fprintf(f.get(), "%s %s %.3f %.3f %.3f\n", mat.picture.c_str(),
                     mat.mask.empty() ? "NULL" : mat.mask.c_str(), mat.color.x, mat.color.y,
                     mat.color.z);
    for (V3 v : m.vertices) {
        V3 p = toDemo(v + pivot) * (1.0f / geometryScale);
        std::fprintf(f.get(), "%.2f %.2f %.2f\n", p.x, p.y, p.z);
    }
    // Corners go out as a, c, b: clockwise from outside, the demo's front.
    for (const Triangle& t : m.triangles)
        std::fprintf(f.get(), "%d %d %d %.4f %.4f %.4f %.4f %.4f %.4f %d\n", t.v[0], t.v[2], t.v[1],
                     t.uv[0], t.uv[1], t.uv[4], t.uv[5], t.uv[2], t.uv[3], t.material);
    return std::ferror(f.get()) == 0;
}

// Emitter scale sets both the sprite size and the particle drift; pick it from the drift.
float emitterScale(const EmitterPlan& e, float timeScale) {
    // Without drift the scale is free, and 1 also keeps writeSprite from dividing by zero.
    if (e.particles <= 0 || e.particleSpeed <= 0.0f)
        return 1.0f;
    // Speed per second becomes file units per time unit: 0.6 at a time scale of 30 gives 0.02,
    // then 2.0.
    return e.particleSpeed / timeScale / geometryScale;
}

bool writeSprite(const std::filesystem::path& path, const ScenePlan& scene, const EmitterPlan& e) {
    File f = openFile(path, "w");
    if (!f)
        return false;
    // Divides out the scale that writeDefinition stores for the same emitter, so drift does not
    // alter sprite size. With scale 2.0, sizeScale is 0.02 and a size of 0.5 is written as 25.
    float sizeScale = emitterScale(e, scene.timeScale) * geometryScale;
    std::fprintf(f.get(), "sprite %s\n%s %.4f %d\n", e.name.c_str(),
                 scenePath(scene, e.picture).c_str(), e.spriteSize / sizeScale, e.spin ? 1 : 0);
    return std::ferror(f.get()) == 0;
}

bool writeJpeg(const std::filesystem::path& path, const TexturePlan& t) {
    return tools::jpegWrite(path.string(), t.width, t.height, t.pixels.data(), t.channels == 1, 92);
}

// Counts come first, then cameras, emitters and objects in that order. Names carry no suffix;
// writeScene adds the suffixes when it names the matching files.
bool writeDefinition(const std::filesystem::path& path, const ScenePlan& scene) {
    File f = openFile(path, "w");
    if (!f)
        return false;
    std::fprintf(f.get(), "scene %s\n", scene.directory.c_str());
    std::fprintf(f.get(), "%zu %zu %zu\n", scene.cameras.size(), scene.emitters.size(),
                 scene.objects.size());
    for (const CameraPlan& c : scene.cameras)
        std::fprintf(f.get(), "%s\n", demoName(scene, c.name).c_str());
    for (const EmitterPlan& e : scene.emitters)
        std::fprintf(f.get(), "%s %.4f %d %d %.3f\n", demoName(scene, e.name).c_str(),
                     emitterScale(e, scene.timeScale), e.light ? 1 : 0, e.particles, e.lifetime);
    for (const ObjectPlan& o : scene.objects)
        std::fprintf(f.get(), "%s %d\n", demoName(scene, o.name).c_str(), o.smooth ? 1 : 0);
    return std::ferror(f.get()) == 0;
}

} // namespace

// The axis may have any nonzero length. A quarter turn about X gives about (0.707, 0, 0, 0.707).
Quat quatAxisAngle(V3 axis, float radians) {
    V3 a = normalized(axis);
    float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

// Hamilton product; order matters. Used with quatRotate, a * b turns by b first, then by a.
Quat quatMul(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Equals the inverse only for unit quaternions.
Quat quatConj(Quat q) {
    return {-q.x, -q.y, -q.z, q.w};
}

V3 quatRotate(Quat q, V3 v) {
    Quat p = quatMul(quatMul(q, {v.x, v.y, v.z, 0.0f}), quatConj(q));
    return {p.x, p.y, p.z};
}

// The prefix is fixed and independent of writeScene's dataDir: this is the path written inside the
// files, not where they are put.
std::string scenePath(const ScenePlan& scene, const std::string& file) {
    return "data/" + scene.directory + "/" + file;
}

bool writeScene(const ScenePlan& scene, const std::string& dataDir) {
    namespace fs = std::filesystem;
    // All problems are printed before giving up, and the old output is still untouched at that
    // point.
    for (const std::string& problem : scene.problems)
        std::fprintf(stderr, "makedata: %s: %s\n", scene.directory.c_str(), problem.c_str());
    if (!scene.problems.empty())
        return false;
    fs::path dir = fs::path(dataDir) / scene.directory;
    std::error_code error;
    // Deletes the whole folder so files of removed objects don't linger; scene.directory must name
    // a folder that holds nothing else.
    fs::remove_all(dir, error);
    fs::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "makedata: cannot create %s\n", dir.c_str());
        return false;
    }
    float ts = scene.timeScale;
    // Once ok is false the remaining writers are skipped, but files already written stay on disk.
    bool ok = writeDefinition(dir / "scene.definition", scene);
    for (const CameraPlan& c : scene.cameras) {
        ok = ok && writeVectorTrack(dir / (c.name + ".position.track"), c.eye, ts, true);
        ok = ok && writeVectorTrack(dir / (c.name + ".target.track"), c.target, ts, true);
        ok = ok && writeScalarTrack(dir / (c.name + ".fov.track"), c.fov, ts);
        // Roll is constant: a single key at time 0 with value 0.
        ok = ok && writeScalarTrack(dir / (c.name + ".roll.track"), {{0.0f, 0.0f}}, ts);
    }
    for (const EmitterPlan& e : scene.emitters) {
        ok = ok && writeSprite(dir / (e.name + ".definition"), scene, e);
        ok = ok && writeVectorTrack(dir / (e.name + ".position.track"), e.position, ts, true);
        ok = ok && writeVectorTrack(dir / (e.name + ".color.track"), e.color, ts, false);
    }
    for (const ObjectPlan& o : scene.objects) {
        ok = ok && writeMesh(dir / (o.name + ".definition"), o);
        ok = ok && writeVectorTrack(dir / (o.name + ".position.track"), o.position, ts, true);
        ok = ok && writeRotationTrack(dir / (o.name + ".rotation.track"), o.rotation, ts);
    }
    for (const TexturePlan& t : scene.textures)
        ok = ok && writeJpeg(dir / t.file, t);
    return ok;
}

// Triangles and lights are summed in place, so SceneStats must start them at zero.
SceneStats sceneStats(const ScenePlan& scene) {
    SceneStats s;
    s.objects = static_cast<int>(scene.objects.size());
    s.emitters = static_cast<int>(scene.emitters.size());
    for (const ObjectPlan& o : scene.objects)
        s.triangles += static_cast<int>(o.mesh.triangles.size());
    for (const EmitterPlan& e : scene.emitters)
        s.lights += e.light ? 1 : 0;
    return s;
}

std::vector<VectorKey> sampleVector(float duration, float step,
                                    const std::function<V3(float)>& at) {
    std::vector<VectorKey> keys;
    int n = static_cast<int>(std::ceil(duration / step));
    for (int i = 0; i <= n; ++i)
        keys.push_back({i * step, at(i * step)});
    return keys;
}

std::vector<ScalarKey> sampleScalar(float duration, float step,
                                    const std::function<float(float)>& at) {
    std::vector<ScalarKey> keys;
    int n = static_cast<int>(std::ceil(duration / step));
    for (int i = 0; i <= n; ++i)
        keys.push_back({i * step, at(i * step)});
    return keys;
}

// Same key spacing as sampleVector. Orientations stay absolute here; writeRotationTrack makes them
// relative, so step must be short enough for turns under 180 degrees.
std::vector<OrientationKey> sampleOrientation(float duration, float step,
                                              const std::function<Quat(float)>& at) {
    std::vector<OrientationKey> keys;
    int n = static_cast<int>(std::ceil(duration / step));
    for (int i = 0; i <= n; ++i)
        keys.push_back({i * step, at(i * step)});
    return keys;
}

} // namespace scenegen
