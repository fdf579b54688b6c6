// The marble cradle (segment 6) and the island (segment 7).
#include "scenes.h"

#include <algorithm>
#include <numbers>

namespace scenegen {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

constexpr float ball = 0.6f, threadLength = 3.2f, barY = 5.2f;
// The posts stand clear of the outer marbles at the top of their swing.
constexpr float postX = 4.6f, postRadius = 0.12f, swingAmplitude = 0.45f;

CameraPlan cradleCamera(float end, float step) {
    std::vector<Control> path = {{0.0f, {-35.0f, 11.0f, 5.0f}},
                                 {5.0f, {-5.0f, 9.0f, 4.0f}},
                                 {10.0f, {25.0f, 8.5f, 3.5f}},
                                 {14.5f, {45.0f, 8.0f, 4.5f}}};
    CameraPlan cam;
    cam.eye = sampleVector(end, step, [&](float t) { return orbit(path, t, {}); });
    // The segment opens with the last segment's picture added over this scene while it fades:
    // the camera starts on the black sky above the cradle, so the picture is all there is at
    // first, and tilts down to the cradle as the picture dies away.
    cam.target = sampleVector(end, step, [&](float t) {
        V3 eye = orbit(path, t, {});
        V3 cradle{0.0f, 2.3f, 0.0f};
        V3 sky = eye + V3{-eye.x * 0.2f, 30.0f, -eye.z * 0.2f};
        return lerp(sky, cradle, smoothstep(0.2f, 2.2f, t));
    });
    cam.fov = {{0.0f, 45.0f}};
    return cam;
}

// The frame: two posts at each end, a bar on each side, and a plinth.
void cradleFrame(SceneBuilder& b, const std::string& steel) {
    MeshData frame = box({postX + 0.3f, 0.15f, 1.4f}, 0, 1.0f);
    transform(frame, Quat{}, {0.0f, 0.15f, 0.0f});
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            MeshData post =
                lathe({{0.0f, 0.0f}, {postRadius, 0.0f}, {postRadius, barY}, {0.0f, barY}}, 16, 0);
            transform(post, Quat{}, {postX * sx, 0.3f, 1.1f * sz});
            append(frame, post);
        }
    for (int sz = -1; sz <= 1; sz += 2) {
        MeshData bar = box({postX + postRadius, 0.08f, 0.08f}, 0, 1.0f);
        transform(bar, Quat{}, {0.0f, barY + 0.3f, 1.1f * sz});
        append(frame, bar);
    }
    addObject(b, "frame", false, std::move(frame), {{steel, {0.7f, 0.7f, 0.8f}}}, still({}));
}

// Three loose marbles rolling slowly across the table in front of the cradle.
void cradleLooseMarbles(SceneBuilder& b, const std::string& skin, float end) {
    std::string loose = addTexture(b, catsEye("cradle_loose.jpg", {0.7f, 0.1f, 0.1f},
                                              {1.0f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.3f}, 3, 95));
    for (int i = 0; i < 3; ++i) {
        const float r = 0.35f;
        auto where = [=](float t) {
            float x = -7.0f + 0.9f * i + (0.55f + 0.12f * i) * t;
            return V3{x, r, 2.6f + 0.9f * i + 0.3f * std::sin(0.4f * t + i)};
        };
        addObject(b, "loose" + std::to_string(i), true, sphere(r, 24, 12, 0),
                  {{i == 1 ? skin : loose, {0.7f, 0.1f, 0.1f}}}, sampleVector(end, b.step, where),
                  rollingKeys(end, b.step, r, where));
    }
}

// The swing's period: a knock (one per half period) every beatsPerKnock of the song's beats.
float swingPeriod(const segments::Segment6Cues& cues) {
    return static_cast<float>(2 * cues.beatsPerKnock * segments::beatSeconds(cues.stage.tempo));
}

// The outer marbles take turns; the middle ones hang still, touching, and pass the knock along.
// The left one meets the row at whole periods, the right one half a period later.
float cradleSwing(int i, float t, float period) {
    float amplitude = swingAmplitude * std::exp(-0.035f * t);
    float s = std::sin(2.0f * pi * t / period);
    if (i == 0)
        return std::min(0.0f, amplitude * s);
    if (i == 4)
        return std::max(0.0f, amplitude * s);
    return 0.0f;
}

void cradlePendulums(SceneBuilder& b, const std::string& skin, const std::string& steel, float end,
                     float period) {
    for (int i = 0; i < 5; ++i) {
        float x = (i - 2) * 2.0f * ball;
        V3 pivot{x, barY + 0.3f, 0.0f};
        // Two threads in a V from the bars down to the marble, like a real cradle.
        MeshData pendulum = sphere(ball, 32, 16, 0);
        transform(pendulum, Quat{}, {0.0f, -threadLength, 0.0f});
        for (int sz = -1; sz <= 1; sz += 2) {
            V3 top{0.0f, 0.0f, 1.1f * sz}, bottom{0.0f, -threadLength + ball * 0.8f, 0.0f};
            MeshData cord = tube(
                {top, bottom}, [](int) { return 0.025f; }, 4, 1, 1.0f, 1.0f);
            append(pendulum, cord);
        }
        addObject(b, "pendulum" + std::to_string(i), true, std::move(pendulum),
                  {{skin, {0.2f, 0.5f, 0.7f}}, {steel, {0.8f, 0.8f, 0.8f}}}, still(pivot),
                  // Every frame: the knock is sharp, and any coarser step would judder.
                  sampleOrientation(end, frames(b, 1), [=](float t) {
                      return quatAxisAngle({0, 0, 1}, cradleSwing(i, t, period));
                  }));
    }
}

