// The opening hall (segment 1) and the credits planetarium (segment 2).
#include "scenes.h"

#include <array>
#include <numbers>

namespace scenegen {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

V3 hue(float h) {
    return {0.5f + 0.5f * std::cos(2 * pi * h), 0.5f + 0.5f * std::cos(2 * pi * (h - 0.333f)),
            0.5f + 0.5f * std::cos(2 * pi * (h - 0.667f))};
}

// A column's profile: base, shaft and capital, bottom to top.
std::vector<ProfilePoint> columnProfile(float radius, float height) {
    return {{0.0f, 0.0f},
            {radius * 1.5f, 0.0f},
            {radius * 1.5f, 0.5f},
            {radius * 1.1f, 0.7f},
            {radius, 1.0f},
            {radius * 0.9f, height - 1.0f},
            {radius * 1.2f, height - 0.6f},
            {radius * 1.6f, height - 0.4f},
            {radius * 1.6f, height}};
}

// Faceted, so the flutes read under flat shading; enough facets that the outline looks round.
// The top is a flat disc mapped straight down, so it shows no seams from the middle.
MeshData fluted(float radius, float height, int material, int facets = 24) {
    MeshData column = lathe(columnProfile(radius, height), facets, material, 4.0f, 1.0f);
    MeshData top = disc(radius * 1.6f, facets, material, 0.3f);
    transform(top, Quat{}, {0.0f, height, 0.0f});
    for (Triangle& t : top.triangles) // up among the capital's rows of the stone
        for (int c = 1; c < 6; c += 2)
            t.uv[static_cast<size_t>(c)] += 0.68f;
    append(column, top);
    return column;
}

// A column's stone with its light baked in: v follows the profile's length as lathe() lays it, so
// each row is shaded by the height it lands at: dark where the column meets the floor, brighter
// towards the top, where the key light falls.
TexturePlan columnStone(const std::string& file, float radius, float height, uint32_t seed) {
    std::vector<ProfilePoint> profile = columnProfile(radius, height);
    std::vector<float> along{0.0f};
    for (size_t i = 1; i < profile.size(); ++i)
        along.push_back(along.back() + std::hypot(profile[i].radius - profile[i - 1].radius,
                                                  profile[i].y - profile[i - 1].y));
    auto heightAt = [=](float s) {
        s *= along.back();
        size_t i = 1;
        while (i + 1 < along.size() && along[i] < s)
            ++i;
        float f =
            std::clamp((s - along[i - 1]) / std::max(1e-6f, along[i] - along[i - 1]), 0.0f, 1.0f);
        return profile[i - 1].y + f * (profile[i].y - profile[i - 1].y);
    };
    TexturePlan stone = stoneMarble(file, 128, {0.9f, 0.87f, 0.8f}, {0.45f, 0.4f, 0.35f}, seed);
    for (int row = 0; row < stone.height; ++row) {
        // The picture's top row is the profile's end (texture v runs up from its bottom row).
        float y = heightAt(1.0f - (row + 0.5f) / static_cast<float>(stone.height));
        float light =
            0.55f + 0.45f * smoothstep(0.0f, 1.6f, y) + 0.12f * smoothstep(0.3f, 1.0f, y / height);
        for (int x = 0; x < stone.width * 3; ++x) {
            uint8_t& p = stone.pixels[static_cast<size_t>(row * stone.width * 3 + x)];
            p = static_cast<uint8_t>(std::min(255.0f, p * light));
        }
    }
    return stone;
}

// Where pillar i of the colonnade stands.
V3 pillarBase(int i) {
    float a = 2 * pi * (static_cast<float>(i) + 0.5f) / 8.0f;
    return {24.0f * std::sin(a), 0.0f, 24.0f * std::cos(a)};
}

constexpr int hallFloorTiles = 4; // a side of the floor's picture

// How much of the floor's own colour covers the reflection under it (the mask of its picture):
// the dark stone is the better polished and mirrors more; the grout mirrors nothing.
TexturePlan floorGloss(const std::string& file, int size, int tiles) {
    return paintGrey(file, size, [=](float u, float v) {
        float tu = u * tiles, tv = v * tiles;
        int cx = static_cast<int>(tu), cy = static_cast<int>(tv);
        float gu = std::min(tu - cx, 1.0f - (tu - cx)), gv = std::min(tv - cy, 1.0f - (tv - cy));
        if (std::min(gu, gv) < 0.02f)
            return 1.0f;
        return ((cx + cy) & 1) != 0 ? 0.66f : 0.84f;
    });
}

// Classic toy marbles: blue, red, green cat's eye and amber.
const V3 hallGlass[] = {
    {0.15f, 0.35f, 0.85f}, {0.75f, 0.08f, 0.08f}, {0.1f, 0.55f, 0.3f}, {0.85f, 0.5f, 0.1f}};

CameraPlan hallCamera(float end, float step) {
    std::vector<Control> path = {{0.0f, {-40.0f, 21.0f, 14.0f}}, {6.0f, {-15.0f, 19.5f, 10.0f}},
                                 {11.0f, {15.0f, 17.0f, 7.0f}},  {16.0f, {60.0f, 15.0f, 5.0f}},
                                 {21.0f, {110.0f, 12.0f, 3.5f}}, {26.0f, {170.0f, 12.0f, 8.0f}},
                                 {31.0f, {220.0f, 11.0f, 7.0f}}, {36.0f, {250.0f, 7.0f, 5.5f}},
                                 {40.0f, {262.0f, 4.2f, 4.8f}},  {42.0f, {265.0f, 3.8f, 4.6f}}};
    // While the title bands show (to 11 s) the camera looks high over the pedestal, so the hero
    // and its halo sit below the bands' lettering instead of under it.
    std::vector<Control> aim = {{0.0f, {0.0f, 7.0f, 0.0f}},  {11.0f, {0.0f, 6.5f, 0.0f}},
                                {20.0f, {0.0f, 4.0f, 0.0f}}, {30.0f, {0.0f, 3.5f, 0.0f}},
                                {36.0f, {0.0f, 4.2f, 0.0f}}, {42.0f, {0.0f, 4.3f, 0.0f}}};
    CameraPlan cam;
    cam.eye = sampleVector(end, step, [&](float t) { return orbit(path, t, {}); });
    cam.target = sampleVector(end, step, [&](float t) { return curve(aim, t); });
    cam.fov = sampleScalar(end, 0.5f, [](float t) { return 50.0f - 8.0f * smoothstep(30, 40, t); });
    return cam;
}

std::vector<std::string> hallSkins(SceneBuilder& b) {
    const V3 vaneA[] = {
        {1.0f, 1.0f, 1.0f}, {1.0f, 0.95f, 0.8f}, {1.0f, 0.85f, 0.1f}, {1.0f, 1.0f, 1.0f}};
    const V3 vaneB[] = {
        {1.0f, 0.85f, 0.2f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.35f, 0.15f, 0.05f}};
    std::vector<std::string> skins;
    for (int i = 0; i < 4; ++i)
        skins.push_back(
            addTexture(b, catsEye("hall_marble" + std::to_string(i) + ".jpg", hallGlass[i],
                                  vaneA[i], vaneB[i], 3 + i % 2, 20u + i)));
    return skins;
}

// Objects 3 to 10 dance round the pedestal; 11 and 12 are the twins that circle above.
void hallMarbles(SceneBuilder& b, const std::vector<std::string>& skins, float end,
                 const segments::Segment1Cues& cues) {
    const auto& m = cues.moments;
    const float sway =
        2 * pi / static_cast<float>(cues.beatsPerSway * segments::beatSeconds(cues.stage.tempo));
    for (int i = 0; i < 8; ++i) {
        float phase = 2 * pi * i / 8.0f;
        // The marbles are widest a quarter sway apart, each on a beat: a sway is a whole
        // number of beats in four, from the song's first beat.
        auto where = [=](float t) {
            float a = phase + 0.35f * t + 0.25f * std::sin(0.5f * t);
            float r = 7.0f + 1.5f * std::sin(sway * t + phase * 2.0f);
            return V3{r * std::sin(a), 0.8f, r * std::cos(a)};
        };
        addObject(b, "obj" + std::to_string(3 + i) + "_marble", true, sphere(0.8f, 28, 14, 0),
                  {{skins[i % 4], hallGlass[i % 4]}}, sampleVector(end, b.step, where),
                  rollingKeys(end, b.step, 0.8f, where));
    }
    for (int i = 0; i < 2; ++i) {
        // The segment shows the twins from twinsIn to sceneChange: they come down from high
        // above the frame and fly up out of it again, so neither moment is seen. They circle
        // where the title bands are: they wait above the frame until the last band starts
        // shrinking away, and come into view only once it has gone.
        const float descend = std::max(m.twinsIn, m.bandStarts[2] + 2.0f);
        const float landed = descend + 2.5f, leave = m.sceneChange - 1.2f;
        auto where = [=](float t) {
            float a = pi * i + 0.6f * t;
            float lift = 6.5f + 1.2f * std::sin(1.3f * t + pi * i);
            lift += 40.0f * (1.0f - smoothstep(descend, landed, t));
            if (t > leave)
                lift += 10.0f * (t - leave) * (t - leave);
            return V3{4.8f * std::sin(a), lift, 4.8f * std::cos(a)};
        };
        addObject(b, cues.objects.twins[static_cast<size_t>(i)].name, true, sphere(1.5f, 40, 20, 0),
                  {{skins[i * 2 + 1], {0.8f, 0.3f, 0.2f}}}, sampleVector(end, b.step, where),
                  spinKeys(end, b.step, {0.3f, 1.0f, 0.2f}, i ? 2.0f : -2.0f));
    }
}

// Objects 13 to 20 ring the hall; 21 is the halo and 22 the hero marble on the pedestal.
void hallColonnadeAndHero(SceneBuilder& b, float end, const segments::Segment1Cues& cues) {
    std::string stone = addTexture(b, columnStone("hall_pillar.jpg", 1.1f, 12.0f, 9));
    for (int i = 0; i < 8; ++i)
        addObject(b, "obj" + std::to_string(13 + i) + "_pillar", false, fluted(1.1f, 12.0f, 0),
                  {{stone, {0.9f, 0.9f, 0.85f}}}, still(pillarBase(i)));
    std::string gold = addTexture(
        b, stoneMarble("hall_gold.jpg", 64, {0.95f, 0.75f, 0.3f}, {1.0f, 0.95f, 0.7f}, 4));
    std::string heroSkin = addTexture(
        b, catsEye("hall_hero.jpg", {0.1f, 0.2f, 0.7f}, {1.0f, 0.55f, 0.1f}, {1, 1, 1}, 4, 31));
    // The segment hides the halo and then the hero: each has flown up out of the frame just
    // before, so neither vanishes in view. Each takes off on a beat of the song.
    const segments::Tempo tempo = cues.stage.tempo;
    auto takeOff = [&](float before) {
        return static_cast<float>(segments::beatAtOrBefore(before, tempo));
    };
    auto liftOff = [](float start, float pull) {
        return [=](float t) {
            float d = std::max(0.0f, t - start);
            return V3{0.0f, 4.3f + pull * d * d, 0.0f};
        };
    };
    addObject(b, cues.objects.halo.name, true, torus(2.6f, 0.18f, 40, 8, 0, 4.0f),
              {{gold, {1.0f, 0.8f, 0.3f}}},
              sampleVector(end, b.step, liftOff(takeOff(cues.moments.haloOut - 1.2f), 9.0f)),
              sampleOrientation(end, b.step, [](float t) {
                  return quatMul(quatAxisAngle({0, 1, 0}, 0.7f * t),
                                 quatAxisAngle({1, 0, 0.3f}, 0.5f + 0.3f * std::sin(0.9f * t)));
              }));
    addObject(b, cues.objects.hero.name, true, sphere(1.3f, 40, 20, 0),
              {{heroSkin, {0.2f, 0.3f, 0.7f}}},
              sampleVector(end, b.step, liftOff(takeOff(cues.moments.thinkFall - 0.8f), 12.0f)),
              spinKeys(end, b.step, {0.2f, 1.0f, 0.1f}, 0.9f));
}

// Depth: the polished floor mirrors everything standing on it, each marble on it casts a soft
// shadow (the hero one on the pedestal, until it takes off), and the pillars and the pedestal
// shade the floor round their feet. All of it after object 23, so the segment's objects keep
// their numbers; the floor is masked, so the renderer draws it over the reflections and before
// the shadows.
void hallDepth(SceneBuilder& b) {
    const size_t standing = b.scene.objects.size();
    for (size_t i = 2; i < standing; ++i) {
        // Dimmed by the floor over them, the reflections need fewer facets than the hall.
        ObjectPlan seen = b.scene.objects[i];
        MeshData coarse;
        if (i == 2 || (i >= 13 && i <= 20))
            coarse = i == 2 ? fluted(1.0f, 3.0f, 0, 16) : fluted(1.1f, 12.0f, 0, 16);
        else if (i >= 3 && i <= 12)
            coarse = i <= 10 ? sphere(0.8f, 20, 10, 0) : sphere(1.5f, 24, 12, 0);
        else if (i == 22)
            coarse = sphere(1.3f, 24, 12, 0);
        if (!coarse.triangles.empty()) {
            coarse.materials = seen.mesh.materials;
            seen.mesh = std::move(coarse);
        }
        addReflection(b, seen, 0.0f);
    }
    const Ground floor = [](float, float) { return 0.0f; };
    ShadowCast marble{
        shadowMaterial(b, "hall_shadow", 0.8f, 0.8f), floor, {-0.5f, 1.0f, 0.65f}, 0.8f * 2.2f};
    for (int i = 0; i < 8; ++i)
        addShadow(b, "obj" + std::to_string(3 + i) + "_shadow", marble,
                  b.scene.objects[static_cast<size_t>(3 + i)].position);
    ShadowCast hero{marble.material, [](float, float) { return 3.0f; }, {0.0f, 1.0f, 0.0f}, 1.5f};
    hero.reach = 1.45f; // just off the pedestal (its radius is 1.3) the shadow sinks into the
    hero.sink = 0.3f;   // capital, which is wider than it
    addShadow(b, "obj22_shadow", hero, b.scene.objects[22].position);
    // Tight round the feet: a wider shade is drawn, and blended, over a good part of the floor.
    ShadowCast feet{shadowMaterial(b, "hall_contact", 0.7f, 0.6f), floor, {0.0f, 1.0f, 0.0f}, 2.8f};
    std::vector<V3> columns{{}};
    for (int i = 0; i < 8; ++i)
        columns.push_back(pillarBase(i));
    addContactShade(b, "columns_contact", feet, columns);
}

void hallEmitters(SceneBuilder& b, float end) {
    std::string glow = addSprite(b, glowSprite("hall_glow.jpg", 2.0f));
    std::string star = addSprite(b, starSprite("hall_star.jpg", 6));
    addLight(b, keyLight, {-30.0f, 60.0f, 40.0f}, {1.0f, 0.92f, 0.8f}, glow, 0.01f);
    addLight(b, fillLight, {40.0f, 20.0f, -30.0f}, {0.35f, 0.4f, 0.7f}, glow, 0.01f);
    for (int i = 0; i < 2; ++i) {
        EmitterPlan e;
        e.name = i ? "sparks_white" : "sparks_colour";
        e.particles = 24;
        e.lifetime = 1.2f;
        e.particleSpeed = 0.6f;
        e.spriteSize = i ? 0.35f : 0.45f;
        e.picture = i ? star : glow;
        e.spin = i == 1;
        e.position = sampleVector(end, b.step, [=](float t) {
            float a = (i ? -1.3f : 1.1f) * t + pi * i;
            return V3{2.4f * std::sin(a), 4.3f + 0.9f * std::sin(1.7f * t + i), 2.4f * std::cos(a)};
        });
        // The last sprite drawn leaves its colour for the overlays: keep it white.
        e.color =
            i ? still({1, 1, 1})
              : colorCycle(end, 1.5f, {{1.0f, 0.4f, 0.8f}, {0.4f, 0.8f, 1.0f}, {1.0f, 0.8f, 0.3f}});
        b.scene.emitters.push_back(e);
    }
}

CameraPlan planetariumCamera(float end, float step, const std::vector<Control>& path) {
    CameraPlan cam;
    cam.eye = sampleVector(end, step, [&](float t) { return orbit(path, t, {}); });
    cam.target = still({0.0f, -1.0f, 0.0f});
    cam.fov = {{0.0f, 55.0f}};
    return cam;
}

// The camera's bearing round the core, in radians.
float bearing(const std::vector<Control>& path, float t) {
    const V3 eye = orbit(path, t, {});
    return std::atan2(eye.x, eye.z);
}

// Five marbles on tilted orbits, each orbit drawn as a thin ring. Each marble turns at a steady
// rate relative to the camera's bearing, so it passes between the camera and the core exactly
// on the beats its sheet gives.
void planetariumOrbits(SceneBuilder& b, float end, const std::vector<Control>& path,
                       const segments::Segment2Cues& cues) {
    std::string ringTex = addTexture(
        b, stoneMarble("planet_ring.jpg", 64, {0.6f, 0.65f, 0.8f}, {0.95f, 0.95f, 1.0f}, 43));
    std::vector<std::string> skins;
    for (int i = 0; i < 5; ++i)
        skins.push_back(addTexture(b, catsEye("planet_marble" + std::to_string(i) + ".jpg",
                                              hue(0.2f * i + 0.1f) * 0.8f, hue(0.2f * i + 0.5f),
                                              {0.95f, 0.95f, 1.0f}, 3 + i % 2, 50u + i)));
    const double beat = segments::beatSeconds(cues.stage.tempo);
    // Where each marble's turn puts it is fixed by its beats; its orbit's size and tilt are chosen
    // so that no marble meets another, all stay in a band across the middle of the frame, and
    // none is under a credit that slides across that band (the credits' slides cross it in their
    // first and last half second). The first marble, which crosses the core on every window's
    // downbeat, circles outside the others.
    const std::array<float, 5> radii{7.5f, 3.1f, 4.75f, 3.0f, 4.8f};
    const std::array<float, 5> tilts{-0.05f, 0.0f, 0.05f, -0.1f, 0.1f};
    const std::array<float, 5> sizes{0.5f, 0.7f, 0.5f, 0.8f, 0.6f};
    for (int i = 0; i < 5; ++i) {
        const segments::CuePass pass = cues.planetPasses[static_cast<size_t>(i)];
        const float orbitRadius = radii[static_cast<size_t>(i)];
        const float firstPass =
            static_cast<float>(segments::segment2SecondsAtBeat(cues, pass.firstBeat));
        const float turn = (i % 2 ? -2.0f : 2.0f) * pi / static_cast<float>(pass.beats * beat);
        const float tilt = tilts[static_cast<size_t>(i)];
        const float size = sizes[static_cast<size_t>(i)];
        Quat plane = quatAxisAngle({1, 0, 0.4f}, tilt);
        MeshData track = torus(orbitRadius, 0.05f, 64, 4, 0, 8.0f);
        transform(track, plane, {});
        addObject(b, "orbit" + std::to_string(i), false, track, {{ringTex, {0.6f, 0.7f, 0.9f}}},
                  still({}));
        // The point of the orbit at a bearing: where the plane meets that vertical half-plane.
        const V3 normal = quatRotate(plane, {0.0f, 1.0f, 0.0f});
        auto where = [=, &path](float t) {
            const float a = bearing(path, t) + turn * (t - firstPass);
            const V3 flat{std::sin(a), 0.0f, std::cos(a)};
            const V3 p = flat + V3{0.0f, -dot(flat, normal) / normal.y, 0.0f};
            return p * (orbitRadius / length(p));
        };
        addObject(b, "planet" + std::to_string(i), true, sphere(size, 24, 12, 0),
                  {{skins[i], hue(0.2f * i)}}, sampleVector(end, b.step, where),
                  spinKeys(end, b.step, {0.2f, 1.0f, 0.1f * i}, 1.5f + 0.3f * i));
    }
}

void planetariumEmitters(SceneBuilder& b, float end, const std::vector<Control>& path,
                         float cardIn) {
    std::string glow = addSprite(b, glowSprite("planet_glow.jpg", 1.6f));
    addLight(b, "light_core", {0.0f, 0.0f, 0.0f}, {1.0f, 0.75f, 0.45f}, glow, 0.01f);
    // Light from the camera's side lights the faces the camera sees.
    b.scene.emitters.back().position = sampleVector(end, b.step, [&](float t) {
        return orbit(path, t, {}) * 0.2f + V3{0.0f, 4.0f, 0.0f};
    });
    addLight(b, rimLight, {-10.0f, -3.0f, -20.0f}, {0.3f, 0.35f, 0.8f}, glow, 0.01f);
    // Sprites round the core's centre: the core hides their middle, leaving a corona. The
    // credits and the closing card are drawn in the last sprite's colour: white while the
    // credits show; the card, in full on the hit, then sinks towards the tunnel's black.
    EmitterPlan halo;
    halo.name = coreGlow;
    halo.particles = 16;
    halo.lifetime = 2.0f;
    halo.particleSpeed = 1.2f;
    halo.spriteSize = 3.2f;
    halo.picture = glow;
    halo.position = still({});
    halo.color = sampleVector(end, b.step, [=](float t) {
        const float since = std::clamp(t - cardIn, 0.0f, 1.0f);
        const float k = 1.0f - 0.75f * since * since;
        return V3{k, k, k};
    });
    b.scene.emitters.push_back(halo);
}

} // namespace

