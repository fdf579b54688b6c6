/*
 * Loads whole scenes from files written into temporary directories and checks the cameras,
 * emitters and objects that result. Broken definitions go as text straight to loadSceneFromText
 * and must leave nothing behind. Picture loads and frees are recorded by the global fakeTextures,
 * so tests can count the references a scene holds and see the order in which destroyScene returns
 * them. The last test is separate and checks the opening values of demoRand.
 */
#include "fake_textures.h"
#include "scene_fixture.h"
#include "scene_record.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace scene;

namespace {

// At a scale of 0.01 the first corner lands on (1, 2, 3), the same point as the first position key
// used in the recentring test.
const char* kTriangle = "mesh\n3 1 1\nm NULL 1 1 1\n100 200 300\n0 100 0\n100 0 0\n"
                        "0 1 2 0 0 0 0 0 0 0\n";

// The state expected after clearing, destroying or a refused load. It looks at the scales as well
// as the counts, so values taken from the arguments may not linger either.
void expectEmpty(const Scene& scene) {
    EXPECT_EQ(sceneCameraCount(scene), 0);
    EXPECT_EQ(sceneEmitterCount(scene), 0);
    EXPECT_EQ(sceneObjectCount(scene), 0);
    EXPECT_EQ(scene.geometryScale, 0.0f);
    EXPECT_EQ(scene.timeScale, 0.0f);
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_TRUE(scene.objectVisible.empty());
    EXPECT_TRUE(scene.emitters.empty());
    EXPECT_TRUE(scene.cameraPositionTracks.empty());
}

TEST(SceneLoad, OneCameraOnly) {
    TempDir dir;
    // No track files exist for this camera. A missing track is not an error: the camera still
    // counts, and each of the four track arrays gets its entry.
    writeFile(dir / "scene.definition", "header\n1 0 0\n" + (dir / "cam") + "\n");
    Scene scene;
    loadScene(scene, dir.path.c_str(), 0.01f, 40.0f);
    EXPECT_EQ(sceneCameraCount(scene), 1);
    EXPECT_EQ(scene.cameraPositionTracks.size(), 1u);
    EXPECT_EQ(scene.cameraTargetTracks.size(), 1u);
    EXPECT_EQ(scene.cameraRollTracks.size(), 1u);
    EXPECT_EQ(scene.cameraFovTracks.size(), 1u);
    EXPECT_EQ(sceneEmitterCount(scene), 0);
    EXPECT_EQ(sceneObjectCount(scene), 0);
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_TRUE(scene.emitters.empty());
    // The scales are the arguments of loadScene, kept unchanged in the scene.
    EXPECT_EQ(scene.geometryScale, 0.01f);
    EXPECT_EQ(scene.timeScale, 40.0f);
}

TEST(SceneLoad, NamesAreUsedVerbatimNotJoinedWithTheDirectory) {
    // Two directories, so that a camera name joined to the scene's own directory would point at
    // nothing and the tracks would come out empty.
    TempDir sceneDir, elsewhere;
    std::string camera = elsewhere / "cams/main";
    std::filesystem::create_directories(elsewhere.path / "cams");
    writeFile(camera + ".position.track", trackBytes({{0, 1, 2, 3}}));
    writeFile(camera + ".target.track", trackBytes({{0, 4, 5, 6}}));
    writeFile(camera + ".fov.track", trackBytes({{0, 60}}));
    writeFile(camera + ".roll.track", trackBytes({{0, 15}}));
    // The header looks like counts and must still be skipped.
    writeFile(sceneDir / "scene.definition", "7 7 7\n1 0 0\n" + camera + "\n");
    Scene scene;
    loadScene(scene, sceneDir.path.c_str(), 0.01f, 30.0f);
    ASSERT_EQ(sceneCameraCount(scene), 1);
    // The at() call throws on an empty track, so a file that was not found fails the test instead
    // of being read out of range.
    EXPECT_EQ(scene.cameraPositionTracks[0].keys.at(0).z, 3.0f);
    EXPECT_EQ(scene.cameraTargetTracks[0].keys.at(0).x, 4.0f);
    EXPECT_EQ(scene.cameraFovTracks[0].keys.at(0).value, 60.0f);
    EXPECT_EQ(scene.cameraRollTracks[0].keys.at(0).value, 15.0f);
}

TEST(SceneLoad, ObjectsAreRecentredOnTheirFirstPositionKey) {
    TempDir dir;
    writeFile(dir / "a.definition", kTriangle);
    writeFile(dir / "b.definition", kTriangle);
    // Only object a has position keys. The second key, at (9, 9, 9), is there to show that the
    // first one alone decides the move.
    writeFile(dir / "a.position.track", trackBytes({{0, 1, 2, 3}, {10, 9, 9, 9}}));
    writeFile(dir / "scene.definition", "h\n0 0 2\n" + (dir / "a") + " 0\n" + (dir / "b") + " 0\n");
    Scene scene;
    loadScene(scene, dir.path.c_str(), 0.01f, 30.0f);
    ASSERT_EQ(sceneObjectCount(scene), 2);
    ASSERT_EQ(meshVertexCount(scene.objects[0]), 3);
    Mesh& moved = scene.objects[0];
    EXPECT_NEAR(moved.positions[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(moved.positions[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(moved.positions[0].z, 0.0f, 1e-6f);
    // The corner is scaled first and the key subtracted after: (0, 100, 0) becomes (0, 1, 0), and
    // minus (1, 2, 3) that is (-1, -1, -3). Subtracting first would give other numbers.
    EXPECT_NEAR(moved.positions[1].x, -1.0f, 1e-6f);
    EXPECT_NEAR(moved.positions[1].y, -1.0f, 1e-6f);
    EXPECT_NEAR(moved.positions[1].z, -3.0f, 1e-6f);
    // Normals are not touched by the move; an object without position keys is not moved.
    EXPECT_EQ(moved.normals[0].x, scene.objects[1].normals[0].x);
    EXPECT_EQ(moved.normals[0].z, scene.objects[1].normals[0].z);
    // Object b keeps its scaled place, 200 x 0.01 = 2.
    EXPECT_NEAR(scene.objects[1].positions[0].y, 2.0f, 1e-6f);
    EXPECT_EQ(scene.objectVisible, (std::vector<int32_t>{1, 1}));
    // Without a rotation track the accumulated rotation must still have w = 1, as the identity
    // quaternion does. All zeros would not be a rotation.
    EXPECT_EQ(scene.objectRotationTracks[1].accumulated.w, 1.0f);
}

TEST(SceneLoad, EmittersTakeScaledSizesAndTrackTimes) {
    fakeTextures = {};
    fakeTextures.pictures["data/flare.jpg"] = 3;
    TempDir dir;
    // The sprite line holds the picture, the size and the random spin flag. The picture name
    // carries its extension here, unlike the names in mesh materials.
    writeFile(dir / "e.definition", "sprite\ndata/flare.jpg 20 1\n");
    writeFile(dir / "scene.definition",
              "h\n0 2 0\n" + (dir / "e") + " 50 1 4 2.0\n" + (dir / "nosprite") + " 1 0 0 1\n");
    Scene scene;
    loadScene(scene, dir.path.c_str(), 0.01f, 40.0f);
    ASSERT_EQ(sceneEmitterCount(scene), 2);
    const Emitter& e = scene.emitters[0];
    EXPECT_EQ(e.isLight, 1);
    EXPECT_EQ(emitterParticleCount(e), 4);
    // Four particles share a lifetime of 2 seconds, so one is due every 0.5 seconds, or 20 track
    // units at 40 per second. The lifetime is converted the same way, 2 x 40 = 80.
    EXPECT_FLOAT_EQ(e.emitInterval, 2.0f / 4 * 40.0f);
    EXPECT_FLOAT_EQ(e.lifetime, 80.0f);
    EXPECT_FLOAT_EQ(e.speed, 1.0f);
    // Size 20 times the emitter's 50, times the geometry scale of 0.01, gives 10.
    EXPECT_FLOAT_EQ(e.sprite.size, 10.0f);
    EXPECT_EQ(e.sprite.randomSpin, 1);
    EXPECT_EQ(e.sprite.texture.glName(), 3u);
    ASSERT_EQ(e.particles.size(), 4u);
    EXPECT_EQ(e.particles[3].texture.glName(), 3u);
    EXPECT_FLOAT_EQ(e.particles[3].size, 10.0f);
    // A sprite uses the same picture for its colour and its mask.
    EXPECT_EQ(fakeTextures.loads.at(0).maskFile, "data/flare.jpg");
    // One reference for the sprite and one for each of its four particles. The second emitter has
    // no picture and adds none.
    EXPECT_EQ(liveReferences(), 5);
    // Without a sprite definition the defaults stay, unscaled.
    EXPECT_EQ(scene.emitters[1].sprite.size, 10.0f);
    EXPECT_EQ(scene.emitters[1].sprite.texture.glName(), 0u);
    destroyScene(scene);
    // Each particle's reference must be returned too, not just the sprite's.
    EXPECT_EQ(liveReferences(), 0);
}

// A count of 0 or less is an emitter without particles: it keeps its sprite and its light, and
// the rest of the scene loads.
TEST(SceneLoad, EmitterWithNoParticlesStillLoads) {
    // The last value is the lowest int, written as a subtraction because 2147483648 does not fit
    // an int and so cannot simply be negated.
    for (int count : {0, -4, -2147483647 - 1}) {
        fakeTextures = {};
        fakeTextures.pictures["data/flare.jpg"] = 3;
        TempDir dir;
        writeFile(dir / "e.definition", "sprite\ndata/flare.jpg 20 0\n");
        writeFile(dir / "e.position.track", trackBytes({{0, 1, 2, 3}}));
        writeFile(dir / "o.definition", kTriangle);
        // The emitter under test is followed by a normal one and an object. They come out right
        // only if its line is read to the end and nothing after it is skipped.
        writeFile(dir / "scene.definition", "h\n1 2 1\n" + (dir / "c") + "\n" + (dir / "e") +
                                                " 50 1 " + std::to_string(count) + " 2.0\n" +
                                                (dir / "e") + " 50 0 3 1.0\n" + (dir / "o") +
                                                " 0\n");
        Scene scene;
        loadScene(scene, dir.path.c_str(), 0.01f, 40.0f);
        ASSERT_EQ(sceneEmitterCount(scene), 2) << count;
        // This refers into the scene's own array, so it must not be used once destroyScene has
        // run.
        const Emitter& e = scene.emitters[0];
        EXPECT_EQ(emitterParticleCount(e), 0) << count;
        EXPECT_TRUE(e.particles.empty()) << count;
        EXPECT_EQ(e.isLight, 1) << count;
        EXPECT_EQ(e.sprite.texture.glName(), 3u) << count;
        EXPECT_FLOAT_EQ(e.sprite.size, 10.0f) << count;
        EXPECT_EQ(scene.emitterPositionTracks[0].keys.at(0).y, 2.0f) << count;
        // The second emitter reads the same files but asks for three particles, so the odd count
        // before it must not affect it.
        EXPECT_EQ(scene.emitters[1].particles.size(), 3u) << count;
        EXPECT_EQ(sceneCameraCount(scene), 1) << count;
        ASSERT_EQ(sceneObjectCount(scene), 1) << count;
        EXPECT_EQ(meshVertexCount(scene.objects[0]), 3) << count;
        destroyScene(scene);
    }
}

TEST(SceneLoad, DestroyEmptiesAndIsSafeTwice) {
    fakeTextures = {};
    fakeTextures.pictures["m.jpg"] = 9;
    TempDir dir;
    writeFile(dir / "o.definition", "mesh\n3 1 1\nm NULL 1 1 1\n0 0 0\n0 1 0\n1 0 0\n"
                                    "0 1 2 0 0 0 0 0 0 0\n");
    writeFile(dir / "scene.definition", "h\n1 0 1\n" + (dir / "c") + "\n" + (dir / "o") + " 0\n");
    Scene scene;
    loadScene(scene, dir.path.c_str(), 1.0f, 30.0f);
    ASSERT_EQ(sceneObjectCount(scene), 1);
    // The one material of the mesh holds the single reference.
    EXPECT_EQ(liveReferences(), 1);
    destroyScene(scene);
    expectEmpty(scene);
    EXPECT_EQ(liveReferences(), 0);
    // The second call meets empty arrays and must neither return a picture again nor fail. The
    // count of live references was already zero before it.
    destroyScene(scene);
    expectEmpty(scene);
}

// Objects give their pictures back before emitters, a failed material load too; a sprite whose
// picture failed has nothing to give back.
TEST(SceneLoad, DestroyGivesBackObjectsPicturesThenTheEmittersLoadedOnes) {
    fakeTextures = {};
    fakeTextures.pictures["data/flare.jpg"] = 3;
    fakeTextures.pictures["data/wood.jpg"] = 7;
    TempDir dir;
    writeFile(dir / "e.definition", "sprite\ndata/flare.jpg 20 0\n");
    writeFile(dir / "lost.definition", "sprite\ndata/lost.jpg 20 0\n");
    // Two materials, of which only "data/wood" has a picture. The single triangle uses the failed
    // one, number 1, so both entries are kept in the table whether or not they are used.
    writeFile(dir / "o.definition", "mesh\n3 1 2\ndata/wood NULL 1 1 1\ndata/gone NULL 1 1 1\n"
                                    "0 0 0\n0 1 0\n1 0 0\n0 1 2 0 0 0 0 0 0 1\n");
    writeFile(dir / "scene.definition", "h\n0 2 1\n" + (dir / "e") + " 50 0 2 1.0\n" +
                                            (dir / "lost") + " 50 0 2 1.0\n" + (dir / "o") +
                                            " 0\n");
    Scene scene;
    loadScene(scene, dir.path.c_str(), 0.01f, 40.0f);
    ASSERT_EQ(sceneObjectCount(scene), 1);
    ASSERT_EQ(sceneEmitterCount(scene), 2);
    // Nothing may be returned while loading, so moving meshes and emitters into their arrays must
    // not release a handle on the way.
    EXPECT_TRUE(fakeTextures.frees.empty());
    destroyScene(scene);
    // First come the object's two materials, 7 and the failed one as 0. The three 3s are the first
    // emitter's sprite and its two particles. The lost sprite and its particles add no entry.
    EXPECT_EQ(fakeTextures.frees, (std::vector<uint32_t>{7, 0, 3, 3, 3}));
    EXPECT_EQ(liveReferences(), 0);
}

TEST(SceneLoad, HostileDefinitionsLeaveTheSceneEmpty) {
    // The cases cover negative counts, counts far beyond the lines that follow, and lines that are
    // cut short or malformed. Some fail only after earlier entries were read, as when "x" stands
    // for a scale behind a valid camera, so what was already taken in must be dropped.
    const char* cases[] = {
        "h\n-1 0 0\n",
        "h\n0 -5 0\n",
        "h\n0 0 -2147483648\n",
        "h\n2000000000 0 0\ncam\n",
        "h\n0 0 1000000\no 1\n",
        "h\n0 1 0\ne 1 0 2000000000 1\n",
        "h\n0 2 0\ne 1 0 1 1\n",           // second emitter missing
        "h\n1 1 1\ncam\ne x 0 1 1\no 0\n", // scale is not a number
        "h\n0 0 1\no\n",                   // smoothing flag missing
        "h\n",
        "",
    };
    for (const char* text : cases) {
        Scene scene;
        // Works on the text alone, with no directory needed. The length is passed separately, so
        // the empty case is simply a size of 0.
        loadSceneFromText(scene, text, std::strlen(text), 0.01f, 30.0f);
        expectEmpty(scene);
    }
}

TEST(SceneLoad, MissingDefinitionLeavesTheSceneAsItWas) {
    TempDir dir;
    Scene scene;
    // The scene is cleared first, so in this test being left as it was means being empty.
    clearScene(scene);
    loadScene(scene, (dir / "nothing").c_str(), 0.01f, 30.0f);
    expectEmpty(scene);
}

TEST(SceneLoad, VisibilitySetterStaysInsideTheArray) {
    Scene scene;
    scene.objectVisible = {1, 1};
    // Index 1 is the last valid one, 2 the first past the end and -1 lies before the start. The
    // last two calls must have no effect, so only the second entry turns to 0.
    sceneSetObjectVisible(scene, 1, false);
    sceneSetObjectVisible(scene, 2, false);
    sceneSetObjectVisible(scene, -1, false);
    EXPECT_EQ(scene.objectVisible, (std::vector<int32_t>{1, 0}));
}

TEST(DemoRand, SequenceStartsLikeTheCLibraryGenerator) {
    // No other test of this program draws from the generator.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    // The generator keeps its state between calls and is not seeded here, so the list fits only
    // the first eight draws of the process. One draw made earlier would shift every value by a
    // place.
    for (int32_t value : expected)
        EXPECT_EQ(demoRand(), value);
}

} // namespace
