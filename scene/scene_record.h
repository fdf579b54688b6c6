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

// A loaded scene directory: parallel arrays of cameras, emitters and objects with their tracks.
// Element i of each group's arrays belongs to the same element; only camera 0 is drawn from.
struct Scene {
    float geometryScale = 0.0f;
    float timeScale = 0.0f;
    int32_t emitterCount = 0;
    std::vector<Emitter> emitters;
    std::vector<VectorTrack> emitterPositionTracks;
    std::vector<VectorTrack> emitterColorTracks;
    int32_t objectCount = 0;
    std::vector<Mesh> objects;
    std::vector<int32_t> objectVisible;
    std::vector<VectorTrack> objectPositionTracks;
    std::vector<RotationTrack> objectRotationTracks;
    int32_t cameraCount = 0;
    std::vector<VectorTrack> cameraPositionTracks;
    std::vector<VectorTrack> cameraTargetTracks;
    std::vector<ScalarTrack> cameraRollTracks;
    std::vector<ScalarTrack> cameraFovTracks;
};

void clearScene(Scene& scene);
// loadScene from the text of a scene.definition (element files are still read from disk).
void loadSceneFromText(Scene& scene, const char* text, size_t size, float geometryScale,
                       float timeScale);