// Segment 1: a round marble hall. Eight marbles dance around a pedestal that holds the hero
// marble and its halo; twin marbles circle above while the segment shows them (objects 11, 12);
// the camera closes in on the hero, and the halo (21) and then the hero (22) fly up out of the
// frame just before the segment hides them. A wall (23) closes the hall.
ScenePlan buildScene09(const segments::Segment1Cues& cues) {
    SceneBuilder b;
    startScene(b, cues.stage);
    const float end = cues.stage.threshold + 1.0f;
    b.scene.cameras.push_back(hallCamera(end, b.step));
    // The floor mirrors the sky too: below the horizon the dome is the sky again.
    std::string sky =
        addTexture(b, skyGradient("hall_sky.jpg", {0.05f, 0.04f, 0.12f}, {0.35f, 0.25f, 0.45f},
                                  {0.07f, 0.05f, 0.14f}, 1.0f, 3));
    Material floor =
        maskedMaterial(b,
                       marbleTiles("hall_floor.jpg", 256, hallFloorTiles, {0.92f, 0.9f, 0.86f},
                                   {0.22f, 0.2f, 0.26f}, 5),
                       floorGloss("hall_floor_gloss.jpg", 256, hallFloorTiles), {0.8f, 0.8f, 0.8f});
    std::string stone = addTexture(
        b, stoneMarble("hall_stone.jpg", 128, {0.9f, 0.87f, 0.8f}, {0.45f, 0.4f, 0.35f}, 9));
    addSkyDome(b, "obj00_sky", sky, 85.0f, b.scene.cameras[0].eye);
    addObject(b, "obj01_floor", false, disc(45.0f, 48, 0, 11.25f), {floor}, still({}));
    addObject(
        b, "obj02_pedestal", false, fluted(1.0f, 3.0f, 0),
        {{addTexture(b, columnStone("hall_pedestal.jpg", 1.0f, 3.0f, 9)), {0.9f, 0.9f, 0.85f}}},
        still({}));
    hallMarbles(b, hallSkins(b), end, cues);
    hallColonnadeAndHero(b, end, cues);
    // 23: the hall's wall, standing on the floor inside its rim, so the floor's edge is never seen.
    MeshData wall =
        lathe({{38.0f, -0.1f}, {38.0f, 8.5f}, {37.4f, 8.9f}, {37.4f, 9.4f}, {39.0f, 9.4f}}, 64, 0,
              24.0f, 2.0f);
    flip(wall);
    addObject(b, "obj23_wall", false, std::move(wall), {{stone, {0.9f, 0.9f, 0.85f}}}, still({}));
    hallDepth(b);
    hallEmitters(b, end);
    const auto& o = cues.objects;
    checkObjects(b, {o.twins[0], o.twins[1], o.halo, o.hero});
    return b.scene;
}

