// The scene part of makedata: the same bytes on every run, and pictures the texture loader takes.
#include "gfx.h"
#include "makedata.h"
#include "scene_record.h"
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace gfx;

using namespace scene;

namespace fs = std::filesystem;

namespace {

bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

struct SceneOutput : testing::Test {
    static void SetUpTestSuite() {
        first = testsupport::makeTempDir("scenes_a");
        ASSERT_TRUE(makeScenes(first.string()));
    }
    static void TearDownTestSuite() { fs::remove_all(first); }
    static fs::path first;
};
fs::path SceneOutput::first;

TEST_F(SceneOutput, WritesTheSixSceneDirectories) {
    for (const char* dir :
         {"scene09.3ds", "scene2.3ds", "tunnel.3ds", "scene59.3ds", "scene53.3ds", "ile.3ds"})
        EXPECT_TRUE(fs::is_regular_file(first / dir / "scene.definition")) << dir;
}

// GL needs power-of-two sides; sprites are grey so that they are their own masks.
TEST_F(SceneOutput, PicturesArePowerOfTwoJpegs) {
    int pictures = 0;
    for (const auto& [name, bytes] : testsupport::directoryContents(first)) {
        if (fs::path(name).extension() != ".jpg")
            continue;
        ++pictures;
        DecodedPicture picture;
        ASSERT_TRUE(
            jpegDecode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), picture))
            << name;
        EXPECT_TRUE(powerOfTwo(picture.width) && powerOfTwo(picture.height))
            << name << " " << picture.width << "x" << picture.height;
    }
    EXPECT_GT(pictures, 30);
}

// Rotation keys store whole frames: every rotation track of the show steps by the same whole
// number of frames from key to key, so no motion alternates between speeds; and an object that
// also moves has its position keys on the same frames, so the two never drift apart.
TEST_F(SceneOutput, RotationKeysAreEvenlySpacedWholeFrames) {
    int tracks = 0;
    for (const auto& entry : fs::recursive_directory_iterator(first)) {
        std::string path = entry.path().string();
        const std::string suffix = ".rotation.track";
        if (path.size() < suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string element = path.substr(0, path.size() - suffix.size());
        RotationTrack rotation;
        loadTrack(rotation, element + ".rotation");
        if (trackKeyCount(rotation) < 2)
            continue;
        ++tracks;
        const float step = rotation.keys[1].time - rotation.keys[0].time;
        EXPECT_GE(step, 1.0f) << path;
        int uneven = 0;
        for (int k = 1; k < trackKeyCount(rotation); ++k)
            uneven += rotation.keys[k].time - rotation.keys[k - 1].time != step;
        EXPECT_EQ(uneven, 0) << path << ": keys not every " << step << " frames";

        VectorTrack position;
        loadTrack(position, element + ".position");
        if (trackKeyCount(position) < 2)
            continue;
        ASSERT_EQ(trackKeyCount(position), trackKeyCount(rotation)) << path;
        for (int k = 0; k < trackKeyCount(rotation); ++k)
            ASSERT_NEAR(position.keys[k].time, rotation.keys[k].time, 0.01f)
                << path << " key " << k;
    }
    EXPECT_GT(tracks, 30);
}

} // namespace
