// Placeholder until the scene engine lands: every scene stays empty.
#include "scene.h"

void clearScene(Scene& scene) { scene = Scene{}; }
void loadScene(Scene&, const char*, float, float) {}
void destroyScene(Scene& scene) { scene = Scene{}; }
void renderScene(Scene&, float) {}
void sceneSetObjectVisible(Scene& scene, int32_t index, bool visible) {
    if (index >= 0 && index < static_cast<int32_t>(scene.objectVisible.size()))
        scene.objectVisible[index] = visible ? 1 : 0;
}

int32_t demoRand() {
    static uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7fff);
}
