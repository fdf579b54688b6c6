#include "coverage.h"
#include "gfx.h"
#include "gl_window.h"
#include "support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using namespace gfx;

namespace {

// width x height texels, all zero, with the given (column, row) texels set to b, g, r, a.
std::vector<unsigned char> picture(int w, int h, std::initializer_list<std::pair<int, int>> set,
                                   unsigned char b, unsigned char g, unsigned char r,
                                   unsigned char a) {
    std::vector<unsigned char> p(size_t(w) * h * 4, 0);
    for (auto [c, row] : set) {
        unsigned char* t = &p[(size_t(row) * w + c) * 4];
        t[0] = b;
        t[1] = g;
        t[2] = r;
        t[3] = a;
    }
    return p;
}

TEST(PictureCoverage, RowExtentsPerBlendKind) {
    // Row 1: a black but opaque texel at column 2 and a coloured one at 5; row 3: one at 0.
    auto p = picture(8, 5, {{2, 1}}, 0, 0, 0, 255);
    unsigned char* t = &p[(size_t(1) * 8 + 5) * 4];
    t[2] = 9;
    t[3] = 1;
    t = &p[(size_t(3) * 8 + 0) * 4];
    t[1] = 200;
    t[3] = 0; // coloured, but no alpha: changes nothing either way
    const PictureCoverage c = pictureCoverage(p.data(), 8, 5);
    EXPECT_EQ(c.width, 8);
    EXPECT_EQ(c.height, 5);
    EXPECT_EQ(c.additiveFirst, (std::vector<int32_t>{8, 5, 8, 8, 8}));
    EXPECT_EQ(c.additiveLast, (std::vector<int32_t>{-1, 5, -1, -1, -1}));
    EXPECT_EQ(c.alphaFirst, (std::vector<int32_t>{8, 2, 8, 8, 8}));
    EXPECT_EQ(c.alphaLast, (std::vector<int32_t>{-1, 5, -1, -1, -1}));
}

TEST(PictureCoverage, ClearCentreOfARing) {
    // A 12 x 10 opaque frame two texels thick round a clear middle.
    std::vector<unsigned char> p(12 * 10 * 4, 255);
    for (int r = 2; r < 8; ++r)
        for (int c = 2; c < 10; ++c)
            p[(size_t(r) * 12 + c) * 4 + 3] = 0;
    const PictureCoverage c = pictureCoverage(p.data(), 12, 10);
    // Rows grow from the centre row (5) the same number either way: 3 to 7.
    EXPECT_EQ(c.clearCentre, (TexelRect{2, 3, 9, 7}));
    // An opaque centre has no clear rectangle.
    std::vector<unsigned char> solid(12 * 10 * 4, 255);
    EXPECT_GT(pictureCoverage(solid.data(), 12, 10).clearCentre.x0,
              pictureCoverage(solid.data(), 12, 10).clearCentre.x1);
}

TEST(OverlayChangedRects, SpotOnlyAndNothingForEmptyBands) {
    // One bright texel at column 40, row 20 of a 64 x 32 picture, drawn over the whole viewport.
    auto p = picture(64, 32, {{40, 20}}, 255, 255, 255, 255);
    const PictureCoverage c = pictureCoverage(p.data(), 64, 32);
    const int32_t viewport[4] = {0, 0, 640, 320};
    PixelRect rects[maxChangedRects];
    ASSERT_EQ(overlayChangedRects(c, true, viewport, -1, -1, 2, 2, 0, 0, 1, 1, rects), 1);
    // Texel 40 of 64 is read by window x in (395, 415): kept, with a little to spare.
    EXPECT_LE(rects[0].x, 395);
    EXPECT_GE(rects[0].x + rects[0].width, 415);
    EXPECT_LT(rects[0].width, 60);
    EXPECT_LE(rects[0].y, 195);
    EXPECT_GE(rects[0].y + rects[0].height, 215);
    EXPECT_LT(rects[0].height, 60);
    // A band of rows 0..9 holds nothing.
    EXPECT_EQ(overlayChangedRects(c, true, viewport, -1, -1, 2, 1, 0, 0, 1, 10.0f / 32, rects), 0);
}

TEST(OverlayChangedRects, RepeatingEdgesAreKept) {
    // A texel in the last column is read, wrapped, by samples at the very left too.
    auto p = picture(16, 16, {{15, 8}}, 255, 255, 255, 255);
    const PictureCoverage c = pictureCoverage(p.data(), 16, 16);
    const int32_t viewport[4] = {0, 0, 160, 160};
    PixelRect rects[maxChangedRects];
    ASSERT_EQ(overlayChangedRects(c, true, viewport, -1, -1, 2, 2, 0, 0, 1, 1, rects), 2 - 1);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].x + rects[0].width, 160);
}

