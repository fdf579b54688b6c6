// Scene engine: scene directories loaded into Scene records and drawn with OpenGL.
// Main thread only.
#pragma once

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
// Reads directory/scene.definition; element names in it are paths used verbatim. The scene must
// be empty. A missing or malformed definition (negative or oversized element counts, an entry
// that does not parse) leaves it empty; an emitter's particle count of 0 or less gives an emitter
// without particles.
void loadScene(Scene& scene, const char* directory, float geometryScale, float timeScale);
// The same, from the text of a scene.definition (element files are still read from disk).
void loadSceneFromText(Scene& scene, const char* text, size_t size, float geometryScale,
                       float timeScale);
void destroyScene(Scene& scene);
// Draws from camera 0 at seconds x timeScale; a scene without cameras draws nothing. Leaves
// lighting off, blending (GL_SRC_ALPHA, GL_ONE), depth writes on, the last sprite's colour and
// texturing as the last drawn material run set it.
void renderScene(Scene& scene, float seconds);
// Writes objectVisible[index] when the scene has that object; does nothing otherwise.
void sceneSetObjectVisible(Scene& scene, int32_t index, bool visible);
