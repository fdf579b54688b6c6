/*
 * Checks drawOverlayQuad by drawing a two-colour picture into the test window and reading pixels
 * and GL state back. The fixture builds the texture table, loads the picture and sets the GL state
 * before a test runs, then destroys the table. colourAt sorts a pixel into one of four classes,
 * and rowColours turns the middle column into a string that can be compared with an expected one.
 * GL state belongs to the context and not to the fixture, so what a test changes carries over
 * unless SetUp sets it again.
 */
#include "gfx.h"
#include "gl_window.h"
#include "support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace gfx;

namespace {

// A picture red on top, blue below; the overlay tests look for it upright or flipped.
class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        glTestWindow();
        createTextureTable(50);
        // The vector starts at zero, so one byte per pixel is enough: index 2 (red) in rows 0 to
        // 7, index 0 (blue) in rows 8 to 15.
        std::vector<uint8_t> bgr(16 * 16 * 3);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                bgr[(r * 16 + c) * 3 + (r < 8 ? 2 : 0)] = 255;
        std::string path = dir / "updown.jpg";
        writeJpeg(path, 16, 16, bgr);
        texture = loadMaskedTexture(path.c_str(), "NULL");
        ASSERT_NE(texture, 0u);

        // The flat state of an overlay: culling with clockwise front faces, depth testing.
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        // White leaves a modulated texture unchanged; it also undoes the blue that the
        // texture-zero test sets.
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { destroyTextureTable(); }
    testsupport::TempDir dir{"gfxtest"};
    uint32_t texture = 0;
};

enum Colour { Black, Red, Blue, Other };

Colour colourAt(const std::vector<uint8_t>& rgb, int x, int y) {
    // Row y counts from the bottom: pixel (32, 1) starts at byte (1 * 64 + 32) * 3 = 288.
    const uint8_t* p = &rgb[(size_t(y) * testWindowSize + x) * 3];
    if (p[0] < 40 && p[1] < 40 && p[2] < 40)
        return Black;
    if (p[0] > 180 && p[1] < 60 && p[2] < 60)
        return Red;
    if (p[0] < 60 && p[1] < 60 && p[2] > 180)
        return Blue;
    // A blend of the two bands, such as 128, 0, 128, ends here.
    return Other;
}

// What each screen row (bottom first) shows, sampled in the middle column.
std::string rowColours() {
    auto rgb = readBackRgb();
    std::string rows;
    // The enum value picks the letter, so the order of Colour and of "KRBO" must agree.
    for (int y = 0; y < testWindowSize; ++y)
        rows += "KRBO"[colourAt(rgb, testWindowSize / 2, y)];
    return rows;
}

TEST_F(OverlayTest, QuadsLandWhereTheirArgumentsSay) {
    const int n = testWindowSize;
    struct Case {
        const char* what;
        float x, y, width, height, u, v, du, dv;
        std::string rows;
    };
    // The rows strings start at the bottom of the screen, so an upright picture reads blue first.
    // The band runs from y = -0.5 to 0.5, which is rows 16 to 47 of 64: 16 K, 16 B, 16 R, 16 K.
    const Case cases[] = {
        {"whole screen, upright", -1, -1, 2, 2, 0, 0, 1, 1,
         std::string(n / 2, 'B') + std::string(n / 2, 'R')},
        {"negative dv flips", -1, -1, 2, 2, 0, 1, 1, -1,
         std::string(n / 2, 'R') + std::string(n / 2, 'B')},
        {"loading band: full width, half height, centred", -1, -0.5f, 2, 1, 0, 0, 1, 1,
         std::string(n / 4, 'K') + std::string(n / 4, 'B') + std::string(n / 4, 'R') +
             std::string(n / 4, 'K')},
        {"dv of 2 repeats the picture", -1, -1, 2, 2, 0, 0, 1, 2,
         std::string(n / 4, 'B') + std::string(n / 4, 'R') + std::string(n / 4, 'B') +
             std::string(n / 4, 'R')},
    };
    for (const Case& k : cases) {
        // Without this clear, the previous case's picture would show in the rows that the
        // half-height band leaves uncovered.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawOverlayQuad(k.x, k.y, k.width, k.height, k.u, k.v, k.du, k.dv, texture);
        std::string rows = rowColours();
        // Linear filtering blends the rows next to a colour edge: compare away from the edges.
        int mismatches = 0;
        for (int y = 0; y < n; ++y)
            if (rows[size_t(y)] != k.rows[size_t(y)] && rows[size_t(y)] != 'O')
                ++mismatches;
        EXPECT_EQ(mismatches, 0) << k.what << "\n got  " << rows << "\n want " << k.rows;
        // The comparison skips 'O' rows, so their number is capped; otherwise a quad of nothing
        // but blended colours would pass.
        EXPECT_LE(std::count(rows.begin(), rows.end(), 'O'), 8) << k.what << ": " << rows;
    }
}

TEST_F(OverlayTest, FullScreenQuadCoversEveryPixel) {
    drawOverlayQuad(-1, -1, 2, 2, 0, 0, 1, 1, texture);
    auto rgb = readBackRgb();
    for (int y = 0; y < testWindowSize; ++y)
        for (int x = 0; x < testWindowSize; ++x)
            ASSERT_NE(colourAt(rgb, x, y), Black) << x << "," << y;
}

TEST_F(OverlayTest, WritesNoDepthAndLeavesIdentityMatrices) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Moves the projection away from identity, so the identity found at the end has to come from
    // drawOverlayQuad.
    glOrtho(-3, 3, -3, 3, -3, 3);
    glMatrixMode(GL_TEXTURE);
    // Three rounds, each starting from a shifted modelview, also show a push without its pop: the
    // stack depth would grow past 1.
    for (int i = 0; i < 3; ++i) {
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(0.5f, 0, 0);
        drawOverlayQuad(-1, -1, 2, 2, 0, 0, 1, 1, texture);
    }

    std::vector<float> depth(testWindowSize * testWindowSize);
    glReadPixels(0, 0, testWindowSize, testWindowSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // SetUp cleared depth to 1.0 and GL_LESS admits only nearer values, so a smaller value here
    // means the quad wrote depth.
    for (float d : depth)
        ASSERT_EQ(d, 1.0f);
    // glClear obeys this mask too, so leaving it off would make later depth clears do nothing.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);

    GLint mode = 0, projectionDepth = 0, modelviewDepth = 0, bound = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(projectionDepth, 1);
    EXPECT_EQ(modelviewDepth, 1);
    EXPECT_EQ(uint32_t(bound), texture);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projection[i], identity[i]);
        EXPECT_EQ(modelview[i], identity[i]);
    }
}

TEST_F(OverlayTest, TextureZeroDrawsWithTheDefaultTexture) {
    glColor4f(0, 0, 1, 1);
    // With a real texture bound first, a binding of 0 afterwards shows that the call did bind the
    // 0 it was given.
    glBindTexture(GL_TEXTURE_2D, texture);
    drawOverlayQuad(-1, -1, 2, 2, 0, 0, 1, 1, 0);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // The default texture is incomplete, so texturing is off for the quad: it takes the colour.
    auto rgb = readBackRgb();
    EXPECT_EQ(colourAt(rgb, testWindowSize / 2, testWindowSize / 2), Blue);
}

} // namespace