TEST(OverlayChangedRects, AClearCentreTooThinToHoldASampleSparesNothing) {
    // Opaque but for row 8, clear from column 2 to 13: every sample there also reads row 7 or 9.
    std::vector<unsigned char> p(16 * 16 * 4, 255);
    for (int c = 2; c <= 13; ++c)
        p[(size_t(8) * 16 + c) * 4 + 3] = 0;
    const PictureCoverage c = pictureCoverage(p.data(), 16, 16);
    ASSERT_EQ(c.clearCentre, (TexelRect{2, 8, 13, 8}));
    const int32_t viewport[4] = {0, 0, 160, 160};
    PixelRect rects[maxChangedRects];
    const int32_t n = overlayChangedRects(c, false, viewport, -1, -1, 2, 2, 0, 0, 1, 1, rects);
    int64_t area = 0;
    for (int32_t i = 0; i < n; ++i)
        area += int64_t(rects[i].width) * rects[i].height;
    EXPECT_EQ(area, 160 * 160);
}

TEST(OverlayChangedRects, BandsFollowTheRowsTheyRead) {
    // Two bright texels far apart, lower left and upper right of a 64 x 32 picture.
    auto p = picture(64, 32, {{5, 4}, {58, 27}}, 255, 255, 255, 255);
    const PictureCoverage c = pictureCoverage(p.data(), 64, 32);
    const int32_t viewport[4] = {0, 0, 640, 320};
    PixelRect rects[maxChangedRects];
    const int32_t n = overlayChangedRects(c, true, viewport, -1, -1, 2, 2, 0, 0, 1, 1, rects);
    ASSERT_EQ(n, 2);
    // Texel 5 is read by window x in (45, 65), texel 58 by (575, 595); rows 4 and 27 by window
    // y in (35, 55) and (265, 285).
    EXPECT_LE(rects[0].x, 45);
    EXPECT_GE(rects[0].x + rects[0].width, 65);
    EXPECT_LT(rects[0].x + rects[0].width, 320);
    EXPECT_LE(rects[0].y, 35);
    EXPECT_LE(rects[1].x, 575);
    EXPECT_GE(rects[1].x + rects[1].width, 595);
    EXPECT_GT(rects[1].x, 320);
    EXPECT_GE(rects[1].y + rects[1].height, 285);
    // Bands never overlap: additive blending would add twice where they did.
    EXPECT_LE(rects[0].y + rects[0].height, rects[1].y);
    // A picture that changes nearly every band's whole width keeps one rectangle.
    std::vector<std::pair<int, int>> edge;
    for (int r = 0; r < 32; ++r)
        edge.push_back({r % 2 == 0 ? 0 : 63, r});
    auto q = picture(64, 32, std::initializer_list<std::pair<int, int>>{}, 0, 0, 0, 0);
    for (auto [col, row] : edge)
        for (int k = 0; k < 4; ++k)
            q[(size_t(row) * 64 + col) * 4 + k] = 255;
    EXPECT_EQ(overlayChangedRects(pictureCoverage(q.data(), 64, 32), true, viewport, -1, -1, 2, 2,
                                  0, 0, 1, 1, rects),
              1);
}

// Draws the quad over a patterned frame, once as the renderer would everywhere (scissor on over
// the whole window, which turns the trimming off) and once trimmed: the bytes must agree.
class OverlayTrimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        glTestWindow();
        createTextureTable(10);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glViewport(0, 0, testWindowSize, testWindowSize);
    }
    void TearDown() override { destroyTextureTable(); }

    void background() {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        // A pattern so that a shifted or missing pixel shows.
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_TRIANGLES);
        glColor4f(1, 0, 0, 1);
        glVertex2f(-1, -1);
        glColor4f(0, 1, 0, 1);
        glVertex2f(1, -0.5f);
        glColor4f(0, 0, 1, 1);
        glVertex2f(-0.2f, 1);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
    }

    std::vector<uint8_t> draw(bool trimmed, GLenum destination, uint32_t texture, float x, float y,
                              float w, float h, float u, float v, float du, float dv) {
        background();
        glBlendFunc(GL_SRC_ALPHA, destination);
        if (!trimmed) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, testWindowSize, testWindowSize);
        }
        drawOverlayQuad(x, y, w, h, u, v, du, dv, texture);
        glDisable(GL_SCISSOR_TEST);
        return readBackRgb();
    }

    testsupport::TempDir dir{"coveragetest"};
};

