/*
 * Draws small scenes through renderScene into a live GL context, then reads back the red channel
 * or the GL state to see what was drawn and what was left behind. SceneDir writes the tracks and
 * definitions a test asks for, and its load method ties them together in a scene definition and
 * loads it. GL state outlives a test, so each one starts with resetShowState, and scenes loaded
 * from files end with destroyScene. The final test calls drawMesh directly, with no scene or
 * camera.
 */
#include "gl_context.h"
#include "scene_fixture.h"
#include "scene_record.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gfx;

using namespace scene;

namespace {

// A directory holding camera 0 at (0, 0, 5) looking at the origin, a second camera elsewhere,
// and the objects and emitters a test adds.
struct SceneDir {
    TempDir dir;
    // The three strings gather definition lines in the order of the calls. They are kept apart
    // because the scene file wants cameras first, then emitters, then objects, whatever order a
    // test adds them in.
    std::string cameras;
    std::string emitters;
    std::string objects;
    int emitterCount = 0;
    int objectCount = 0;

    // Two cameras are present in every scene, which is why load writes a fixed 2 as the camera
    // count.
    SceneDir() {
        camera("cam0", 5.0f);
        camera("cam1", -5.0f);
    }
    void camera(const std::string& name, float z) {
        // Each track has a single key at time 0. Vector keys are time, x, y, z; scalar keys are
        // time, value.
        writeFile(dir / (name + ".position.track"), trackBytes({{0, 0, 0, z}}));
        writeFile(dir / (name + ".target.track"), trackBytes({{0, 0, 0, 0}}));
        writeFile(dir / (name + ".fov.track"), trackBytes({{0, 60}}));
        writeFile(dir / (name + ".roll.track"), trackBytes({{0, 0}}));
        cameras += (dir / name) + "\n";
    }
    // A triangle around (x, y) in scene units, clockwise seen from +Z, white unless `material`
    // (a material entry) says otherwise.
    void object(const std::string& name, float x, float y,
                const std::string& material = "none NULL 1 1 1") {
        char text[512];
        // Coordinates are written a hundred times larger because load uses a scale of 0.01. For y
        // = 1 the corners lie at 70 and 130, which is 0.7 to 1.3 in the scene, clear of the centre
        // line.
        std::snprintf(text, sizeof text,
                      "object\n3 1 1\n%s\n%g %g 0\n%g %g 0\n%g %g 0\n"
                      "0 1 2 0 0 0 1 1 0 0\n",
                      material.c_str(), x * 100 - 30, y * 100 - 30, x * 100 - 30, y * 100 + 30,
                      x * 100 + 30, y * 100 - 30);
        writeFile(dir / (name + ".definition"), text);
        // The 0 after the name is the smoothing flag.
        objects += (dir / name) + " 0\n";
        ++objectCount;
    }
    void emitter(const std::string& name, int isLight) {
        writeFile(dir / (name + ".color.track"), trackBytes({{0, 0.25f, 0.5f, 0.75f}}));
        writeFile(dir / (name + ".position.track"), trackBytes({{0, 0, 0, 1}}));
        // After the name come the size scale, the light flag, the particle count and the lifetime.
        // The count is 0, so such an emitter shows up only through its colour and its light.
        emitters += (dir / name) + " 1 " + std::to_string(isLight) + " 0 1\n";
        ++emitterCount;
    }
    void load(Scene& scene) {
        // The counts are those reached so far, so everything must be added before this call.
        writeFile(dir / "scene.definition", "header\n2 " + std::to_string(emitterCount) + " " +
                                                std::to_string(objectCount) + "\n" + cameras +
                                                emitters + objects);
        // At 30 track units per second, a render time of 0.5 means track time 15.
        loadScene(scene, dir.path.c_str(), 0.01f, 30.0f);
    }
};

TEST(RenderScene, PositiveYIsDrawnBelowTheCentre) {
    resetShowState();
    SceneDir dir;
    dir.object("up", 0.0f, 1.0f);
    Scene scene;
    dir.load(scene);
    ASSERT_EQ(sceneObjectCount(scene), 1);
    renderScene(scene, 0.0f);
    std::vector<uint8_t> red = readRed();
    // GL counts rows from the bottom, so the range from 0 to half the height is the lower half of
    // the picture.
    EXPECT_GT(litPixels(red, 0, kHeight / 2), 0);
    EXPECT_EQ(litPixels(red, kHeight / 2, kHeight), 0);
    destroyScene(scene);
}

TEST(RenderScene, OnlyTheFirstCameraIsUsed) {
    resetShowState();
    SceneDir dir;
    dir.object("up", 0.0f, 1.0f);
    Scene scene;
    dir.load(scene);
    // Camera 1 looks from behind; moving it must change nothing.
    scene.cameraPositionTracks[1].keys[0].x = 3.0f;
    renderScene(scene, 0.0f);
    EXPECT_GT(litPixels(readRed(), 0, kHeight / 2), 0);
    destroyScene(scene);
}

TEST(RenderScene, InvisibleObjectIsNotDrawnNorEvaluated) {
    for (int visible : {1, 0}) {
        resetShowState();
        SceneDir dir;
        dir.object("up", 0.0f, 1.0f);
        // All keys hold the same place, so the track never alters the picture. Its only use is the
        // cursor, which shows whether the track was evaluated.
        writeFile(dir.dir / "up.position.track",
                  trackBytes({{0, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}}));
        writeFile(dir.dir / "up.rotation.track",
                  rotationTrackBytes({{0, 0, 0, 1, 0}, {10, 0, 0, 1, 0}, {20, 0, 0, 1, 0}}));
        Scene scene;
        dir.load(scene);
        sceneSetObjectVisible(scene, 0, visible != 0);
        renderScene(scene, 0.5f); // t = 15
        EXPECT_EQ(litPixels(readRed(), 0, kHeight) > 0, visible != 0);
        // Time 15 lies between the keys at 10 and 20, so evaluating moves the cursor to key 1. For
        // the hidden object it stays at 0.
        EXPECT_EQ(scene.objectPositionTracks[0].cursor, visible ? 1 : 0);
        EXPECT_EQ(scene.objectRotationTracks[0].appliedKeys, visible ? 1 : 0);
        destroyScene(scene);
    }
}

TEST(RenderScene, LightNumberIsTheEmitterIndex) {
    resetShowState();
    SceneDir dir;
    dir.emitter("e0", 0);
    dir.emitter("e1", 0);
    dir.emitter("e2", 1);
    Scene scene;
    dir.load(scene);
    ASSERT_EQ(sceneEmitterCount(scene), 3);
    renderScene(scene, 0.0f);
    // Emitters 0 and 1 are no lights, yet emitter 2 must not move down to GL_LIGHT0: the numbers
    // are not packed.
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    float diffuse[4];
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.25f);
    EXPECT_FLOAT_EQ(diffuse[2], 0.75f);
    // GL starts light 2 with a diffuse alpha of 1, so the 0 here was set by the renderer.
    EXPECT_FLOAT_EQ(diffuse[3], 0.0f);
    destroyScene(scene);
}

