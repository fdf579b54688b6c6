/*
 * Reads scene.definition and fills a Scene with the cameras, emitters and objects it lists. The
 * text is first parsed whole into a SceneDefinition, so a definition that fails its checks leaves
 * the caller's Scene as it was. Then the two scales are stored and the loaders run, fetching each
 * entry's tracks, emitter or mesh by its name plus a suffix. The arrays they fill run in parallel:
 * one index means the same camera, emitter or object in each array of its kind.
 */
#include "scene_record.h"

#include "scene_text.h"

#include <string>

namespace scene {

namespace {

// The fields stand in the order of their tokens in the text; readCounts counts on five per
// emitter.
struct EmitterEntry {
    std::string name;
    float scale = 0.0f;
    int32_t isLight = 0;
    int32_t particleCount = 0;
    float lifetime = 0.0f;
};

struct ObjectEntry {
    std::string name;
    int32_t smoothing = 0;
};

// Everything scene.definition says, read and checked before the scene is touched.
struct SceneDefinition {
    std::vector<std::string> cameras;
    std::vector<EmitterEntry> emitters;
    std::vector<ObjectEntry> objects;
};

bool readCounts(SceneText& text, int32_t& cameras, int32_t& emitters, int32_t& objects) {
    sceneTextSkipHeader(text);
    sceneTextInt(text, cameras);
    sceneTextInt(text, emitters);
    sceneTextInt(text, objects);
    if (text.failed || cameras < 0 || emitters < 0 || objects < 0)
        return false;
    // One token per camera, five per emitter, two per object: 2 cameras, 3 emitters and 4 objects
    // need 2 + 15 + 8 = 25. The sum is 64-bit because five times a large 32-bit count would
    // overflow. It is checked before readDefinition sizes its vectors from these counts.
    int64_t tokens = int64_t{cameras} + 5 * int64_t{emitters} + 2 * int64_t{objects};
    return sceneTextCanHold(text, tokens, 1);
}

// Reads the sections in their fixed order: cameras, emitters, objects. Single reads are not
// checked; text.failed is looked at once, at the end. On false the definition may be partly filled
// and must be dropped.
bool readDefinition(SceneText& text, SceneDefinition& definition) {
    int32_t cameraCount = 0, emitterCount = 0, objectCount = 0;
    if (!readCounts(text, cameraCount, emitterCount, objectCount))
        return false;
    definition.cameras.resize(cameraCount);
    for (std::string& name : definition.cameras)
        sceneTextToken(text, name);
    definition.emitters.resize(emitterCount);
    // 64 bits, so that many emitters with large counts cannot wrap the sum before it is compared
    // with the limit.
    int64_t particles = 0;
    for (EmitterEntry& entry : definition.emitters) {
        sceneTextToken(text, entry.name);
        sceneTextFloat(text, entry.scale);
        sceneTextInt(text, entry.isLight);
        sceneTextInt(text, entry.particleCount);
        sceneTextFloat(text, entry.lifetime);
        // A count of 0 or less is an emitter without particles; its sprite and light stay.
        if (entry.particleCount < 0)
            entry.particleCount = 0;
        if (entry.particleCount > kMaxParticles)
            return false;
        particles += entry.particleCount;
    }
    // Rings are allocated from counts the file cannot vouch for by its size: bound the total.
    if (particles > 4 * int64_t{kMaxParticles})
        return false;
    definition.objects.resize(objectCount);
    for (ObjectEntry& entry : definition.objects) {
        sceneTextToken(text, entry.name);
        sceneTextInt(text, entry.smoothing);
    }
    return !text.failed;
}

// A camera named cam1 takes its tracks from cam1.position, cam1.target, cam1.fov and cam1.roll.
void loadCameras(Scene& scene, const SceneDefinition& definition) {
    const size_t count = definition.cameras.size();
    scene.cameraPositionTracks.resize(count);
    scene.cameraTargetTracks.resize(count);
    scene.cameraRollTracks.resize(count);
    scene.cameraFovTracks.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = definition.cameras[i];
        loadTrack(scene.cameraPositionTracks[i], name + ".position");
        loadTrack(scene.cameraTargetTracks[i], name + ".target");
        loadTrack(scene.cameraFovTracks[i], name + ".fov");
        loadTrack(scene.cameraRollTracks[i], name + ".roll");
    }
}

// Spreads a ring's particles evenly over one lifetime. With a lifetime of 50, 100 particles and a
// time scale of 2, the interval is 50 / 100 * 2 = 1 and the scaled lifetime is 100, so 100
// intervals span it exactly.
void loadEmitters(Scene& scene, const SceneDefinition& definition) {
    const size_t count = definition.emitters.size();
    scene.emitters.resize(count);
    scene.emitterPositionTracks.resize(count);
    scene.emitterColorTracks.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const EmitterEntry& entry = definition.emitters[i];
        // A ring of no particles never emits; its interval is left at 0 rather than 0 / 0.
        float interval =
            entry.particleCount > 0
                ? entry.lifetime / static_cast<float>(entry.particleCount) * scene.timeScale
                : 0.0f;
        loadEmitter(scene.emitters[i], entry.name + ".definition", entry.isLight,
                    entry.scale * scene.geometryScale, entry.particleCount, interval,
                    entry.lifetime * scene.timeScale);
        loadTrack(scene.emitterPositionTracks[i], entry.name + ".position");
        loadTrack(scene.emitterColorTracks[i], entry.name + ".color");
    }
}

