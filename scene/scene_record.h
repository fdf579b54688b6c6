// The Scene record and what the scene engine's own sources and tests reach inside it.
#pragma once

#include "scene.h"

#include "scene_emitter.h"
#include "scene_math.h"
#include "scene_mesh.h"
#include "scene_track.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scene {

// A loaded scene directory: parallel arrays of cameras, emitters and objects with their tracks.
// Element i of each group's arrays belongs to the same element; only camera 0 is drawn from.
struct Scene {
    float geometryScale = 0.0f;
    float timeScale = 0.0f;
    std::vector<Emitter> emitters;
    std::vector<VectorTrack> emitterPositionTracks;
    std::vector<VectorTrack> emitterColorTracks;
    std::vector<Mesh> objects;
    std::vector<int32_t> objectVisible;
    std::vector<VectorTrack> objectPositionTracks;
    std::vector<RotationTrack> objectRotationTracks;
    std::vector<VectorTrack> cameraPositionTracks;
    std::vector<VectorTrack> cameraTargetTracks;
    std::vector<ScalarTrack> cameraRollTracks;
    std::vector<ScalarTrack> cameraFovTracks;
};

// Each group's size comes from its arrays, which the loader keeps the same length.
inline int32_t sceneCameraCount(const Scene& scene) {
    return static_cast<int32_t>(scene.cameraPositionTracks.size());
}
inline int32_t sceneEmitterCount(const Scene& scene) {
    return static_cast<int32_t>(scene.emitters.size());
}
inline int32_t sceneObjectCount(const Scene& scene) {
    return static_cast<int32_t>(scene.objects.size());
}

void clearScene(Scene& scene);
// loadScene from the text of a scene.definition (element files are still read from disk).
void loadSceneFromText(Scene& scene, const char* text, size_t size, float geometryScale,
                       float timeScale);

} // namespace scene
