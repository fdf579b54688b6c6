// The tunnel flight (segment 3) and the arena with its explosion (segment 5).
#include "scenes.h"

#include <numbers>

namespace scenegen {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The tunnel's centre line: gentle bends in both directions keep the far end out of sight.
V3 tunnelCentre(float s) {
    return {9.0f * std::sin(s / 23.0f) + 3.0f * std::sin(s / 9.0f),
            5.0f * std::sin(s / 31.0f) + 1.5f * std::sin(s / 13.0f + 1.0f) - 1.5f * std::sin(1.0f),
            -s};
}

float cameraDistance(float t) {
    return 4.0f + 5.5f * t + 0.045f * t * t;
}

TexturePlan tunnelPanel(const std::string& file, V3 stripe) {
    return paint(file, 128, 128, [=](float u, float v) {
        float n = tileFbm(u * 8.0f, v * 8.0f, 8, 4, 61);
        V3 c = V3{0.16f, 0.17f, 0.22f} * (0.7f + 0.6f * n);
        float pu = std::fmod(u * 4.0f, 1.0f), pv = std::fmod(v * 2.0f, 1.0f);
        float seam = std::min({pu, 1.0f - pu, pv, 1.0f - pv});
        if (seam < 0.03f)
            c = c * 0.4f;
        else if (seam < 0.06f)
            c = c * 1.5f;
        // A glowing strip along the flight direction on every panel.
        float strip = std::exp(-std::pow((pu - 0.5f) * 40.0f, 2.0f));
        c = c + stripe * strip;
        return c;
    });
}

CameraPlan tunnelCamera(float end, float step) {
    CameraPlan cam;
    cam.eye = sampleVector(end, step, [](float t) {
        float s = cameraDistance(t);
        return tunnelCentre(s) + V3{0.0f, 0.6f * std::sin(0.7f * t), 0.0f};
    });
    cam.target =
        sampleVector(end, step, [](float t) { return tunnelCentre(cameraDistance(t) + 9.0f); });
    cam.fov = sampleScalar(end, 0.5f, [](float t) { return 62.0f + 6.0f * std::sin(0.3f * t); });
    return cam;
}

// The tube in 30-unit pieces (smoothing is paid per piece at load), gold hoops across it and a
// glowing marble at the far end.
void tunnelWalls(SceneBuilder& b, float length, float end) {
    // The stripes change colour from piece to piece: cyan, violet, then amber.
    const std::string panels[] = {
        addTexture(b, tunnelPanel("tunnel_panel.jpg", {0.2f, 0.75f, 1.0f})),
        addTexture(b, tunnelPanel("tunnel_panel_violet.jpg", {0.75f, 0.3f, 1.0f})),
        addTexture(b, tunnelPanel("tunnel_panel_amber.jpg", {1.0f, 0.6f, 0.15f}))};
    std::string gold = addTexture(
        b, stoneMarble("tunnel_gold.jpg", 64, {0.9f, 0.65f, 0.25f}, {1.0f, 0.95f, 0.7f}, 66));
    std::string cap = addTexture(b, catsEye("tunnel_cap.jpg", {0.55f, 0.65f, 0.95f},
                                            {0.2f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f}, 4, 67));
    constexpr float piece = 30.0f, ringStep = 1.5f, radius = 4.0f, start = -2.0f;
    const int sides = 16, ringsPerPiece = static_cast<int>(piece / ringStep);
    int pieces = static_cast<int>(length / piece);
    // One tube for the whole flight, cut into pieces along its rings: each piece ends on the
    // ring the next one starts with, so the joins carry no step. The radius swells with a
    // period that puts every join where the wall's slope is the same on both sides, so the
    // pieces' own smoothing agrees there too.
    std::vector<V3> centres;
    for (int g = 0; g <= pieces * ringsPerPiece; ++g)
        centres.push_back(tunnelCentre(start + ringStep * static_cast<float>(g)));
    MeshData tubeAll = tube(
        centres,
        [](int g) { return radius + 0.25f * std::sin(2.0f * pi * static_cast<float>(g) / 10.0f); },
        sides, 0, 4.0f, 0.5f);
    flip(tubeAll);
    for (int p = 0; p < pieces; ++p) {
        MeshData wall = tubeRings(tubeAll, sides, p * ringsPerPiece, (p + 1) * ringsPerPiece);
        // Gold hoops every 7.5 units, set across the tube: slender and dull enough that the
        // greetings added over them still read where a hoop sweeps behind their letters.
        for (float s = p * piece + 3.0f; s < (p + 1) * piece; s += 7.5f) {
            V3 c = tunnelCentre(s);
            V3 dir = normalized(tunnelCentre(s + 0.5f) - tunnelCentre(s - 0.5f));
            MeshData hoop = torus(radius - 0.15f, 0.13f, 24, 6, 1, 3.0f);
            V3 axis = cross({0, 1, 0}, dir);
            float angle = std::acos(std::clamp(dot({0, 1, 0}, dir), -1.0f, 1.0f));
            transform(hoop, quatAxisAngle(axis, angle), c);
            append(wall, hoop);
        }
        V3 pivot = tunnelCentre(p * piece);
        transform(wall, Quat{}, V3{} - pivot);
        addObject(b, "wall" + std::to_string(p), true, std::move(wall),
                  {{panels[(p / 3) % 3], {0.2f, 0.25f, 0.3f}}, {gold, {0.5f, 0.38f, 0.16f}}},
                  still(pivot));
    }
    // A glowing marble closes the far end: wider than the widest ring of the tube (4.25), so
    // nothing past the tube's end shows round it.
    V3 endPoint = tunnelCentre(length - 8.0f);
    addObject(b, "end_marble", true, sphere(4.5f, 32, 16, 0), {{cap, {0.7f, 0.8f, 1.0f}}},
              still(endPoint), spinKeys(end, b.step, {0.0f, 0.3f, 1.0f}, 0.8f));
}

void tunnelEmitters(SceneBuilder& b, float end) {
    std::string glow = addSprite(b, glowSprite("tunnel_glow.jpg", 2.2f));
    std::string star = addSprite(b, starSprite("tunnel_star.jpg", 4));
    EmitterPlan& key =
        addLight(b, "light_sweep", {0.0f, 1.0f, 0.0f}, {0.9f, 0.85f, 1.0f}, glow, 0.01f);
    key.position = sampleVector(end, b.step, [](float t) {
        return V3{std::cos(0.9f * t), std::sin(0.9f * t), 0.4f};
    });
    EmitterPlan& warm =
        addLight(b, "light_warm", {0.0f, -1.0f, 0.0f}, {0.6f, 0.3f, 0.2f}, glow, 0.01f);
    warm.position = sampleVector(end, b.step, [](float t) {
        return V3{-std::cos(0.5f * t + 1.0f), -std::sin(0.5f * t + 1.0f), -0.3f};
    });
    warm.color =
        colorCycle(end, 4.0f, {{0.6f, 0.3f, 0.2f}, {0.2f, 0.3f, 0.7f}, {0.5f, 0.2f, 0.6f}});
    const V3 orbColors[] = {{0.3f, 0.8f, 1.0f}, {1.0f, 0.35f, 0.8f}, {1.0f, 1.0f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        EmitterPlan e;
        e.name = "orb" + std::to_string(i);
        e.particles = 30;
        e.lifetime = 1.0f;
        e.particleSpeed = 1.2f;
        e.spriteSize = i == 2 ? 0.5f : 0.7f;
        e.picture = i == 2 ? star : glow;
        e.spin = i == 2;
        e.position = sampleVector(end, b.step, [=](float t) {
            float s = cameraDistance(t) + 10.0f + 3.0f * i + 2.0f * std::sin(0.6f * t + i);
            float a = 1.6f * t + 2.0f * pi * i / 3.0f;
            return tunnelCentre(s) + V3{1.9f * std::cos(a), 1.9f * std::sin(a), 0.0f};
        });
        // The last sprite's colour tints the greetings: the last orb stays white.
        e.color = still(orbColors[i]);
        b.scene.emitters.push_back(e);
    }
}

float bowlHeight(float r) {
    return 0.022f * r * r;
}

// The core bursts at 28 s, when the segment shows object 6 and its explosion.
constexpr V3 corePosition{0.0f, 3.2f, 0.0f};

CameraPlan arenaCamera(float end, float step, float burstTime) {
    std::vector<Control> path = {{0.0f, {-20.0f, 26.0f, 14.0f}}, {8.0f, {20.0f, 22.0f, 11.0f}},
                                 {16.0f, {70.0f, 20.0f, 9.0f}},  {24.0f, {110.0f, 18.0f, 10.0f}},
                                 {28.0f, {125.0f, 19.0f, 9.0f}}, {32.0f, {140.0f, 24.0f, 12.0f}},
                                 {36.0f, {150.0f, 26.0f, 13.0f}}};
    CameraPlan cam;
    cam.eye = sampleVector(end, step, [&](float t) {
        V3 e = orbit(path, t, {});
        float shake =
            t > burstTime && t < burstTime + 1.5f ? 0.35f * (1.0f - (t - burstTime) / 1.5f) : 0.0f;
        return e + V3{shake * std::sin(61.0f * t), shake * std::cos(47.0f * t), 0.0f};
    });
    // While the first title band crosses the middle of the screen (2 to 5.5 s), the camera aims
    // above the core, so the band runs over the far side of the bowl and not through the core.
    cam.target = sampleVector(end, step, [](float t) {
        return corePosition + V3{0.0f, 5.5f * (1.0f - smoothstep(5.6f, 7.6f, t)), 0.0f};
    });
    cam.fov = sampleScalar(end, 0.5f,
                           [=](float t) { return 52.0f - 4.0f * smoothstep(20, burstTime, t); });
    return cam;
}

// Objects 1 to 3: the bowl, inside and out, its brass rim and the spindle in its middle.
void arenaBowl(SceneBuilder& b, const std::string& brass, float end) {
    std::string felt = addTexture(
        b, marbleTiles("arena_bowl.jpg", 256, 8, {0.15f, 0.45f, 0.3f}, {0.08f, 0.25f, 0.18f}, 72));
    std::vector<ProfilePoint> bowlProfile;
    for (int i = 0; i <= 14; ++i) {
        float r = static_cast<float>(i);
        bowlProfile.push_back({r, bowlHeight(r)});
    }
    MeshData bowl = lathe(bowlProfile, 48, 0, 6.0f, 2.0f);
    flip(bowl);
    // The outside of the bowl, so that nothing underneath shows through from the side.
    append(bowl, lathe({{0.0f, -2.5f}, {9.0f, -2.0f}, {13.5f, 0.0f}, {14.7f, bowlHeight(14.0f)}},
                       48, 0, 6.0f, 0.5f));
    addObject(b, "obj1_bowl", true, std::move(bowl), {{felt, {0.1f, 0.4f, 0.25f}}}, still({})); // 1
    addObject(b, "obj2_rim", true, torus(14.2f, 0.45f, 64, 8, 0, 12.0f),
              {{brass, {0.9f, 0.6f, 0.2f}}}, still({0.0f, bowlHeight(14.0f), 0.0f})); // 2
    MeshData spindle = lathe({{0.0f, 0.0f},
                              {1.6f, 0.0f},
                              {1.2f, 0.6f},
                              {0.5f, 1.2f},
                              {0.4f, 1.8f},
                              {0.9f, 2.0f},
                              {0.0f, 2.1f}},
                             12, 0, 2.0f, 1.0f);
    addObject(b, "obj3_spindle", false, std::move(spindle), {{brass, {0.9f, 0.6f, 0.2f}}},
              still({}), spinKeys(end, b.step, {0, 1, 0}, 1.2f)); // 3
}

// Objects 4 to 7: the gyroscope rings (spinning up at the burst), the burst and the core.
void arenaCore(SceneBuilder& b, const std::string& brass, float end, float burstTime,
               const char* burstName) {
    std::string coreSkin = addTexture(b, marbleSkin("arena_core.jpg", {0.6f, 0.05f, 0.1f},
                                                    {1.0f, 0.7f, 0.2f}, {1.0f, 1.0f, 0.9f}, 74));
    std::string spikes = addTexture(
        b, stoneMarble("arena_spikes.jpg", 64, {1.0f, 0.85f, 0.4f}, {1.0f, 1.0f, 1.0f}, 75));
    for (int i = 0; i < 2; ++i) { // 4, 5: gyroscope rings round the core
        auto spin = [=](float t) {
            Quat tilt = quatAxisAngle(i ? V3{0, 0, 1} : V3{1, 0, 0}, pi / 2);
            float speed = (i ? 1.7f : -1.3f) * (t > burstTime ? 3.0f : 1.0f);
            float angle = t > burstTime ? speed * t - 2.0f * speed / 3.0f * burstTime : speed * t;
            return quatMul(quatAxisAngle({0, 1, 0}, angle), tilt);
        };
        Quat start = spin(0.0f);
        MeshData ring = torus(2.3f + 0.5f * i, 0.12f, 40, 6, 0, 6.0f);
        transform(ring, start, {});
        addObject(b, "obj" + std::to_string(4 + i) + "_gyro", true, std::move(ring),
                  {{brass, {0.9f, 0.6f, 0.2f}}}, still(corePosition),
                  sampleOrientation(end, b.step,
                                    [=](float t) { return quatMul(spin(t), quatConj(start)); }));
    }
    // 6: the burst, hidden until the explosion: long spikes out of every direction of the core.
    MeshData star;
    for (int i = 0; i < 26; ++i) {
        float y = 1.0f - 2.0f * (i + 0.5f) / 26.0f;
        float a = 2.4f * i;
        V3 dir{std::sqrt(1 - y * y) * std::cos(a), y, std::sqrt(1 - y * y) * std::sin(a)};
        MeshData spike = lathe({{0.35f, 0.0f}, {0.0f, 3.5f + 1.5f * ((i * 7) % 3)}}, 5, 0);
        V3 axis = cross({0, 1, 0}, dir);
        float angle = std::acos(std::clamp(dir.y, -1.0f, 1.0f));
        transform(spike, length(axis) > 1e-4f ? quatAxisAngle(axis, angle) : Quat{}, dir * 1.2f);
        append(star, spike);
    }
    addObject(b, burstName, false, std::move(star), {{spikes, {1.0f, 0.8f, 0.3f}}},
              still(corePosition), sampleOrientation(end, b.step, [=](float t) {
                  float a = t < burstTime
                                ? 0.0f
                                : 2.5f * (t - burstTime) + 0.8f * std::sqrt(t - burstTime);
                  return quatAxisAngle({0.3f, 1.0f, 0.2f}, a);
              }));
    addObject(b, "obj7_core", true, sphere(1.6f, 40, 20, 0), {{coreSkin, {0.7f, 0.1f, 0.1f}}},
              still(corePosition), spinKeys(end, b.step, {0.2f, 1.0f, 0.0f}, 0.8f)); // 7
}

// Objects 8 to 15: the roulette marbles.
void arenaMarbles(SceneBuilder& b, float end, float burstTime) {
    std::vector<std::string> skins;
    for (int i = 0; i < 4; ++i) {
        V3 tint = i % 2 ? V3{0.05f, 0.05f, 0.08f} : V3{0.8f, 0.1f, 0.1f};
        skins.push_back(
            addTexture(b, catsEye("arena_marble" + std::to_string(i) + ".jpg", tint,
                                  {1.0f, 0.85f, 0.3f}, {0.9f, 0.9f, 1.0f}, 3 + i % 2, 80u + i)));
    }

    for (int i = 0; i < 8; ++i) { // 8..15: the roulette marbles
        const float r0 = 0.7f;
        auto where = [=](float t) {
            float phase = 2 * pi * i / 8.0f;
            float a = phase + 1.1f * t - 0.012f * t * t;
            float rad = 10.5f - 1.8f * std::sin(0.35f * t + i) - 0.08f * t;
            V3 p{rad * std::sin(a), bowlHeight(rad) + r0, rad * std::cos(a)};
            if (t > burstTime) { // thrown outwards and up, then falling
                float d = t - burstTime;
                V3 out = normalized({p.x, 0.0f, p.z});
                p = p + out * (9.0f * d) + V3{0.0f, 11.0f * d - 6.0f * d * d, 0.0f};
            }
            return p;
        };
        addObject(b, "obj" + std::to_string(8 + i) + "_marble", true, sphere(r0, 28, 14, 0),
                  {{skins[i % 4], {0.7f, 0.1f, 0.1f}}}, sampleVector(end, b.step, where),
                  rollingKeys(end, b.step, r0, where));
    }
}

// Each marble's shadow lies on the felt, tilted with the bowl, until the burst throws the marble
// out of the bowl; the spindle shades the felt round its foot. After the scene's numbered
// objects.
void arenaShadows(SceneBuilder& b) {
    const Ground felt = [](float x, float z) {
        return bowlHeight(std::min(14.0f, std::hypot(x, z)));
    };
    ShadowCast marble{
        shadowMaterial(b, "arena_shadow", 0.75f, 0.8f), felt, {-0.4f, 1.0f, 0.6f}, 0.7f * 2.2f};
    marble.lift = 0.08f; // the felt's facets stand a little above the curve between rings
    marble.reach = 1.0f;
    for (int i = 0; i < 8; ++i) {
        // A marble thrown over the rim leaves its shadow sunk under the felt inside it.
        std::vector<VectorKey> centres = b.scene.objects[static_cast<size_t>(8 + i)].position;
        for (VectorKey& k : centres) {
            float r = std::hypot(k.value.x, k.value.z), inside = std::min(1.0f, 12.0f / r);
            k.value = {k.value.x * inside, k.value.y, k.value.z * inside};
        }
        addShadow(b, "obj" + std::to_string(8 + i) + "_shadow", marble, centres);
    }
    ShadowCast foot{shadowMaterial(b, "arena_contact", 0.7f, 0.6f), felt, {0.0f, 1.0f, 0.0f}, 2.8f};
    foot.lift = 0.08f;
    addContactShade(b, "spindle_contact", foot, {{}});
}

void arenaEmitters(SceneBuilder& b, float end, float burstTime) {
    std::string glow = addSprite(b, glowSprite("arena_glow.jpg", 1.8f));
    std::string star4 = addSprite(b, starSprite("arena_star.jpg", 8));
    addLight(b, keyLight, {-20.0f, 50.0f, 30.0f}, {1.0f, 0.9f, 0.8f}, glow, 0.01f);
    EmitterPlan& fill =
        addLight(b, fillLight, {30.0f, 10.0f, -20.0f}, {0.5f, 0.3f, 0.5f}, glow, 0.01f);
    fill.color = {{0.0f, {0.5f, 0.3f, 0.5f}},
                  {burstTime, {0.5f, 0.3f, 0.5f}},
                  {burstTime + 0.1f, {1.0f, 0.8f, 0.4f}},
                  {burstTime + 2.0f, {0.6f, 0.35f, 0.3f}},
                  {end, {0.5f, 0.3f, 0.5f}}};
    EmitterPlan heart;
    heart.name = coreGlow;
    heart.particles = 12;
    heart.lifetime = 1.5f;
    heart.particleSpeed = 0.8f;
    heart.spriteSize = 2.8f;
    heart.picture = glow;
    heart.position = still(corePosition);
    heart.color = {{0.0f, {0.6f, 0.2f, 0.1f}},
                   {burstTime, {0.6f, 0.2f, 0.1f}},
                   {burstTime + 0.1f, {1, 1, 1}},
                   {burstTime + 3.0f, {1.0f, 0.5f, 0.2f}},
                   {end, {0.8f, 0.3f, 0.1f}}};
    b.scene.emitters.push_back(heart);
    EmitterPlan debris;
    debris.name = "debris";
    debris.particles = 40;
    debris.lifetime = 1.2f;
    debris.particleSpeed = 7.0f;
    debris.spriteSize = 0.5f;
    debris.picture = star4;
    debris.spin = true;
    // Waits under the bowl, where the bowl hides it, and rises into the core for the burst.
    debris.position = sampleVector(end, b.step, [=](float t) {
        return lerp(V3{0.0f, -12.0f, 0.0f}, corePosition,
                    smoothstep(burstTime - 0.3f, burstTime, t));
    });
    debris.color = still({1, 1, 1});
    b.scene.emitters.push_back(debris);
}

} // namespace

// Segment 3: a flight along a bending tube of panels and gold rings, glowing orbs racing
// ahead with their trails. Kept dark so the additive greetings read on top of it.
ScenePlan buildTunnel(const segments::Segment3Cues& cues) {
    SceneBuilder b;
    startScene(b, cues.stage);
    const float end = cues.stage.threshold + 1.0f;
    b.scene.cameras.push_back(tunnelCamera(end, b.step));
    // On straight stretches the tube reaches past the far plane (100 units): a dome in the
    // tube's own dark colour, riding with the eye, ends the view there instead of a black hole.
    addSkyDome(b, "far", addTexture(b, solid("tunnel_far.jpg", {0.09f, 0.09f, 0.13f})), 90.0f,
               b.scene.cameras[0].eye);
    tunnelWalls(b, 270.0f, end);
    tunnelEmitters(b, end);
    return b.scene;
}

// Segment 5: marbles circle a roulette bowl round a guarded core; at the explosion the core
// bursts (object 6, a star of spikes), the marbles are blown out of the bowl and sparks fly.
ScenePlan buildScene59(const segments::Segment5Cues& cues) {
    SceneBuilder b;
    startScene(b, cues.stage);
    const float end = cues.stage.threshold + 1.0f;
    const float burstTime = cues.moments.explosion;
    b.scene.cameras.push_back(arenaCamera(end, b.step, burstTime));
    std::string sky =
        addTexture(b, skyGradient("arena_sky.jpg", {0.1f, 0.02f, 0.05f}, {0.55f, 0.2f, 0.15f},
                                  {0.08f, 0.02f, 0.04f}, 0.5f, 71));
    std::string brass = addTexture(
        b, stoneMarble("arena_brass.jpg", 64, {0.85f, 0.6f, 0.25f}, {1.0f, 0.9f, 0.6f}, 73));
    addSkyDome(b, "obj0_sky", sky, 85.0f, b.scene.cameras[0].eye);
    arenaBowl(b, brass, end);
    arenaCore(b, brass, end, burstTime, cues.objects.burst.name);
    arenaMarbles(b, end, burstTime);
    arenaShadows(b);
    arenaEmitters(b, end, burstTime);
    checkObjects(b, {cues.objects.burst});
    return b.scene;
}

} // namespace scenegen