// Where pendulum i's marble is at t.
V3 pendulumCentre(int i, float t, float period) {
    V3 pivot{(i - 2) * 2.0f * ball, barY + 0.3f, 0.0f};
    return pivot + quatRotate(quatAxisAngle({0, 0, 1}, cradleSwing(i, t, period)),
                              {0.0f, -threadLength, 0.0f});
}

// The hanging marbles' shadows on the plinth (light from nearly overhead, so they stay on it),
// the loose marbles' on the table and the posts' feet. After the scene's other objects.
void cradleShadows(SceneBuilder& b, float end, float period) {
    constexpr float plinthTop = 0.3f;
    ShadowCast hanging{shadowMaterial(b, "cradle_shadow", 0.6f, 0.9f),
                       [](float, float) { return plinthTop; },
                       {-0.2f, 1.0f, 0.15f},
                       ball * 1.8f};
    for (int i = 0; i < 5; ++i)
        addShadow(
            b, "pendulum" + std::to_string(i) + "_shadow", hanging,
            sampleVector(end, frames(b, 1), [=](float t) { return pendulumCentre(i, t, period); }));
    const Ground table = [](float, float) { return 0.0f; };
    ShadowCast rolling{hanging.material, table, {-0.5f, 1.0f, 0.6f}, 0.35f * 2.4f};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "loose" + std::to_string(i);
        auto marble = std::find_if(b.scene.objects.begin(), b.scene.objects.end(),
                                   [&](const ObjectPlan& o) { return o.name == name; });
        addShadow(b, name + "_shadow", rolling, std::vector<VectorKey>(marble->position));
    }
    ShadowCast feet{shadowMaterial(b, "cradle_contact", 0.6f, 0.7f),
                    [](float, float) { return plinthTop; },
                    {0.0f, 1.0f, 0.0f},
                    0.45f};
    std::vector<V3> posts;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            posts.push_back({postX * sx, plinthTop, 1.1f * sz});
    addContactShade(b, "posts_contact", feet, posts);
}

void cradleEmitters(SceneBuilder& b, float end, float period) {
    std::string glow = addSprite(b, glowSprite("cradle_glow.jpg", 2.5f));
    std::string star = addSprite(b, starSprite("cradle_star.jpg", 6));
    addLight(b, keyLight, {-20.0f, 40.0f, 25.0f}, {1.0f, 0.95f, 0.9f}, glow, 0.01f);
    addLight(b, rimLight, {25.0f, 15.0f, -30.0f}, {0.3f, 0.5f, 0.8f}, glow, 0.01f);
    for (int side = 0; side < 2; ++side) {
        EmitterPlan e;
        e.name = side ? "knock_right" : "knock_left";
        e.particles = 16;
        e.lifetime = 0.6f;
        e.particleSpeed = 1.5f;
        e.spriteSize = 0.25f;
        e.picture = side ? star : glow;
        e.spin = side == 1;
        float x = (side ? 1.5f : -1.5f) * 2.0f * ball;
        e.position = still({x, barY + 0.3f - threadLength, 0.0f});
        // A flash on each knock: the outer marble meets the row every half period. Keyed every
        // frame, as the pendulums are, so the flash peaks on the knock's own frame.
        e.color = sampleVector(end, frames(b, 1), [=](float t) {
            float phase = std::fmod(t / period + (side ? 0.5f : 0.0f), 1.0f);
            float flash = std::exp(-phase * 12.0f);
            return side ? V3{1, 1, 1} : V3{0.5f, 0.9f, 1.0f} * flash;
        });
        b.scene.emitters.push_back(e);
    }
}

float islandHeight(float x, float z) {
    // An uneven coastline, a ridged main peak, a second hill and a cove on the east side.
    float angle = std::atan2(z, x);
    float coast = 24.0f * (1.0f + 0.22f * std::sin(3.0f * angle + 0.7f) +
                           0.12f * std::sin(5.0f * angle + 2.0f));
    float r = std::hypot(x, z) / coast;
    float dome = std::max(0.0f, 1.0f - r * r);
    float n = tileFbm((x + 40.0f) / 10.0f, (z + 40.0f) / 10.0f, 8, 4, 101);
    float ridge = 1.0f - std::abs(2.0f * n - 1.0f);
    ridge = ridge * ridge;
    float peak = std::exp(-std::pow(std::hypot(x + 4.0f, z - 3.0f) / 7.5f, 2.0f));
    float hill = std::exp(-std::pow(std::hypot(x - 9.0f, z + 7.0f) / 5.0f, 2.0f));
    float cove = std::exp(-std::pow(std::hypot(x - 16.0f, z - 9.0f) / 6.0f, 2.0f));
    return 5.0f * dome * dome + 7.0f * peak + 3.5f * hill + 8.0f * ridge * dome * dome -
           5.0f * cove - 1.5f;
}

