// Scene engine: scene directories loaded into scenes and drawn with OpenGL. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace scene {

// A loaded scene directory: its cameras, particle emitters and objects with their tracks. Its
// insides are the scene engine's own; callers hold a scene through a SceneHandle.
struct Scene;

struct SceneDelete {
    void operator()(Scene* scene) const;
};
using SceneHandle = std::unique_ptr<Scene, SceneDelete>;

// A new empty scene.
SceneHandle sceneCreate();

// Reads directory/scene.definition; element names in it are paths used verbatim. The scene must
// be empty. A missing or malformed definition (negative or oversized element counts, an entry
// that does not parse) leaves it empty; an emitter's particle count of 0 or less gives an emitter
// without particles.
void loadScene(Scene& scene, const char* directory, float geometryScale, float timeScale);
// Whether directory/scene.definition reads and parses, so that loadScene loads anything.
bool sceneDefinitionReadable(const char* directory);
// Gives back everything the scene holds (its pictures too) and leaves it empty.
void destroyScene(Scene& scene);
// Draws from camera 0 at seconds x timeScale; a scene without cameras draws nothing. Leaves
// lighting off, blending (GL_SRC_ALPHA, GL_ONE), depth writes on, the last sprite's colour and
// texturing as the last drawn material run set it.
void renderScene(Scene& scene, float seconds);
// Switches object index on or off when the scene has that object; does nothing otherwise.
void sceneSetObjectVisible(Scene& scene, int32_t index, bool visible);

// The program's one pseudo-random generator (0..32767), shared by emitters and segments.
int32_t demoRand();

} // namespace scene
