/*
 * Tests the texture table: sharing by reference count, failed loads, row order, pixel layout, mask
 * alpha, opacity and the TextureHandle that owns a reference. Pictures are written as JPEGs into a
 * temporary directory and loaded, and the outcome is read from textureRows or back from GL. JPEG
 * is lossy, so exact comparisons use the bytes decodeBgr returns for the same file, and the others
 * allow a margin. The fixture gives each test a table of 50 rows and destroys it afterwards. A
 * failed load prints to standard output, so tests capture that output around the loads they expect
 * to fail.
 */
#include "gfx.h"
#include "gl_window.h"
#include "support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>

using namespace gfx;

#ifndef GL_BGRA
// Fallback for a gl.h that covers only the older API; the value has to be the one the driver
// knows.
#define GL_BGRA 0x80E1
#endif

namespace {

// A picture whose top half differs from its bottom half and whose colour changes across.
std::vector<uint8_t> twoBandPicture(int width, int height, uint8_t top[3], uint8_t bottom[3]) {
    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    // An odd height gives the extra row to the bottom band: height 5 makes 2 rows of top and 3 of
    // bottom.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            for (int k = 0; k < 3; ++k)
                bgr[(size_t(r) * width + c) * 3 + k] = r < height / 2 ? top[k] : bottom[k];
    return bgr;
}

// Writes a two-band picture as a JPEG and returns what the decoder reads back from it.
std::vector<uint8_t> writeTwoBands(const std::string& path, int width, int height, uint8_t top[3],
                                   uint8_t bottom[3]) {
    writeJpeg(path, width, height, twoBandPicture(width, height, top, bottom));
    // The decoded size is dropped because the callers chose it; a file that fails to decode gives
    // an empty vector.
    int decodedWidth = 0, decodedHeight = 0;
    return decodeBgr(path, decodedWidth, decodedHeight);
}

// Blue, green, red, alpha bytes of the bound texture's level 0, row 0 first.
std::vector<uint8_t> textureBytes(uint32_t name, int& width, int& height) {
    // Leaves this texture bound and the pack alignment at 1 after returning, since both are
    // context state.
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> bytes(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

std::string rowName(int i) {
    return textureRows().at(size_t(i)).fileName;
}

// Signed, so that tests can compare it with int literals without signedness warnings.
int32_t rowCount() {
    return static_cast<int32_t>(textureRows().size());
}

class TextureTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GL calls need a current context, so the window comes before the table.
        glTestWindow();
        createTextureTable(50);
    }
    void TearDown() override { destroyTextureTable(); }
    // A 16 x 16 picture of one colour (blue, green, red).
    std::string picture(const std::string& name, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t colour[3] = {b, g, r};
        std::string path = dir / name;
        // Calling this again with the same name rewrites the file, which lets a test change a
        // picture the table has already seen.
        writeJpeg(path, 16, 16, twoBandPicture(16, 16, colour, colour));
        return path;
    }
    testsupport::TempDir dir{"gfxtest"};
};

TEST_F(TextureTableTest, SameFileTwiceSharesOneTextureUntilTheLastFree) {
    std::string zembra = picture("zembra.jpg", 10, 200, 30);
    uint32_t first = loadMaskedTexture(zembra.c_str(), "NULL");
    uint32_t second = loadMaskedTexture(zembra.c_str(), "NULL");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(textureRows().at(0).refCount, 2);

    // The count goes from 2 to 1 here and the texture stays; the second free brings it to 0, and
    // both texture and row go.
    freeTexture(first);
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_EQ(rowCount(), 1);
    freeTexture(first);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(TextureTableTest, KeyedByColourFileAloneSoTheMaskedTextureIsReturned) {
    std::string colour = picture("c.jpg", 200, 100, 50);
    std::string mask = picture("m.jpg", 60, 60, 60);
    uint32_t masked = loadMaskedTexture(colour.c_str(), mask.c_str());
    ASSERT_NE(masked, 0u);
    // This call asks for no mask, yet the row found by its colour file answers: the mask argument
    // matters only on the load that creates the row.
    EXPECT_EQ(loadMaskedTexture(colour.c_str(), "NULL"), masked);
    int w = 0, h = 0;
    auto bytes = textureBytes(masked, w, h);
    // bytes[3] is the first texel's alpha. The margin of 3 covers JPEG loss; an unmasked load
    // would give 255.
    EXPECT_NEAR(bytes[3], 60, 3) << "alpha still comes from the first load's mask";
}

TEST_F(TextureTableTest, FailedLoadIsRecordedAndNotRetried) {
    std::string missing = dir / "missing.jpg";
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadMaskedTexture(missing.c_str(), "NULL"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " tex : " + missing + "\n");

    picture("missing.jpg", 1, 2, 3); // the file exists now, but the row says it failed
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadMaskedTexture(missing.c_str(), "NULL"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(rowCount(), 1);
    // The repeated call counted as a second reference to the failed row, so a single free would
    // not remove it.
    EXPECT_EQ(textureRows().at(0).refCount, 2);
}

TEST_F(TextureTableTest, FiftyFirstDistinctLoadFailsSilentlyUntilARowIsFreed) {
    testing::internal::CaptureStdout();
    // Missing files are enough to fill the table, because a failed load takes a row as well.
    for (int i = 0; i < 50; ++i)
        loadMaskedTexture((dir / ("none" + std::to_string(i) + ".jpg")).c_str(), "NULL");
    // Ends the capture as well as dropping the 50 messages; GoogleTest allows only one capture of
    // standard output at a time.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rowCount(), 50);

    std::string good = picture("good.jpg", 0, 0, 255);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadMaskedTexture(good.c_str(), "NULL"), 0u);
    // The silence separates a full table from a file that failed to load, which prints its name.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(rowCount(), 50);

    freeTexture(0); // the first failed row goes
    EXPECT_EQ(rowCount(), 49);
    // The rows after the freed one move up, so none1 becomes row 0 and the next load lands at the
    // end, in row 49.
    EXPECT_EQ(rowName(0), dir / "none1.jpg");
    EXPECT_NE(loadMaskedTexture(good.c_str(), "NULL"), 0u);
    EXPECT_EQ(rowName(49), good);
}

// Two copies would each give back the same single reference, so copying must not compile.
static_assert(!std::is_copy_constructible_v<TextureHandle> &&
              !std::is_copy_assignable_v<TextureHandle>);

TEST_F(TextureTableTest, HandleGivesBackItsOneReferenceWhenItGoesNotWhenItMoves) {
    std::string zembra = picture("zembra.jpg", 10, 200, 30);
    // This reference is held by hand and the handle below takes a second, so the count is 2 inside
    // the block and 1 after it.
    uint32_t name = loadMaskedTexture(zembra.c_str(), "NULL");
    {
        TextureHandle held{loadMaskedTexture(zembra.c_str(), "NULL")};
        EXPECT_EQ(held.glName(), name);
        TextureHandle moved = std::move(held);
        TextureHandle other;
        other = std::move(moved);
        // Reading moved-from handles is deliberate: they must report 0, since only the last owner
        // may give the reference back.
        EXPECT_EQ(held.glName(), 0u);
        EXPECT_EQ(moved.glName(), 0u);
        EXPECT_EQ(other.glName(), name);
        // A move passes the reference on. If it took one the count would be 3, and if it released
        // one it would be 1.
        EXPECT_EQ(textureRows().at(0).refCount, 2);
    }
    EXPECT_EQ(textureRows().at(0).refCount, 1);
    { TextureHandle last{name}; }
    // The handle called last adopted the reference held by hand, so its destructor brought the
    // count from 1 to 0.
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(TextureTableTest, HandleTakingAnotherGivesBackWhatItHeldFailedLoadsToo) {
    std::string a = picture("a.jpg", 255, 0, 0);
    std::string b = picture("b.jpg", 0, 255, 0);
    std::string missing = dir / "missing.jpg";
    testing::internal::CaptureStdout();
    TextureHandle handle{loadMaskedTexture(missing.c_str(), "NULL")};
    testing::internal::GetCapturedStdout();
    // The handle reports 0 but still owns the failed row, so assigning over it has to remove that
    // row.
    EXPECT_EQ(handle.glName(), 0u);
    ASSERT_EQ(rowCount(), 1);
    handle = TextureHandle{loadMaskedTexture(a.c_str(), "NULL")};
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(rowName(0), a);
    // Kept as a plain number, because the handle reports the new texture's name after the next
    // assignment.
    const uint32_t first = handle.glName();
    handle = TextureHandle{loadMaskedTexture(b.c_str(), "NULL")};
    EXPECT_FALSE(glIsTexture(first));
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(rowName(0), b);
    // Taking an empty handle gives back b's reference and leaves nothing held.
    handle = TextureHandle{};
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(TextureTableTest, FreeingInTheMiddleKeepsOrderAndAReloadDecodesAgain) {
    std::string a = picture("a.jpg", 255, 0, 0);
    std::string b = picture("b.jpg", 0, 255, 0);
    std::string c = picture("c.jpg", 0, 0, 255);
    loadMaskedTexture(a.c_str(), "NULL");
    uint32_t nameB = loadMaskedTexture(b.c_str(), "NULL");
    loadMaskedTexture(c.c_str(), "NULL");

    // Row c moves from 2 to 1, and the reload of b below is appended as row 2 instead of returning
    // to its old place.
    freeTexture(nameB);
    ASSERT_EQ(rowCount(), 2);
    EXPECT_EQ(rowName(0), a);
    EXPECT_EQ(rowName(1), c);

    picture("b.jpg", 0, 0, 0); // a reload must read the file again
    uint32_t again = loadMaskedTexture(b.c_str(), "NULL");
    EXPECT_EQ(rowName(2), b);
    int w = 0, h = 0;
    auto bytes = textureBytes(again, w, h);
    // bytes[1] is the first texel's green: 255 in the old picture and 0 in the new one, with room
    // for JPEG loss.
    EXPECT_LT(bytes[1], 10) << "green of the old picture";
}

TEST_F(TextureTableTest, RefusedLoadsNeverOverrun) {
    std::string colour = picture("c.jpg", 1, 2, 3);
    std::string smallMask = dir / "small.jpg";
    uint8_t grey[3] = {9, 9, 9};
    // At 8 x 16 this mask has half the pixels of the 16 x 16 picture, so reading it at the
    // picture's size would run past its end.
    writeJpeg(smallMask, 8, 16, twoBandPicture(8, 16, grey, grey));
    std::string corrupt = dir / "corrupt.jpg";
    testsupport::writeFile(corrupt, "\xff\xd8 not really a picture");
    std::string longName = dir / (std::string(260, 'x') + ".jpg");

    struct Case {
        std::string colour, mask, printed;
        int rows; // rows in use afterwards
    };
    // The printed name tells which file is blamed: the colour file when the mask has the wrong
    // size, the mask when neither file exists. The over-long name takes no row, while the other
    // failures leave one each.
    const Case cases[] = {
        {longName, "NULL", longName, 0},
        {colour, smallMask, colour, 1},
        {dir / "other.jpg", dir / "nomask.jpg", dir / "nomask.jpg", 1},
        {corrupt, "NULL", corrupt, 1},
    };
    for (const Case& k : cases) {
        // A new table for each case keeps failed rows of earlier cases out of the row count.
        destroyTextureTable();
        createTextureTable(50);
        testing::internal::CaptureStdout();
        EXPECT_EQ(loadMaskedTexture(k.colour.c_str(), k.mask.c_str()), 0u) << k.colour;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), " tex : " + k.printed + "\n");
        EXPECT_EQ(rowCount(), k.rows) << k.colour;
    }
}

TEST_F(TextureTableTest, RowZeroIsThePictureBottomWithTheDecodersBytes) {
    // Eight-pixel bands keep the JPEG blocks apart; the exact bytes come from the decoder.
    uint8_t top[3] = {20, 40, 230};
    uint8_t bottom[3] = {220, 180, 10};
    std::string path = dir / "bands.jpg";
    auto decoded = writeTwoBands(path, 16, 32, top, bottom);

    uint32_t name = loadMaskedTexture(path.c_str(), "NULL");
    int w = 0, h = 0;
    auto bytes = textureBytes(name, w, h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 32);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // The decoder starts at the top and the texture at the bottom, so texture row 0 is
            // compared with decoded row 31. Decoded pixels take 3 bytes and texels 4.
            const uint8_t* want = &decoded[(size_t(h - 1 - r) * w + c) * 3];
            const uint8_t* got = &bytes[(size_t(r) * w + c) * 4];
            ASSERT_EQ(std::memcmp(want, got, 3), 0) << "row " << r << " column " << c;
            ASSERT_EQ(got[3], 255);
        }
    // The bottom band's blue is 220 and the top's is 20, so this catches a flip even if the
    // decoder's own row order changed.
    EXPECT_GT(bytes[0], 200) << "row 0 holds the bottom band";
}

TEST_F(TextureTableTest, MaskAlphaIsTheMasksBlueByte) {
    // Blue is far from green and red in both bands (30 against 200 and 90, 240 against 20 and
    // 120), so alpha taken from another channel would show.
    uint8_t top[3] = {30, 200, 90};
    uint8_t bottom[3] = {240, 20, 120};
    std::string path = dir / "self.jpg";
    auto decoded = writeTwoBands(path, 16, 16, top, bottom);

    // The same file serves as its own mask: alpha is its blue channel.
    uint32_t name = loadMaskedTexture(path.c_str(), path.c_str());
    int w = 0, h = 0;
    auto bytes = textureBytes(name, w, h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            ASSERT_EQ(bytes[(size_t(r) * w + c) * 4 + 3], decoded[(size_t(h - 1 - r) * w + c) * 3])
                << "row " << r << " column " << c;
}

TEST_F(TextureTableTest, GreyPictureExpandsToThreeEqualBytes) {
    uint8_t light[3] = {200, 200, 200};
    uint8_t dark[3] = {40, 40, 40};
    std::string path = dir / "grey.jpg";
    // Written with one grey channel, so the equal colour bytes checked below come from expanding
    // it on decode.
    writeJpeg(path, 16, 16, twoBandPicture(16, 16, light, dark), true);
    uint32_t name = loadMaskedTexture(path.c_str(), "NULL");
    int w = 0, h = 0;
    auto bytes = textureBytes(name, w, h);
    // Guards the loop below, which would check nothing if the texture were empty.
    ASSERT_EQ(w * h, 256);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        EXPECT_EQ(bytes[i], bytes[i + 1]);
        EXPECT_EQ(bytes[i], bytes[i + 2]);
        EXPECT_EQ(bytes[i + 3], 255);
    }
    // Row 0 is the bottom of the picture, hence the dark value.
    EXPECT_NEAR(bytes[0], 40, 3);
}

// Opaque pictures are drawn without blending: a texture called opaque must hold no alpha below 255.
TEST_F(TextureTableTest, OpaqueOnlyWhenEveryAlphaIs255) {
    const std::string colour = picture("colour.jpg", 90, 150, 210);
    struct Case {
        const char* name;
        std::string mask;
        bool opaque;
    };
    const Case cases[] = {
        {"no mask", "NULL", true},
        {"white mask", picture("white.jpg", 255, 255, 255), true},
        {"mask with one dark band", [&] {
             // The file is written while the case table is being built. Its lower half gives alpha
             // near 40, so a texture that is only partly below 255 must count as not opaque.
             uint8_t white[3] = {255, 255, 255}, dark[3] = {40, 40, 40};
             const std::string path = dir / "band.jpg";
             writeJpeg(path, 16, 16, twoBandPicture(16, 16, white, dark));
             return path;
         }(),
         false},
    };
    for (const Case& c : cases) {
        const uint32_t name = loadMaskedTexture(colour.c_str(), c.mask.c_str());
        ASSERT_NE(name, 0u) << c.name;
        EXPECT_EQ(textureOpaque(name), c.opaque) << c.name;
        // The cases share one colour file and the table is keyed by it alone, so without this free
        // the next case would get this case's mask.
        freeTexture(name);
    }
    EXPECT_FALSE(textureOpaque(12345)) << "a name the table does not hold";
}

} // namespace