// Where a walk in from the sea along `angle` first reaches `level`.
V3 shorePoint(float angle, float level) {
    for (float r = 40.0f; r > 0.0f; r -= 0.1f) {
        float x = r * std::cos(angle), z = r * std::sin(angle);
        if (islandHeight(x, z) >= level)
            return {x, islandHeight(x, z), z};
    }
    return {};
}

// Palms: a bent trunk and a crown of drooping fronds, both sides of each frond drawn.
MeshData palm(float height, float lean, uint32_t seed) {
    std::vector<V3> trunk;
    for (int i = 0; i <= 6; ++i) {
        float s = i / 6.0f;
        trunk.push_back({lean * s * s, height * s, 0.0f});
    }
    MeshData m = tube(
        trunk, [](int i) { return 0.28f - 0.025f * i; }, 6, 0, 1.0f, 0.5f);
    V3 top = trunk.back();
    for (int k = 0; k < 7; ++k) {
        float a = 2.0f * pi * (k + 0.13f * (seed % 5)) / 7.0f;
        V3 out{std::cos(a), 0.0f, std::sin(a)}, side{-std::sin(a), 0.0f, std::cos(a)};
        MeshData frond;
        for (int j = 0; j <= 4; ++j) {
            float s = j / 4.0f;
            float w = 0.55f * std::sin(pi * (0.15f + 0.85f * s));
            V3 c = top + out * (2.6f * s) + V3{0.0f, 0.6f * s - 1.6f * s * s, 0.0f};
            frond.vertices.push_back(c - side * w);
            frond.vertices.push_back(c + side * w);
        }
        for (int j = 0; j < 4; ++j) {
            int q = 2 * j;
            float v0 = j / 4.0f, v1 = (j + 1) / 4.0f;
            frond.triangles.push_back({{q, q + 2, q + 3}, {0, v0, 0, v1, 1, v1}, 1});
            frond.triangles.push_back({{q, q + 3, q + 1}, {0, v0, 1, v1, 1, v0}, 1});
        }
        MeshData back = frond;
        flip(back);
        append(m, frond);
        append(m, back);
    }
    return m;
}

V3 islandColor(float x, float z) {
    float h = islandHeight(x, z);
    float n = tileFbm((x + 40.0f) / 4.0f, (z + 40.0f) / 4.0f, 20, 3, 103);
    V3 sand{0.92f, 0.84f, 0.6f}, grass{0.25f, 0.6f, 0.2f}, forest{0.1f, 0.35f, 0.12f},
        rock{0.5f, 0.45f, 0.4f}, shallow{0.2f, 0.6f, 0.65f};
    if (h < -0.2f)
        return lerp(shallow, sand, smoothstep(-1.5f, -0.2f, h));
    if (h < 1.0f)
        return sand * (0.9f + 0.2f * n);
    V3 c = lerp(sand, grass, smoothstep(1.0f, 2.0f, h));
    c = lerp(c, forest, smoothstep(4.0f, 8.0f, h + 3.0f * (n - 0.5f)));
    c = lerp(c, rock, smoothstep(10.0f, 13.0f, h + 2.0f * (n - 0.5f)));
    return c * (0.8f + 0.4f * n);
}

constexpr float islandHalf = 32.0f;

// The island's moments on the scene's clock, which starts into the segment; the song's beats
// are counted from the segment's start.
struct IleClock {
    float sceneStart = 0.0f;
    float beat = 0.0f;
    float lands = 0.0f; // the giant marble's landing
    float irisOpen = 0.0f, irisClose = 0.0f;
    int beatsPerFlash = 4;
};
IleClock ileClock(const segments::Segment7Cues& cues) {
    const float start = cues.moments.sceneStart;
    return {start,
            static_cast<float>(segments::beatSeconds(cues.stage.tempo)),
            cues.moments.marbleLands - start,
            cues.moments.irisOpen - start,
            cues.moments.irisClose - start,
            cues.beatsPerFlash};
}

// Where the giant marble rests on its hill.
V3 marbleRest() {
    const float x = -3.2f, z = 3.2f;
    return {x, islandHeight(x, z) - 1.2f + 3.2f, z};
}