// Stores the mesh relative to the point its position track moves.
void recentre(Mesh& mesh, const VectorTrack& track) {
    // Without a first key there is no pivot, and the mesh keeps its own coordinates.
    if (track.keys.empty())
        return;
    // With a first key at (10, 5, 0), a vertex at (12, 5, 0) is stored as (2, 0, 0). Later keys
    // play no part.
    Vector3 pivot{track.keys[0].x, track.keys[0].y, track.keys[0].z};
    for (Vector3& position : mesh.positions)
        position = position - pivot;
}

void loadObjects(Scene& scene, const SceneDefinition& definition) {
    const size_t count = definition.objects.size();
    scene.objects.resize(count);
    // Objects start out visible; the size set here is also the range sceneSetObjectVisible
    // accepts.
    scene.objectVisible.assign(count, 1);
    scene.objectPositionTracks.resize(count);
    scene.objectRotationTracks.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const ObjectEntry& entry = definition.objects[i];
        loadMesh(scene.objects[i], entry.name + ".definition", scene.geometryScale,
                 entry.smoothing);
        loadTrack(scene.objectPositionTracks[i], entry.name + ".position");
        // Needs both the mesh and its position track, so it comes after those two loads.
        recentre(scene.objects[i], scene.objectPositionTracks[i]);
        loadTrack(scene.objectRotationTracks[i], entry.name + ".rotation");
    }
}

} // namespace

// Empties the Scene in place, so references to it stay valid.
void clearScene(Scene& scene) {
    scene = Scene{};
}

// Pairs with the plain new in sceneCreate.
void SceneDelete::operator()(Scene* scene) const {
    delete scene;
}

SceneHandle sceneCreate() {
    return SceneHandle(new Scene{});
}

void loadSceneFromText(Scene& scene, const char* data, size_t size, float geometryScale,
                       float timeScale) {
    SceneText text;
    sceneTextSet(text, data, size);
    SceneDefinition definition;
    if (!readDefinition(text, definition))
        return;
    // Stored before the loaders run, since loadEmitters and loadObjects read the scales back from
    // the scene.
    scene.geometryScale = geometryScale;
    scene.timeScale = timeScale;
    loadCameras(scene, definition);
    loadEmitters(scene, definition);
    loadObjects(scene, definition);
}

// A null directory, an unreadable file or a bad definition returns without a word;
// sceneDefinitionReadable is the way to ask beforehand.
void loadScene(Scene& scene, const char* directory, float geometryScale, float timeScale) {
    SceneText text;
    if (!directory || !sceneTextLoad(text, std::string(directory) + "/scene.definition"))
        return;
    loadSceneFromText(scene, text.data.data(), text.data.size(), geometryScale, timeScale);
}

// Makes the same checks as loadScene on a throwaway definition. True does not vouch for the
// tracks, emitters and meshes it names, which are not tried here.
bool sceneDefinitionReadable(const char* directory) {
    SceneText text;
    SceneDefinition definition;
    return directory && sceneTextLoad(text, std::string(directory) + "/scene.definition") &&
           readDefinition(text, definition);
}

void destroyScene(Scene& scene) {
    // Objects give their pictures back before the emitters do.
    scene.objects.clear();
    // The assignment releases the rest and leaves an empty Scene.
    scene = Scene{};
}

// With 3 objects, indices 0 to 2 take effect, while -1 and 3 are ignored.
void sceneSetObjectVisible(Scene& scene, int32_t index, bool visible) {
    if (index >= 0 && index < static_cast<int32_t>(scene.objectVisible.size()))
        scene.objectVisible[index] = visible ? 1 : 0;
}

} // namespace scene
