// Small helpers shared by the show's scenes: texture registration, common objects (sky domes
// that ride with the camera, marbles), motion curves.
#pragma once

#include "scene_format.h"
#include "shapes.h"
#include "textures.h"

#include "segments.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace scenegen {

// Names of elements that several scenes have, each in its own directory.
inline constexpr const char* keyLight = "light_key";
inline constexpr const char* fillLight = "light_fill";
inline constexpr const char* rimLight = "light_rim";
inline constexpr const char* coreGlow = "core_glow";
inline constexpr const char* skyDome = "sky";

struct SceneBuilder {
    ScenePlan scene;
    float step = 0.1f; // seconds between sampled keys: a whole number of animation frames
};

// Starts a segment's scene: its directory and time scale from the segment's sheet.
void startScene(SceneBuilder& b, const segments::CueStage& stage);
// Notes in the plan each object the segment's frames switch that is not the scene's object at
// its index (the frames would switch another one); writeScene then refuses the plan.
void checkObjects(SceneBuilder& b, std::initializer_list<segments::CueObject> objects);

// Sets the scene's time scale and the key step to go with it. Rotation keys store whole frames,
// so every sampled track steps by whole frames (the nearest to 0.1 s): keys fall evenly, and the
// positions that move with a rotation are keyed on the same frames.
void setTimeScale(SceneBuilder& b, float timeScale);
// Seconds of `count` whole animation frames of the scene.
float frames(const SceneBuilder& b, int count);

// Registers a picture once and gives the material path the demo reads (without ".jpg").
std::string addTexture(SceneBuilder& b, TexturePlan texture);
// Registers a sprite picture and gives its file name inside the scene directory.
std::string addSprite(SceneBuilder& b, TexturePlan texture);
ObjectPlan& addObject(SceneBuilder& b, const std::string& name, bool smooth, MeshData mesh,
                      std::vector<Material> materials, std::vector<VectorKey> position,
                      std::vector<OrientationKey> rotation = {});
EmitterPlan& addLight(SceneBuilder& b, const std::string& name, V3 direction, V3 color,
                      const std::string& sprite, float spriteSize);

// A material whose colour picture blends through a mask picture of the same size; both are
// registered once.
Material maskedMaterial(SceneBuilder& b, TexturePlan colour, TexturePlan mask, V3 fallback);
// Black through a soft round mask (textures.h: shadowMask): for shadows and contact shading.
Material shadowMaterial(SceneBuilder& b, const std::string& stem, float darkness, float softness);

// The ground a shadow lies on: its height under (x, z).
using Ground = std::function<float(float, float)>;

// How a marble's shadow is cast: a flat square of the shadow material lying on the ground under
// the marble's centre, seen along the light, tilted with the ground's slope. It is masked, so it
// is drawn after the opaque objects (the ground among them) and in scene order after a masked
// ground added before it.
struct ShadowCast {
    Material material;
    Ground ground;
    V3 light{0.0f, 1.0f, 0.0f}; // towards the light; straight up puts the shadow right under
    float halfSide = 1.0f;      // of the square
    float lift = 0.04f;         // above the ground, clear of its depth
    // Once the marble's centre is more than `reach` above the ground the shadow sinks `sink`
    // under it, out of sight, as the centre rises to twice that.
    float reach = 1e9f;
    float sink = 1.0f;
};
// A shadow following a marble whose centre has the keys `centres` (its position track), keyed
// at the same moments.
void addShadow(SceneBuilder& b, const std::string& name, const ShadowCast& cast,
               const std::vector<VectorKey>& centres);
// A still shadow under each of `centres` (contact shading where pillars or posts meet the
// ground), all in one object.
void addContactShade(SceneBuilder& b, const std::string& name, const ShadowCast& cast,
                     const std::vector<V3>& centres);

// The object's mirror image in the floor y = floorY, for a polished floor that lets it show
// through: mirrored mesh (faces turned so they still face out), track and turns.
void addReflection(SceneBuilder& b, const ObjectPlan& object, float floorY);

// A closed inside-out sphere that follows the eye, so the frame is always covered and nothing
// past it (or past the far plane) is ever seen.
void addSkyDome(SceneBuilder& b, const std::string& name, const std::string& picture, float radius,
                const std::vector<VectorKey>& eye, int segments = 32);

// A timed control point for the motion curves.
struct Control {
    float seconds = 0.0f;
    V3 value;
};
// A smooth curve through the control points (tangents from the neighbours, scaled by time).
V3 curve(const std::vector<Control>& points, float seconds);
// Orbit controls are (angle in degrees, radius, height) about `centre`.
V3 orbit(const std::vector<Control>& points, float seconds, V3 centre);

float smoothstep(float e0, float e1, float x);

// Orientation of a ball rolling without slipping along `path` (integrated finely), keyed every
// `step` seconds.
std::vector<OrientationKey> rollingKeys(float duration, float step, float radius,
                                        const std::function<V3(float)>& path);
// A steady spin about an axis, keyed every `step` seconds.
std::vector<OrientationKey> spinKeys(float duration, float step, V3 axis, float radiansPerSecond);

// Emitter colour keys cycling through a list of colours, `period` seconds each.
std::vector<VectorKey> colorCycle(float duration, float period, const std::vector<V3>& colors);

} // namespace scenegen