// The giant marble drops out of the sky (two beats of fall) and lands on the hill on its
// moment, bounces once and lands again a beat later: each touch on a beat of the song.
V3 marbleDrop(float t, float lands, float beat) {
    const float fall = 2.0f * beat, height = 70.0f;
    const float g = 2.0f * height / (fall * fall);
    const V3 rest = marbleRest();
    float up = 0.0f;
    if (t < lands - fall)
        up = height;
    else if (t < lands)
        up = height - 0.5f * g * (t - lands + fall) * (t - lands + fall);
    else if (t < lands + beat)
        up = 0.5f * g * (t - lands) * (lands + beat - t);
    return rest + V3{0.0f, up, 0.0f};
}

// The camera keeps the sun behind it: a sky dome is lit on the side away from the light, and
// that is the side it looks at. It passes its marks on the song's bars.
std::vector<Control> ilePath(const segments::Segment7Cues& cues) {
    const std::array<V3, 6> at = {V3{215.0f, 64.0f, 9.0f},  V3{237.0f, 50.0f, 10.0f},
                                  V3{260.0f, 44.0f, 8.0f},  V3{287.0f, 42.0f, 11.0f},
                                  V3{310.0f, 46.0f, 17.0f}, V3{335.0f, 54.0f, 27.0f}};
    std::vector<Control> path;
    for (size_t i = 0; i < at.size(); ++i)
        path.push_back({cues.moments.cameraMarks[i] - cues.moments.sceneStart, at[i]});
    return path;
}

// While the iris closes (the segment's last three seconds) the camera holds the island and the
// marble, the lighthouse lamp, whose colour the iris takes, goes out, and in the last moments
// night rises over the camera: the show ends on black. In scene time: nightfall just before
// the iris starts closing, full night just before it is shut.
struct Night {
    float fall = 0.0f;
    float done = 0.0f;
};
Night nightOf(const segments::Segment7Cues& cues) {
    const float start = cues.moments.sceneStart;
    return {cues.moments.irisClose - start - 0.2f, cues.stage.threshold - start - 0.25f};
}

CameraPlan ileCamera(const segments::Segment7Cues& cues, float end, float step) {
    const auto& marks = cues.moments.cameraMarks;
    const float start = cues.moments.sceneStart;
    // The last aim is below the marble: the island fills the opening the iris leaves.
    const std::vector<Control> aim = {{marks[0] - start, {0.0f, 6.0f, 0.0f}},
                                      {marks[2] - start, {-2.0f, 5.0f, 2.0f}},
                                      {marks[4] - start, {-4.0f, 6.0f, 3.0f}},
                                      {marks[5] - start, marbleRest() - V3{0.0f, 2.0f, 0.0f}}};
    const std::vector<Control> path = ilePath(cues);
    CameraPlan cam;
    cam.eye = sampleVector(end, step, [&](float t) { return orbit(path, t, {}); });
    cam.target = sampleVector(end, step, [&](float t) { return curve(aim, t); });
    cam.fov = {{0.0f, 50.0f}};
    return cam;
}

// Night rising over the camera: a black ball, seen from outside and from inside, comes up from
// under the eye in the last moments and closes round it. Until then it lies past the far plane.
void ileNightfall(SceneBuilder& b, const std::vector<VectorKey>& eye, Night night) {
    const float radius = 6.0f;
    std::string black = addTexture(b, solid("ile_night.jpg", {0.0f, 0.0f, 0.0f}));
    MeshData shell = sphere(radius, 16, 8, 0);
    MeshData inside = shell;
    flip(inside);
    append(shell, inside);
    const float rise = night.done - 0.4f;
    std::vector<VectorKey> keys;
    for (const VectorKey& k : eye) {
        const float t = k.seconds;
        const float below =
            t < rise ? 500.0f : radius * (1.7f - 0.8f * smoothstep(rise, night.done, t));
        keys.push_back({t, k.value - V3{0.0f, below, 0.0f}});
    }
    addObject(b, "night", false, std::move(shell), {{black, {0.0f, 0.0f, 0.0f}}}, keys);
}

// The colour the sea takes far out, where it meets the sky dome.
constexpr V3 farSea{0.08f, 0.2f, 0.34f};
// The island's two lights; the far sea's veil is painted for them.
constexpr V3 sunLight{1.0f, 0.85f, 0.65f}, skyLight{0.25f, 0.35f, 0.55f};