TEST(RenderScene, EveryLightASceneSwitchedOnIsOffInTheNextScene) {
    resetShowState();
    SceneDir lit;
    for (int i = 0; i < 6; ++i)
        lit.emitter(std::string("e").append(std::to_string(i)), i == 5 ? 1 : 0);
    Scene first;
    lit.load(first);
    renderScene(first, 0.0f);
    // If light 5 never came on, the check on the second scene would prove nothing.
    ASSERT_TRUE(glIsEnabled(GL_LIGHT5));
    destroyScene(first);

    SceneDir dark;
    // There is no resetShowState between the scenes on purpose: the state left by the first one is
    // what the second must cope with.
    dark.emitter("e0", 0);
    Scene second;
    dark.load(second);
    renderScene(second, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT5)) << "light 5 of the scene before";
    destroyScene(second);
}

TEST(RenderScene, LightsBeyondWhatGLOffersAreIgnored) {
    resetShowState();
    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    SceneDir dir;
    // The loop runs one past the limit. Emitter number maxLights has no GL light, and using
    // GL_LIGHT0 + maxLights would raise GL_INVALID_ENUM, which the error check below would catch.
    for (int i = 0; i <= maxLights; ++i)
        dir.emitter(std::string("e").append(std::to_string(i)), 1);
    Scene scene;
    dir.load(scene);
    renderScene(scene, 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The last light GL does offer must still be used, so ignoring the extra one may not drop this
    // one too.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + maxLights - 1));
    destroyScene(scene);
}

TEST(RenderScene, StateLeftForTheOverlays) {
    for (bool textured : {true, false}) {
        resetShowState();
        SceneDir dir;
        dir.object("up", 0.0f, 1.0f);
        dir.emitter("e0", 0);
        Scene scene;
        dir.load(scene);
        GLuint texture = 0;
        if (textured) {
            // Only a name is made and no image is loaded, which is enough because the test looks
            // at the enable flag and not at pixels.
            glGenTextures(1, &texture);
            scene.objects[0].materialTextures[0] = TextureHandle{texture};
        }
        renderScene(scene, 0.0f);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        // Source alpha with a destination factor of one adds light to the picture instead of
        // covering it.
        EXPECT_EQ(destination, GL_ONE);
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_TRUE);
        // The flag follows the last material drawn: on after a textured one, off after a plain
        // coloured one.
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), textured ? GL_TRUE : GL_FALSE);
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        // The current colour is the one from the emitter's track, set even though this emitter is
        // no light and has no particles.
        EXPECT_FLOAT_EQ(colour[0], 0.25f);
        EXPECT_FLOAT_EQ(colour[1], 0.5f);
        EXPECT_FLOAT_EQ(colour[2], 0.75f);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        // The material table refers to this texture only in this test.
        scene.objects[0].materialTextures[0] = TextureHandle{};
        destroyScene(scene);
        if (texture)
            glDeleteTextures(1, &texture);
    }
}