// Segment 2: a drift round a planetarium of marbles while the credits slide past; the marbles
// pass in front of the core on the song's beats.
ScenePlan buildScene2(const segments::Segment2Cues& cues) {
    SceneBuilder b;
    startScene(b, cues.stage);
    const float end = cues.stage.threshold + 1.0f;
    // Low and well outside the outer orbit, looking a little below the core: the orbits lie as
    // flat rings across the middle of the frame, and every marble stays in the band between
    // the credits above and below them (the credit pictures letter only outside it).
    const std::vector<Control> path = {{0.0f, {0.0f, 28.0f, 3.0f}},
                                       {7.0f, {70.0f, 26.0f, 3.0f}},
                                       {14.0f, {140.0f, 28.0f, 3.0f}},
                                       {22.0f, {215.0f, 26.0f, 3.0f}}};
    b.scene.cameras.push_back(planetariumCamera(end, b.step, path));
    std::string sky =
        addTexture(b, skyGradient("planet_sky.jpg", {0.0f, 0.0f, 0.05f}, {0.05f, 0.1f, 0.25f},
                                  {0.0f, 0.0f, 0.05f}, 3.0f, 8));
    std::string core = addTexture(b, marbleSkin("planet_core.jpg", {0.9f, 0.5f, 0.1f},
                                                {1.0f, 0.9f, 0.4f}, {0.6f, 0.1f, 0.05f}, 41));
    addSkyDome(b, skyDome, sky, 80.0f, b.scene.cameras[0].eye);
    addObject(b, "core", true, sphere(2.0f, 32, 16, 0), {{core, {1.0f, 0.6f, 0.1f}}}, still({}),
              spinKeys(end, b.step, {0.1f, 1.0f, 0.0f}, 0.4f));
    planetariumOrbits(b, end, path, cues);
    planetariumEmitters(b, end, path, cues.moments.transition);
    return b.scene;
}

} // namespace scenegen