// The far sea: a veil over the sea that rides with the eye, clear near it and opaque before the
// sky dome cuts the sea off, so the near sea's waves fade into the far sea's colour instead of
// ending in a hard line. The renderer draws what holds the eye smaller first: the veil is wider
// than the sea, so it comes after it and blends over it.
//
// Where the veil would meet the dome, a flat veil (lit face up) and the dome (lit as its inside
// faces, darker or lighter across the view as it turns from the sun) cannot meet in one colour
// all round. So short of the dome the veil curves up into a low rim, its normals turning from up
// to facing the eye as the dome's do there, and the rim fades out as it rises: the veil's colour
// turns into the dome's over a band, with no line anywhere. The rim stands inside the dome's cut
// through the sea at every height the eye takes (at least 80 units out) and is lower than the eye.
void ileHaze(SceneBuilder& b) {
    const float clearTo = 45.0f, opaqueFrom = 72.0f; // the flat veil, from the eye's foot
    const float bendFrom = 74.0f, rimAt = 79.5f;     // the curve up into the rim
    const float rimOpaqueTo = 2.5f, rimTop = 5.0f;   // the rim fades out over these heights
    const float floorY = 0.15f;
    std::vector<ProfilePoint> profile;
    for (float r = 0.0f; r < bendFrom; r += 4.0f)
        profile.push_back({r, floorY});
    // A quarter ellipse: level at its foot, upright at the rim.
    const int bendSteps = 12;
    for (int i = 0; i <= bendSteps; ++i) {
        const float a = 0.5f * pi * static_cast<float>(i) / bendSteps;
        profile.push_back({bendFrom + (rimAt - bendFrom) * std::sin(a),
                           floorY + rimOpaqueTo * (1.0f - std::cos(a))});
    }
    for (int i = 1; i <= 4; ++i)
        profile.push_back({rimAt, floorY + rimOpaqueTo + (rimTop - rimOpaqueTo) * i / 4.0f});
    // Where along the profile (texture v, from 0 at the eye's foot to 1 at the rim's top) each
    // point lies, as lathe() lays v out: by length along the profile.
    std::vector<float> along{0.0f};
    for (size_t i = 1; i < profile.size(); ++i)
        along.push_back(along.back() + std::hypot(profile[i].radius - profile[i - 1].radius,
                                                  profile[i].y - profile[i - 1].y));
    const float total = along.back();
    auto pointAt = [=](float v) {
        const float s = v * total;
        size_t i = 1;
        while (i + 1 < along.size() && along[i] < s)
            ++i;
        const float f =
            std::clamp((s - along[i - 1]) / std::max(1e-6f, along[i] - along[i - 1]), 0.0f, 1.0f);
        return ProfilePoint{profile[i - 1].radius + f * (profile[i].radius - profile[i - 1].radius),
                            profile[i - 1].y + f * (profile[i].y - profile[i - 1].y)};
    };
    // The picture's top row is the profile's end (texture v runs up from its bottom row).
    auto alongRow = [=](float row) { return pointAt(1.0f - row); };
    // Lit face up, the veil takes the sun (behind the camera, about 23 degrees up) at a slant, the
    // sky's light in full and little of the sun's broad highlight; the rim's top and the dome's
    // far sea past it face the eye and the sun, and their light is full. Each point of the veil
    // is painted so that, lit as it lies, it comes out in the colour the dome's far sea has.
    auto tiltAt = [=](float v) { // the normal's turn from straight up, in radians
        const ProfilePoint a = pointAt(std::max(0.0f, v - 0.002f));
        const ProfilePoint c = pointAt(std::min(1.0f, v + 0.002f));
        return std::atan2(c.y - a.y, std::max(1e-6f, c.radius - a.radius));
    };
    auto lit = [](float tilt) {
        // In the plane of the eye and the normal: towards the eye, and up.
        const float s = std::sin(tilt), c = std::cos(tilt);
        const float sunOn = std::max(0.0f, 0.87f * s + 0.39f * c);
        const float highlight =
            sunOn > 0.0f ? std::pow(std::max(0.0f, 0.95f * s + 0.3f * c), 2.5f) : 0.0f;
        const V3 l = V3{0.3f, 0.3f, 0.3f} + (sunLight * sunOn + skyLight * c) * 0.5f +
                     V3{highlight, highlight, highlight};
        return V3{std::min(1.0f, l.x), std::min(1.0f, l.y), std::min(1.0f, l.z)};
    };
    const V3 facing = lit(0.5f * pi);
    std::string colour =
        addTexture(b, paint("ile_haze.jpg", 256, 256, [=](float, float row) {
                       const V3 here = lit(tiltAt(1.0f - row));
                       return V3{farSea.x * facing.x / here.x, farSea.y * facing.y / here.y,
                                 farSea.z * facing.z / here.z};
                   }));
    std::string mask =
        addTexture(b, paintGrey("ile_haze_mask.jpg", 256, [=](float, float row) {
                       const ProfilePoint p = alongRow(row);
                       const float rise = p.y - floorY;
                       return smoothstep(clearTo, opaqueFrom, p.radius) *
                              (1.0f - smoothstep(rimOpaqueTo, rimTop - floorY, rise));
                   }));
    MeshData veil = lathe(profile, 64, 0, 1.0f, 1.0f);
    flip(veil); // seen from above and from inside the rim
    std::vector<VectorKey> above;
    for (const VectorKey& k : b.scene.cameras[0].eye)
        above.push_back({k.seconds, {k.value.x, 0.0f, k.value.z}});
    addObject(b, "far_sea", true, std::move(veil), {{colour, farSea, mask}}, above);
}

