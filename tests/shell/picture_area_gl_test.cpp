#include "gfx.h"
#include "shell_internal.h"
#include "support.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace shell;

using namespace gfx;

namespace {

constexpr int size = 32;

// Rows of the square window: its 4:3 picture is rows 4 to 27, the bars the four rows above and
// below it.
std::string rowColours(const std::vector<uint8_t>& rgb) {
    std::string rows;
    for (int y = 0; y < size; ++y) {
        const uint8_t* p = &rgb[(y * size + size / 2) * 3];
        rows += p[0] > 128 ? (p[1] > 128 ? 'w' : 'r') : p[1] > 128 ? 'g' : p[2] > 128 ? 'b' : '.';
    }
    return rows;
}

TEST(PictureArea, FramesDrawOnlyInsideItAndTheBarsAreBlack) {
    testsupport::openGlWindow(size, size);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    onReshape(size, size);

    // A full-screen overlay covers the picture only.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColor4f(0, 1, 0, 1);
    drawOverlayQuad(-1, -1, 2, 2, 0, 0, 1, 1, 0);
    EXPECT_EQ(rowColours(testsupport::readBackRgb(size, size)),
              "bbbb" + std::string(24, 'g') + "bbbb");

    // Before each swap the bars go black, and the picture stays.
    glClearColor(0, 0, 0, 0);
    demoClearBars();
    EXPECT_EQ(rowColours(testsupport::readBackRgb(size, size)),
              "...." + std::string(24, 'g') + "....");
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the scissor is for the bars alone";
}

} // namespace