TEST_F(OverlayTrimTest, TrimmedQuadsDrawTheSameBytes) {
    // A white square on black (its own mask), and a ring: opaque frame, clear middle.
    std::vector<uint8_t> spot(32 * 32 * 3, 0);
    for (int r = 8; r < 16; ++r)
        for (int c = 16; c < 24; ++c)
            for (int k = 0; k < 3; ++k)
                spot[(size_t(r) * 32 + c) * 3 + k] = uint8_t(120 + 10 * k);
    std::vector<uint8_t> ring(32 * 32 * 3, 255);
    for (int r = 8; r < 24; ++r)
        for (int c = 8; c < 24; ++c)
            for (int k = 0; k < 3; ++k)
                ring[(size_t(r) * 32 + c) * 3 + k] = 0;
    // Two squares on black in whole 8 x 8 blocks of a 48 x 48 picture (so the JPEG leaves the
    // black exactly black), far apart on both axes and clear of the edges the repeat wraps
    // round (its own mask): cut into bands.
    std::vector<uint8_t> pair(48 * 48 * 3, 0);
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c)
            if ((r >= 8 && r < 16 && c >= 8 && c < 16) || (r >= 32 && r < 40 && c >= 32 && c < 40))
                for (int k = 0; k < 3; ++k)
                    pair[(size_t(r) * 48 + c) * 3 + k] = uint8_t(150 + 30 * k);
    const std::string pairPath = dir / "pair.jpg";
    writeJpeg(pairPath, 48, 48, pair);
    const uint32_t pairTexture = loadMaskedTexture(pairPath.c_str(), pairPath.c_str());
    ASSERT_NE(pairTexture, 0u);
    const std::string spotPath = dir / "spot.jpg";
    const std::string ringPath = dir / "ring.jpg";
    const std::string ringColour = dir / "ring_colour.jpg";
    writeJpeg(spotPath, 32, 32, spot);
    writeJpeg(ringPath, 32, 32, ring);
    writeJpeg(ringColour, 32, 32, std::vector<uint8_t>(32 * 32 * 3, 200));
    const uint32_t spotTexture = loadMaskedTexture(spotPath.c_str(), spotPath.c_str());
    const uint32_t ringTexture = loadMaskedTexture(ringColour.c_str(), ringPath.c_str());
    ASSERT_NE(spotTexture, 0u);
    ASSERT_NE(ringTexture, 0u);
    PixelRect rects[maxChangedRects];
    const int32_t viewport[4] = {0, 0, testWindowSize, testWindowSize};
    // The trimming does happen on these pictures.
    ASSERT_EQ(overlayChangedRects(*textureCoverage(spotTexture), true, viewport, -1, -1, 2, 2, 0, 0,
                                  1, 1, rects),
              1);
    EXPECT_LT(rects[0].width, testWindowSize / 2);
    EXPECT_EQ(overlayChangedRects(*textureCoverage(ringTexture), false, viewport, -1.5f, -1.5f, 3,
                                  3, 0, 0, 1, 1, rects),
              4);
    EXPECT_GE(overlayChangedRects(*textureCoverage(pairTexture), true, viewport, -1, -1, 2, 2, 0, 0,
                                  1, 1, rects),
              2);
    struct Case {
        GLenum destination;
        uint32_t texture;
        float x, y, w, h, u, v, du, dv;
    };
    const Case cases[] = {
        {GL_ONE, spotTexture, -1, -1, 2, 2, 0, 0, 1, 1},
        {GL_ONE, spotTexture, -0.37f, -0.81f, 0.8f, 0.31875f, 0, 0.25f, 1, 0.25f},
        {GL_ONE, spotTexture, 0.1f, -0.8f, 0.8f, 0.31875f, 0, 0.55f, 1, 0.25f},
        {GL_ONE, spotTexture, -1, -1, 2, 2, 0, 1, 1, -1},
        {GL_ONE_MINUS_SRC_ALPHA, spotTexture, -0.4f, -0.53f, 0.8f, 1.0667f, 0, 0, 1, 1},
        {GL_ONE_MINUS_SRC_ALPHA, ringTexture, -1, -1, 2, 2, 0, 0, 1, 1},
        {GL_ONE_MINUS_SRC_ALPHA, ringTexture, -1.7f, -1.7f, 3.4f, 3.4f, 0, 0, 1, 1},
        {GL_ONE_MINUS_SRC_ALPHA, ringTexture, -0.6f, -0.9f, 1.3f, 1.7f, 0, 0, 1, 1},
        {GL_ONE, pairTexture, -1, -1, 2, 2, 0, 0, 1, 1},
        {GL_ONE, pairTexture, -1.3f, -1.1f, 2.9f, 2.4f, 0.1f, 0.05f, 0.8f, 0.9f},
        {GL_ONE, pairTexture, -1, -1, 2, 2, 1, 1, -1, -1},
        {GL_ONE, pairTexture, -1, -1, 2, 2, 0.5f, 0.25f, 1, 1},
        {GL_ONE_MINUS_SRC_ALPHA, pairTexture, -0.9f, -1, 1.9f, 2, 0, 0, 1, 1},
    };
    for (const Case& k : cases) {
        const auto whole =
            draw(false, k.destination, k.texture, k.x, k.y, k.w, k.h, k.u, k.v, k.du, k.dv);
        const auto trimmed =
            draw(true, k.destination, k.texture, k.x, k.y, k.w, k.h, k.u, k.v, k.du, k.dv);
        EXPECT_EQ(whole, trimmed) << k.x << " " << k.y << " " << k.w << " " << k.h;
    }
}

} // namespace