// A soft shadow on the hill where the giant marble rests: laid on the island's own grid cells,
// a little above them, so it follows the ground without cutting into it. An object of its own:
// masked, it is drawn after the opaque island and writes no depth. Sunk under the hill until the
// marble drops, it rises into place as the marble falls onto it.
void ileMarbleShadow(SceneBuilder& b, float end, float step, const IleClock& clock) {
    const int cells = 6;
    const float half = cells * islandHalf / 40.0f; // the island's cells are 1.6 wide
    const V3 at = marbleRest();
    MeshData ground = heightGrid(
        half, half, cells, cells,
        [=](float x, float z) { return islandHeight(x + at.x, z + at.z) + 0.12f; }, 0, 1.0f);
    const float fall = 2.0f * clock.beat;
    addObject(b, "giant_marble_shadow", false, std::move(ground),
              {shadowMaterial(b, "ile_shadow", 0.75f, 0.65f)},
              sampleVector(end, step, [&](float t) {
                  const float sunk = 1.0f - smoothstep(clock.lands - fall, clock.lands, t);
                  return V3{at.x, -4.0f * sunk, at.z};
              }));
}

// The sea, the island and the giant marble on its hill.
void ileLand(SceneBuilder& b, const std::string& sky, float end, const IleClock& clock) {
    std::string sea =
        addTexture(b, paint("ile_sea.jpg", 128, 128, [](float u, float v) {
                       float n = tileFbm(u * 8.0f, v * 8.0f, 8, 4, 112);
                       float wave =
                           std::pow(std::abs(std::sin(2.0f * pi * (u * 4.0f + 2.0f * n))), 12.0f);
                       return lerp(V3{0.05f, 0.25f, 0.45f} * (0.8f + 0.4f * n),
                                   V3{0.7f, 0.85f, 0.95f}, wave * 0.5f);
                   }));
    std::string land =
        addTexture(b, paint("ile_land.jpg", 256, 256, [=](float u, float v) {
                       return islandColor(-islandHalf + 2.0f * islandHalf * u,
                                          -islandHalf + 2.0f * islandHalf * (1.0f - v));
                   }));
    std::string giant = addTexture(b, catsEye("ile_giant.jpg", {0.2f, 0.5f, 0.8f},
                                              {1.0f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.2f}, 4, 114));
    addSkyDome(b, skyDome, sky, 85.0f, b.scene.cameras[0].eye, 64);
    addObject(b, "sea", false, disc(140.0f, 48, 0, 48.0f), {{sea, {0.1f, 0.3f, 0.5f}}}, still({}));
    ileHaze(b);
    addObject(b, "island", true, heightGrid(islandHalf, islandHalf, 40, 40, islandHeight, 0, 1.0f),
              {{land, {0.4f, 0.5f, 0.3f}}}, still({}));
    // Keyed every frame: the landings are sharp.
    const float step = frames(b, 1);
    ileMarbleShadow(b, end, step, clock);
    addObject(
        b, "giant_marble", true, sphere(3.2f, 32, 16, 0), {{giant, {0.2f, 0.5f, 0.8f}}},
        sampleVector(end, step, [&](float t) { return marbleDrop(t, clock.lands, clock.beat); }),
        spinKeys(end, step, {0, 1, 0}, 0.25f));
}

// The lighthouse on its cape, marbles on the beach and palms along the shore.
V3 ileShore(SceneBuilder& b, const std::string& wood) {
    std::string stripes = addTexture(b, paint("ile_lighthouse.jpg", 64, 64, [](float, float v) {
                                         return std::fmod(v * 4.0f, 1.0f) < 0.5f
                                                    ? V3{0.9f, 0.15f, 0.1f}
                                                    : V3{0.95f, 0.95f, 0.9f};
                                     }));
    std::string leaf =
        addTexture(b, paint("ile_leaf.jpg", 32, 32, [](float u, float) {
                       float vein = std::exp(-std::pow((u - 0.5f) * 12.0f, 2.0f));
                       return lerp(V3{0.15f, 0.45f, 0.12f}, V3{0.6f, 0.7f, 0.3f}, vein);
                   }));
    std::string pebble = addTexture(b, catsEye("ile_pebble.jpg", {0.7f, 0.2f, 0.3f},
                                               {1.0f, 0.9f, 0.5f}, {0.3f, 0.8f, 0.9f}, 3, 115));
    V3 cape = shorePoint(-0.6f, 2.2f);
    addObject(b, "lighthouse", true,
              lathe({{0.0f, -0.5f},
                     {1.3f, -0.5f},
                     {0.9f, 7.0f},
                     {1.25f, 7.1f},
                     {1.25f, 7.4f},
                     {0.6f, 7.5f},
                     {0.55f, 8.6f},
                     {0.8f, 8.7f},
                     {0.0f, 9.6f}},
                    16, 0, 1.0f, 1.0f),
              {{stripes, {0.9f, 0.2f, 0.1f}}}, still(cape));
    for (int i = 0; i < 6; ++i) {
        float r = 0.45f + 0.15f * (i % 3);
        V3 p = shorePoint(1.2f + 0.45f * i, 0.2f);
        addObject(b, "pebble" + std::to_string(i), true, sphere(r, 16, 8, 0),
                  {{pebble, {0.7f, 0.2f, 0.3f}}}, still(p + V3{0.0f, r * 0.8f, 0.0f}));
    }
    MeshData palms;
    for (int i = 0; i < 7; ++i) {
        V3 p = shorePoint(2.0f + 0.62f * i, 1.3f + 0.3f * (i % 3));
        MeshData one = palm(4.0f + 0.6f * (i % 3), 1.2f, static_cast<uint32_t>(i));
        V3 outward = normalized({p.x, 0.0f, p.z});
        transform(one, quatAxisAngle({0, 1, 0}, -std::atan2(outward.z, outward.x)),
                  p - V3{0, 0.3f, 0});
        append(palms, one);
    }
    addObject(b, "palms", false, std::move(palms),
              {{wood, {0.45f, 0.3f, 0.15f}}, {leaf, {0.2f, 0.5f, 0.15f}}}, still({}));
    return cape;
}

