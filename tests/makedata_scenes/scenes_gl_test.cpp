// Every generated scene loaded by the real scene engine and drawn through its segment's whole
// length, its objects switched by the segment's own frame function, the way the show plays it.
#include "gfx.h"
#include "makedata.h"
#include "scene_record.h"
#include "segments.h"
#include "support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace gfx;

using namespace scene;

namespace fs = std::filesystem;

namespace {

constexpr int width = 160;
constexpr int height = 120;

// The segments' frames through their drawing seam: only their visibility writes reach the
// scene (the test draws the scene itself); everything else they draw goes nowhere.
void noMask(uint32_t) {}
void noBlend(uint32_t, uint32_t) {}
void noColour(float, float, float, float) {}
void noRender(Scene&, float) {}
void noQuad(float, float, float, float, float, float, float, float, uint32_t) {}
int32_t noRand() {
    return 0;
}
const segments::SegmentGl visibilityOnly{
    noMask, noMask, noMask, noBlend, noColour, sceneSetObjectVisible, noRender, noQuad, noRand};

// Each scene's segment: its objects hidden at the start, as the show's table hides them, then
// its frame at segment time t.
void hideAtStart(Scene& s, const segments::CueStage& stage) {
    for (const shell::Segment& row : segments::demoShow)
        if (row.sceneDirectory && std::string_view(row.sceneDirectory) == stage.sceneDirectory)
            for (int32_t index : row.hiddenObjects)
                sceneSetObjectVisible(s, index, false);
}

void openingScript(Scene& s, float t) {
    static segments::Segment1State state;
    state.scene = &s;
    if (t <= 0.0f)
        hideAtStart(s, segments::segment1Cues.stage);
    segments::segment1Frame(visibilityOnly, state, t);
}

void burstScript(Scene& s, float t) {
    static segments::Segment5State state;
    state.scene = &s;
    if (t <= 0.0f)
        hideAtStart(s, segments::segment5Cues.stage);
    segments::segment5Frame(visibilityOnly, state, t);
}

struct SceneCase {
    segments::CueStage stage; // directory, time scale and how long the segment draws it
    int minObjects;
    bool gapsAllowed; // the segment clears behind it and a gap does no harm; otherwise every
                      // pixel must be drawn over (a gap would smear, or be a hole)
    bool overlaysTakeSpriteColour; // later overlays are tinted by the last sprite
    void (*script)(Scene&, float);
    // Where the segment wants the scene dark, in seconds of scene time: cradle's opens on black
    // under the picture it inherits, and the island ends in the night while the iris closes
    // (its last sprite, which tints the iris, goes dark with it).
    float litFrom = 0.0f;
    float litUntil = 1e9f;
};

// Segment 7 draws its scene from its scene start to its end.
constexpr segments::CueStage ileStage() {
    segments::CueStage stage = segments::segment7Cues.stage;
    stage.threshold -= segments::segment7Cues.moments.sceneStart;
    return stage;
}

const SceneCase cases[] = {
    {segments::segment1Cues.stage, 23, false, true, openingScript},
    {segments::segment2Cues.stage, 1, true, true, nullptr},
    {segments::segment3Cues.stage, 1, false, true, nullptr},
    {segments::segment5Cues.stage, 7, false, false, burstScript},
    {segments::segment6Cues.stage, 1, true, false, nullptr, 2.2f},
    {ileStage(), 1, true, true, nullptr, 0.0f, 26.8f},
};

std::string caseName(const testing::TestParamInfo<SceneCase>& info) {
    std::string name = fs::path(info.param.stage.sceneDirectory).stem().string();
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }),
               name.end());
    return name;
}

struct Frame {
    int untouched = 0; // pixels still holding the magenta clear colour
    int lit = 0;
    int litInMiddle = 0; // in the middle half of the width and of the height
};

Frame readFrame() {
    const std::vector<uint8_t> px = testsupport::readBackRgb(width, height);
    Frame f;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = &px[3 * i];
        f.untouched += p[0] == 255 && p[1] == 0 && p[2] == 255;
        bool lit = std::max({p[0], p[1], p[2]}) > 24;
        f.lit += lit;
        int x = i % width, y = i / width;
        f.litInMiddle +=
            lit && x >= width / 4 && x < width * 3 / 4 && y >= height / 4 && y < height * 3 / 4;
    }
    return f;
}

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.stage.sceneDirectory;
}

// A track with one key holds still; one that moves must keep moving to the segment's end.
bool coversUntil(const VectorTrack& t, float end) {
    return trackKeyCount(t) == 1 || (trackKeyCount(t) > 1 && t.keys.back().time >= end);
}

