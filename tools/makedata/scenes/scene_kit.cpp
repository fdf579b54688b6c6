/*
 * Builds a ScenePlan in memory through one shared SceneBuilder and supplies the curves and sampled
 * keys that animate it. The directory has to be set before pictures are registered, because
 * material paths are formed from it, and the time scale before tracks are sampled, because it
 * decides the step. Objects and emitters are appended in call order, and an object's place in the
 * list is the index checkObjects compares. Shadows and reflections are derived from finished
 * position tracks or objects, so they come after what they follow.
 */
#include "scene_kit.h"

#include <algorithm>
#include <numbers>

namespace scenegen {

void setTimeScale(SceneBuilder& b, float timeScale) {
    b.scene.timeScale = timeScale;
    // Needs the time scale stored just above, since frames divides by it. A scale of 30 gives 3
    // frames, or 0.1 s; 24 rounds 2.4 to 2 frames, or about 0.083 s. The floor of one frame keeps
    // the step above zero at very low scales.
    b.step = frames(b, std::max(1, static_cast<int>(std::lround(0.1f * timeScale))));
}

void startScene(SceneBuilder& b, const segments::CueStage& stage) {
    b.scene.directory = std::string(segments::underData(stage.sceneDirectory));
    setTimeScale(b, stage.timeScale);
}

void checkObjects(SceneBuilder& b, std::initializer_list<segments::CueObject> objects) {
    for (const segments::CueObject& o : objects) {
        // A negative index turns into a huge unsigned one, so the range test catches it too.
        const auto index = static_cast<size_t>(o.index);
        if (index >= b.scene.objects.size() || b.scene.objects[index].name != o.name)
            b.scene.problems.push_back("object " + std::to_string(o.index) + " is not " + o.name);
    }
}

float frames(const SceneBuilder& b, int count) {
    return static_cast<float>(count) / b.scene.timeScale;
}

// Pictures are told apart by file name alone: a second one under a known name is dropped, whatever
// its pixels, and the first one's path is returned.
std::string addTexture(SceneBuilder& b, TexturePlan texture) {
    std::string stem = texture.file.substr(0, texture.file.size() - 4);
    bool known = std::any_of(b.scene.textures.begin(), b.scene.textures.end(),
                             [&](const TexturePlan& t) { return t.file == texture.file; });
    if (!known)
        b.scene.textures.push_back(std::move(texture));
    return scenePath(b.scene, stem);
}

std::string addSprite(SceneBuilder& b, TexturePlan texture) {
    std::string file = texture.file;
    addTexture(b, std::move(texture));
    return file;
}

// The returned reference holds only until another object is added, as the vector may then move its
// elements. An empty rotation becomes one identity key at time 0.
ObjectPlan& addObject(SceneBuilder& b, const std::string& name, bool smooth, MeshData mesh,
                      std::vector<Material> materials, std::vector<VectorKey> position,
                      std::vector<OrientationKey> rotation) {
    mesh.materials = std::move(materials);
    if (rotation.empty())
        rotation = {{0.0f, Quat{}}};
    b.scene.objects.push_back(
        {name, smooth, std::move(mesh), std::move(position), std::move(rotation)});
    return b.scene.objects.back();
}

EmitterPlan& addLight(SceneBuilder& b, const std::string& name, V3 direction, V3 color,
                      const std::string& sprite, float spriteSize) {
    EmitterPlan e;
    e.name = name;
    e.light = true;
    e.picture = sprite;
    e.spriteSize = spriteSize;
    e.position = still(direction);
    e.color = still(color);
    b.scene.emitters.push_back(e);
    return b.scene.emitters.back();
}

Material maskedMaterial(SceneBuilder& b, TexturePlan colour, TexturePlan mask, V3 fallback) {
    std::string picture = addTexture(b, std::move(colour));
    return {picture, fallback, addTexture(b, std::move(mask))};
}

Material shadowMaterial(SceneBuilder& b, const std::string& stem, float darkness, float softness) {
    return maskedMaterial(b, paint(stem + ".jpg", 64, 64, [](float, float) { return V3{}; }),
                          shadowMask(stem + "_mask.jpg", darkness, softness), {});
}

namespace {

MeshData shadowSquare(float halfSide) {
    return heightGrid(
        halfSide, halfSide, 1, 1, [](float, float) { return 0.0f; }, 0, 1.0f);
}

// Where the shadow of a centre lies, and the turn that lays the square on the ground there.
std::pair<V3, Quat> shadowAt(const ShadowCast& cast, V3 centre) {
    // Dividing by light.y below makes the step along the light drop exactly `above`, so the light
    // must point upwards. With light (-0.4, 1, 0.6) and a centre 0.7 above the ground, the shadow
    // lands 0.28 further along x and -0.42 along z.
    V3 light = normalized(cast.light);
    float above = centre.y - cast.ground(centre.x, centre.z);
    // Past where it has sunk the shadow stops moving off along the light.
    V3 at = centre - light * (std::clamp(above, 0.0f, 2.0f * cast.reach) / light.y);
    // The height is read again at the shifted point, since the ground there may differ from that
    // under the centre.
    float h = cast.ground(at.x, at.z);
    const float d = 0.05f;
    V3 normal =
        normalized({(cast.ground(at.x - d, at.z) - cast.ground(at.x + d, at.z)) / (2 * d), 1.0f,
                    (cast.ground(at.x, at.z - d) - cast.ground(at.x, at.z + d)) / (2 * d)});
    // The axis is level and the angle runs from straight up to the normal. On flat ground it has
    // no length, so the tilt stays the exact identity that addShadow tests for.
    V3 axis = cross({0, 1, 0}, normal);
    Quat tilt =
        length(axis) > 1e-6f ? quatAxisAngle(normalized(axis), std::acos(normal.y)) : Quat{};
    // A marble that falls through the ground (out of the scene) takes its shadow with it.
    float gone = std::max(smoothstep(cast.reach, 2.0f * cast.reach, above),
                          smoothstep(0.0f, -std::min(cast.reach, 1.0f), above));
    return {{at.x, h - gone * cast.sink, at.z}, tilt};
}

} // namespace

// There must be at least one centre, because the first key's tilt is read.
void addShadow(SceneBuilder& b, const std::string& name, const ShadowCast& cast,
               const std::vector<VectorKey>& centres) {
    std::vector<VectorKey> position;
    std::vector<OrientationKey> turn;
    bool flat = true;
    for (const VectorKey& k : centres) {
        auto [at, tilt] = shadowAt(cast, k.value);
        // The lift is turned with the square, so it clears a slope along the normal and not
        // straight up.
        position.push_back({k.seconds, at + quatRotate(tilt, {0.0f, cast.lift, 0.0f})});
        turn.push_back({k.seconds, tilt});
        flat = flat && tilt.w == 1.0f;
    }
    MeshData square = shadowSquare(cast.halfSide);
    // An object's mesh is stored in the orientation of its first key, so the square is tilted
    // before it is added.
    transform(square, turn.front().orientation, {});
    addObject(b, name, false, std::move(square), {cast.material}, std::move(position),
              flat ? std::vector<OrientationKey>{} : std::move(turn));
}

// The squares are placed in world coordinates, which is why the joint object stays at the origin
// without a turn.
void addContactShade(SceneBuilder& b, const std::string& name, const ShadowCast& cast,
                     const std::vector<V3>& centres) {
    MeshData all;
    for (V3 c : centres) {
        auto [at, tilt] = shadowAt(cast, c);
        MeshData square = shadowSquare(cast.halfSide);
        transform(square, tilt, at + quatRotate(tilt, {0.0f, cast.lift, 0.0f}));
        append(all, square);
    }
    addObject(b, name, false, std::move(all), {cast.material}, still({}));
}

void addReflection(SceneBuilder& b, const ObjectPlan& object, float floorY) {
    // Works on a copy, so `object` may itself be an element of the scene's list, which grows at
    // the end.
    ObjectPlan mirror = object;
    mirror.name = object.name + "_mirror";
    for (V3& v : mirror.mesh.vertices)
        v.y = -v.y;
    // Negating one axis reverses the winding of the triangles; without the flip the image would
    // show its inner faces.
    flip(mirror.mesh);
    for (VectorKey& k : mirror.position)
        k.value.y = 2.0f * floorY - k.value.y;
    // A turn seen in the mirror: the axis mirrored and the sense reversed.
    for (OrientationKey& k : mirror.rotation)
        k.orientation = {-k.orientation.x, k.orientation.y, -k.orientation.z, k.orientation.w};
    b.scene.objects.push_back(std::move(mirror));
}

void addSkyDome(SceneBuilder& b, const std::string& name, const std::string& picture, float radius,
                const std::vector<VectorKey>& eye, int segments) {
    MeshData dome = sphere(radius, segments, segments / 2, 0);
    flip(dome);
    addObject(b, name, true, std::move(dome), {{picture, {0.3f, 0.3f, 0.4f}}}, eye);
}

// A cubic Hermite curve through points sorted by time. It holds the end values outside their
// range, gives zero for no points, and starts and stops at rest because the end tangents are zero.
V3 curve(const std::vector<Control>& p, float t) {
    if (p.empty())
        return {};
    if (t <= p.front().seconds)
        return p.front().value;
    if (t >= p.back().seconds)
        return p.back().value;
    size_t i = 0;
    while (t > p[i + 1].seconds)
        ++i;
    float t0 = p[i].seconds, t1 = p[i + 1].seconds, h = t1 - t0;
    // Slope per second across both neighbours: angles of -20 at 0 s and 70 at 16 s give 5.625
    // degrees per second at the point between. Multiplying by h then fits it to the segment's 0 to
    // 1 parameter.
    auto tangent = [&](size_t k) {
        if (k == 0 || k + 1 >= p.size())
            return V3{};
        return (p[k + 1].value - p[k - 1].value) * (1.0f / (p[k + 1].seconds - p[k - 1].seconds));
    };
    V3 m0 = tangent(i) * h, m1 = tangent(i + 1) * h;
    float s = (t - t0) / h, s2 = s * s, s3 = s2 * s;
    return p[i].value * (2 * s3 - 3 * s2 + 1) + m0 * (s3 - 2 * s2 + s) +
           p[i + 1].value * (-2 * s3 + 3 * s2) + m1 * (s3 - s2);
}

// The angle is interpolated as a plain number: 0 lies on +z, 90 on +x, and going from 350 to 10
// turns backwards, while 350 to 370 carries on forwards.
V3 orbit(const std::vector<Control>& points, float seconds, V3 centre) {
    V3 c = curve(points, seconds);
    float a = c.x * std::numbers::pi_v<float> / 180.0f;
    return centre + V3{c.y * std::sin(a), c.z, c.y * std::cos(a)};
}

// The edges may be given in falling order, as shadowAt does, but must not be equal.
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::vector<OrientationKey> rollingKeys(float duration, float step, float radius,
                                        const std::function<V3(float)>& path) {
    std::vector<OrientationKey> keys;
    const int perKey = 10;
    const float dt = step / perKey;
    Quat q{};
    // Rounds up to whole keys, so the last lies at or past the end: 1 s at a step of 0.3 gives
    // keys at 0, 0.3, 0.6, 0.9 and 1.2. `path` is also read one substep beyond that.
    int steps = perKey * static_cast<int>(std::ceil(duration / step));
    for (int i = 0; i <= steps; ++i) {
        float t = i * dt;
        if (i % perKey == 0)
            keys.push_back({t, q});
        // Only level travel turns the ball: 0.07 units at radius 0.7 add 0.1 radian about the
        // level axis square to the move. The new turn multiplies from the left, so it acts about
        // world axes after the turns so far.
        V3 move = path(t + dt) - path(t);
        move.y = 0.0f;
        float d = length(move);
        if (d > 1e-6f)
            q = quatMul(quatAxisAngle(cross({0, 1, 0}, move), d / radius), q);
    }
    return keys;
}

std::vector<OrientationKey> spinKeys(float duration, float step, V3 axis, float radiansPerSecond) {
    return sampleOrientation(duration, step,
                             [=](float t) { return quatAxisAngle(axis, radiansPerSecond * t); });
}

std::vector<VectorKey> colorCycle(float duration, float period, const std::vector<V3>& colors) {
    std::vector<VectorKey> keys;
    // Goes on until a key lies past the end, so the last colour change is complete: 10 s with a
    // period of 4 gives keys at 0, 4, 8 and 12. The period must be positive and the list not
    // empty.
    for (int i = 0; i * period <= duration + period; ++i)
        keys.push_back({i * period, colors[static_cast<size_t>(i) % colors.size()]});
    return keys;
}

} // namespace scenegen