// A hull and a sail, sailing round the island.
void ileBoat(SceneBuilder& b, const std::string& wood, float end) {
    std::string sail = addTexture(b, solid("ile_sail.jpg", {0.95f, 0.93f, 0.85f}));
    MeshData boat = lathe({{0.0f, -0.6f}, {0.9f, -0.4f}, {1.2f, 0.3f}, {0.0f, 0.3f}}, 10, 0);
    for (V3& v : boat.vertices)
        v.z *= 2.6f;
    MeshData mast = box({0.06f, 2.2f, 0.06f}, 0, 1.0f);
    transform(mast, Quat{}, {0.0f, 2.4f, 0.0f});
    append(boat, mast);
    MeshData canvas;
    canvas.vertices = {{0.0f, 0.7f, 1.6f}, {0.0f, 4.5f, 0.1f}, {0.0f, 0.7f, -1.4f}};
    canvas.triangles = {{{0, 1, 2}, {0, 0, 0.5f, 1, 1, 0}, 1},
                        {{0, 2, 1}, {0, 0, 1, 0, 0.5f, 1}, 1}};
    append(boat, canvas);
    auto sailing = [](float t) {
        float a = 0.5f - 0.07f * t;
        return V3{34.0f * std::sin(a), 0.35f + 0.1f * std::sin(2.0f * t), 34.0f * std::cos(a)};
    };
    addObject(b, "boat", false, std::move(boat),
              {{wood, {0.45f, 0.3f, 0.15f}}, {sail, {0.95f, 0.95f, 0.9f}}},
              sampleVector(end, b.step, sailing), sampleOrientation(end, b.step, [](float t) {
                  float a = -0.07f * t; // heading turns with the circle
                  return quatMul(quatAxisAngle({0, 1, 0}, a),
                                 quatAxisAngle({0, 0, 1}, 0.06f * std::sin(1.3f * t)));
              }));
}

// The lighthouse's beam flashes on the song's bars while the iris is open. It comes before the
// lamp, whose steady colour the iris takes.
void ileBeam(SceneBuilder& b, V3 lamp, const std::string& glow, float end, const IleClock& clock) {
    const float every = static_cast<float>(clock.beatsPerFlash) * clock.beat;
    // Keyed every frame, so each flash peaks on its beat's own frame.
    auto flash = [=](float t) {
        if (t < clock.irisOpen || t > clock.irisClose)
            return V3{};
        const float song = t + clock.sceneStart;
        const float phase = song - every * std::floor(song / every + 1e-4f);
        return V3{1.0f, 0.9f, 0.6f} * std::exp(-phase * 5.0f);
    };
    b.scene.emitters.push_back({.name = "lighthouse_beam",
                                .particles = 6,
                                .lifetime = 0.5f,
                                .particleSpeed = 0.2f,
                                .spriteSize = 4.0f,
                                .picture = glow,
                                .position = still(lamp),
                                .color = sampleVector(end, frames(b, 1), flash)});
}

void ileEmitters(SceneBuilder& b, V3 cape, float end, Night night, const IleClock& clock) {
    std::string glow = addSprite(b, glowSprite("ile_glow.jpg", 1.5f));
    std::string star = addSprite(b, starSprite("ile_star.jpg", 8));
    // The sun follows the camera round, a little to its side: the sky dome, lit as the inside
    // of a ball, is dark on the half that faces the sun, and every part of it the camera sees
    // stays on the lit half, so no edge of that shading crosses the sky or the far sea. The sky's
    // light comes from straight above: on the dome it stops at the horizon, where the colours
    // change anyway.
    std::vector<VectorKey> sun;
    for (const VectorKey& k : b.scene.cameras[0].eye) {
        const float bearing = std::atan2(k.value.x, k.value.z) - 20.0f * pi / 180.0f;
        sun.push_back(
            {k.seconds, normalized({0.95f * std::sin(bearing), 0.4f, 0.95f * std::cos(bearing)})});
    }
    addLight(b, "light_sun", sun.front().value, sunLight, glow, 0.01f).position = std::move(sun);
    addLight(b, "light_sky", {0.0f, 1.0f, 0.0f}, skyLight, glow, 0.01f);
    const V3 lampAt = cape + V3{0.0f, 8.1f, 0.0f};
    ileBeam(b, lampAt, glow, end, clock);
    // The iris is drawn in the colour of the last sprite: white, until the lamp goes out.
    auto lit = [=](float t) {
        return V3{1, 1, 1} * (1.0f - smoothstep(night.fall, night.done, t));
    };
    b.scene.emitters.push_back({.name = "lighthouse_lamp",
                                .particles = 10,
                                .lifetime = 1.5f,
                                .particleSpeed = 0.4f,
                                .spriteSize = 1.4f,
                                .picture = star,
                                .spin = true,
                                .position = still(lampAt),
                                .color = sampleVector(end, 0.1f, lit)});
}

} // namespace