// Two triangles in the same place: at equal depth an opaque one drawn first keeps the pixels. A
// masked object blends over what is behind it, so it comes after every opaque one; masked
// objects follow the scene's order among themselves and write no depth, so the later one is
// drawn over the earlier.
TEST(RenderScene, MaskedObjectsComeAfterOpaqueOnesInSceneOrder) {
    const std::string red = "none NULL 1 0 0", green = "none NULL 0 1 0";
    // The second word of a material is its mask; anything other than NULL there makes the object
    // count as masked.
    const std::string maskedRed = "none mask 1 0 0", maskedGreen = "none mask 0 1 0";
    struct Case {
        std::string first, second;
        bool redShows;
    } cases[] = {{red, green, true},
                 {maskedRed, green, false},
                 {red, maskedGreen, true},
                 {maskedRed, maskedGreen, false},
                 {maskedGreen, maskedRed, true}};
    for (const Case& c : cases) {
        resetShowState();
        SceneDir dir;
        dir.object("a", 0.0f, 1.0f, c.first);
        dir.object("b", 0.0f, 1.0f, c.second);
        Scene scene;
        dir.load(scene);
        renderScene(scene, 0.0f);
        // Pure green has no red part, so any lit pixel here comes from the red triangle. In the
        // second case the masked red is drawn after the green and fails the depth test at equal
        // depth, leaving none.
        EXPECT_EQ(litPixels(readRed(), 0, kHeight) > 0, c.redShows) << c.first << " / " << c.second;
        destroyScene(scene);
    }
}

TEST(RenderScene, SceneWithoutCamerasDrawsNothing) {
    resetShowState();
    Scene scene;
    // One object is marked visible while the object and track arrays are empty, so going on
    // without a camera would index past their ends.
    scene.objectVisible = {1}; // arrays missing: must not be read
    renderScene(scene, 1.0f);
    EXPECT_EQ(litPixels(readRed(), 0, kHeight), 0);
    // A normal frame ends with lighting off. Finding it still on shows that renderScene left
    // before changing that state.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    Scene empty;
    renderScene(empty, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(DrawMesh, ColouredMaterialSpecularIsClampedSum) {
    resetShowState();
    Mesh mesh;
    std::string text = "m\n3 1 1\nm NULL 0.8 0.2 0.0\n0 0 0\n0 1 0\n1 0 0\n0 1 2 0 0 0 0 0 0 0\n";
    parseMesh(mesh, text.data(), text.size(), 1.0f, 0);
    drawMesh(mesh);
    float specular[4], diffuse[4], shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    // Each specular part is the material colour plus 0.5, limited to 1: 0.8 gives 1.3 and is cut
    // to 1, 0.2 gives 0.7, 0 gives 0.5. GL does not clamp material values itself, so the limit
    // comes from drawMesh.
    EXPECT_FLOAT_EQ(specular[0], 1.0f);
    EXPECT_FLOAT_EQ(specular[1], 0.7f);
    EXPECT_FLOAT_EQ(specular[2], 0.5f);
    EXPECT_FLOAT_EQ(specular[3], 0.0f);
    EXPECT_FLOAT_EQ(diffuse[0], 0.8f);
    EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
    EXPECT_FLOAT_EQ(shininess, 2.5f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

} // namespace