struct GeneratedScenes : testing::TestWithParam<SceneCase> {
    static void SetUpTestSuite() {
        testsupport::openGlWindow(width, height);
        createTextureTable(50);
        root = testsupport::makeTempDir("makedata_scenes_gl");
        fs::create_directories(root / "data");
        ASSERT_TRUE(makeScenes((root / "data").string()));
        previous = fs::current_path();
        // Element names are relative to the working directory, as in the show.
        fs::current_path(root);
    }
    static void TearDownTestSuite() {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    void SetUp() override {
        glViewport(0, 0, width, height);
        applyFixedGlState();
        clearScene(scene);
        loadScene(scene, GetParam().stage.sceneDirectory, 0.01f, GetParam().stage.timeScale);
    }
    void TearDown() override { destroyScene(scene); }

    static fs::path root;
    static fs::path previous;
    Scene scene;
};
fs::path GeneratedScenes::root;
fs::path GeneratedScenes::previous;

TEST_P(GeneratedScenes, LoadsWithEveryPicture) {
    const SceneCase& c = GetParam();
    ASSERT_EQ(sceneCameraCount(scene), 1);
    EXPECT_GE(sceneObjectCount(scene), c.minObjects);
    for (int i = 0; i < sceneObjectCount(scene); ++i) {
        const Mesh& m = scene.objects[i];
        EXPECT_GT(meshTriangleCount(m), 0) << "object " << i;
        for (const TextureHandle& texture : m.materialTextures)
            EXPECT_NE(texture.glName(), 0u) << "object " << i << " has a picture that did not load";
    }
    for (int i = 0; i < sceneEmitterCount(scene); ++i)
        EXPECT_NE(scene.emitters[i].sprite.texture.glName(), 0u) << "emitter " << i;
    // The segments load up to ten pictures of their own into the same 50-row table.
    EXPECT_LE(textureRows().size(), 16u);
}

TEST_P(GeneratedScenes, TracksLastTheWholeSegment) {
    const SceneCase& c = GetParam();
    const float end = c.stage.threshold * c.stage.timeScale;
    EXPECT_TRUE(coversUntil(scene.cameraPositionTracks[0], end));
    EXPECT_TRUE(coversUntil(scene.cameraTargetTracks[0], end));
    for (int i = 0; i < sceneObjectCount(scene); ++i) {
        EXPECT_TRUE(coversUntil(scene.objectPositionTracks[i], end)) << "object " << i;
        const RotationTrack& r = scene.objectRotationTracks[i];
        if (trackKeyCount(r) > 1) {
            EXPECT_GE(r.keys.back().time, end) << "object " << i;
        }
    }
    for (int i = 0; i < sceneEmitterCount(scene); ++i) {
        EXPECT_TRUE(coversUntil(scene.emitterPositionTracks[i], end)) << "emitter " << i;
        EXPECT_TRUE(coversUntil(scene.emitterColorTracks[i], end)) << "emitter " << i;
    }
}

// Played through the segment at a steady frame rate and looked at every half second: the picture
// is never empty where it is meant to be lit; a scene whose segment does not clear the colour
// buffer covers every pixel (anything left would smear), and so does the tunnel (a gap would be a
// hole past its far end); and scenes whose overlays inherit the last sprite's colour leave it
// white while they are lit.
TEST_P(GeneratedScenes, FillsTheFrameThroughoutTheSegment) {
    const SceneCase& c = GetParam();
    const float step = 0.1f;
    int frames = 0;
    for (int i = 0; i * step <= c.stage.threshold; ++i) {
        float t = i * step;
        if (c.script)
            c.script(scene, t);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderScene(scene, t);
        if (i % 20 != 0)
            continue;
        ++frames;
        Frame f = readFrame();
        if (!c.gapsAllowed) {
            EXPECT_EQ(f.untouched, 0) << "uncovered pixels at " << t << " s";
        }
        if (t < c.litFrom || t > c.litUntil)
            continue;
        EXPECT_GT(f.lit, width * height / 3) << "dark frame at " << t << " s";
        if (c.overlaysTakeSpriteColour) {
            float colour[4];
            glGetFloatv(GL_CURRENT_COLOR, colour);
            EXPECT_FLOAT_EQ(colour[0] + colour[1] + colour[2], 3.0f) << "at " << t << " s";
        }
    }
    EXPECT_GT(frames, 5);
}

// Where the segment wants the scene dark, it is: no lit pixel in the middle of the view (the
// picture over it or the iris covers the rest), and the last sprite's colour (which the iris
// takes) black.
TEST_P(GeneratedScenes, IsDarkWhereTheSegmentWantsItDark) {
    const SceneCase& c = GetParam();
    std::vector<float> dark;
    if (c.litFrom > 0.0f)
        dark.push_back(0.0f);
    if (c.litUntil < c.stage.threshold)
        dark.push_back(c.stage.threshold - 0.05f);
    if (dark.empty())
        GTEST_SKIP() << "lit throughout";
    for (float t : dark) {
        // Emitters keep state from frame to frame: play up to the moment.
        for (float s = std::max(0.0f, t - 2.0f); s < t; s += 0.1f)
            renderScene(scene, s);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderScene(scene, t);
        EXPECT_EQ(readFrame().litInMiddle, 0) << "at " << t << " s";
        if (c.overlaysTakeSpriteColour && t > c.litUntil) {
            float colour[4];
            glGetFloatv(GL_CURRENT_COLOR, colour);
            EXPECT_LT(colour[0] + colour[1] + colour[2], 0.03f) << "at " << t << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Show, GeneratedScenes, testing::ValuesIn(cases), caseName);

} // namespace