// Segment 6: a Newton's cradle of five marbles on a marble table, seen from a slow orbit.
// The outer marbles take turns; sparks mark each knock.
ScenePlan buildScene53(const segments::Segment6Cues& cues) {
    SceneBuilder b;
    startScene(b, cues.stage);
    const float end = cues.stage.threshold + 1.0f;
    b.scene.cameras.push_back(cradleCamera(end, b.step));
    std::string sky =
        addTexture(b, skyGradient("cradle_sky.jpg", {0.02f, 0.02f, 0.03f}, {0.2f, 0.18f, 0.25f},
                                  {0.05f, 0.05f, 0.06f}, 0.0f, 91));
    std::string table = addTexture(
        b, stoneMarble("cradle_table.jpg", 256, {0.14f, 0.13f, 0.16f}, {0.45f, 0.42f, 0.4f}, 92));
    std::string steel = addTexture(
        b, stoneMarble("cradle_steel.jpg", 64, {0.7f, 0.72f, 0.8f}, {1.0f, 1.0f, 1.0f}, 93));
    std::string skin = addTexture(b, catsEye("cradle_marble.jpg", {0.15f, 0.45f, 0.75f},
                                             {0.95f, 0.95f, 1.0f}, {1.0f, 0.8f, 0.2f}, 4, 94));
    addSkyDome(b, skyDome, sky, 60.0f, b.scene.cameras[0].eye);
    addObject(b, "table", false, box({9.0f, 0.4f, 6.0f}, 0, 2.0f), {{table, {0.2f, 0.2f, 0.2f}}},
              still({0.0f, -0.4f, 0.0f}));
    cradleFrame(b, steel);
    cradleLooseMarbles(b, skin, end);
    const float period = swingPeriod(cues);
    cradlePendulums(b, skin, steel, end, period);
    cradleShadows(b, end, period);
    cradleEmitters(b, end, period);
    return b.scene;
}

// Segment 7: an island in a wide sea under an evening sky: a lighthouse, a giant marble on the
// hill, marbles on the beach and a sailing boat. The camera comes in from the sea, circles the
// island and holds it while the iris closes and night falls.
ScenePlan buildIle(const segments::Segment7Cues& cues) {
    SceneBuilder b;
    startScene(b, cues.stage);
    // The scene's clock starts into the segment: it runs to the segment's end, and a second on.
    const float end = cues.stage.threshold - cues.moments.sceneStart + 1.0f;
    const Night night = nightOf(cues);
    const IleClock clock = ileClock(cues);
    b.scene.cameras.push_back(ileCamera(cues, end, b.step));
    // Night at the zenith and a warm horizon. The dome rides with the eye inside the sea's disc,
    // so the sea ends where it meets the dome: below the horizon the dome carries the far sea's
    // colour and its glitter, and the sea, veiled in that colour before it gets there, seems to
    // go on to the horizon.
    std::string sky = addTexture(
        b, paint("ile_sky.jpg", 512, 512, [](float u, float v) {
            const V3 horizon{0.95f, 0.75f, 0.55f};
            if (v < 0.5f) {
                float cloud = tileFbm(u * 8.0f, v * 8.0f, 8, 6, 111);
                return lerp(V3{}, horizon, std::pow(v * 2.0f, 2.0f)) * (0.85f + 0.3f * cloud);
            }
            float glitter = tileFbm(u * 128.0f, v * 128.0f, 128, 2, 116);
            return lerp(horizon, farSea * (0.7f + 0.6f * glitter), smoothstep(0.5f, 0.507f, v));
        }));
    std::string wood =
        addTexture(b, paint("ile_wood.jpg", 64, 64, [](float u, float v) {
                       float g = std::sin(
                           2.0f * pi * (v * 6.0f + 1.5f * tileFbm(u * 4.0f, v * 4.0f, 4, 3, 113)));
                       return V3{0.45f, 0.28f, 0.14f} * (0.85f + 0.15f * g);
                   }));
    ileLand(b, sky, end, clock);
    V3 cape = ileShore(b, wood);
    ileBoat(b, wood, end);
    ileEmitters(b, cape, end, night, clock);
    ileNightfall(b, b.scene.cameras[0].eye, night);
    return b.scene;
}

} // namespace scenegen
