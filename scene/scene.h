// Scene engine: scene directories loaded into Scene records and drawn with OpenGL.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// A loaded scene directory. The scene engine fills in the parallel arrays of cameras, emitters
// and objects; segments only switch objects on and off through sceneSetObjectVisible.
struct Scene {
    float geometryScale = 0.0f;
    float timeScale = 0.0f;
    int32_t emitterCount = 0;
    int32_t objectCount = 0;
    std::vector<int32_t> objectVisible;
    int32_t cameraCount = 0;
};

void clearScene(Scene& scene);
void loadScene(Scene& scene, const char* directory, float geometryScale, float timeScale);
void destroyScene(Scene& scene);
void renderScene(Scene& scene, float seconds);
// Writes objectVisible[index] when the scene has that object; does nothing otherwise.
void sceneSetObjectVisible(Scene& scene, int32_t index, bool visible);

// The program's one pseudo-random generator (0..32767), shared by emitters and segments.
// Named apart from the C library's rand, which it must not replace.
int32_t demoRand();
