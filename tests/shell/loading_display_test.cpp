#include "segments.h"
#include "shell_internal.h"
#include "support.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

using namespace segments;
using namespace shell;

namespace {

constexpr int size = 32;

TEST(LoadingSegment, DisplayBeforeTheFirstIdleLeavesTheFrameAlone) {
    testsupport::openGlWindow(size, size);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The show's first segment is installed, and GLUT draws before its first idle call ran.
    showInstall(demoShow);
    glutPostRedisplay();
    glutMainLoopEvent();

    const std::vector<uint8_t> rgb = testsupport::readBackRgb(size, size);
    for (size_t i = 0; i < rgb.size(); i += 3)
        ASSERT_EQ(rgb[i], 255) << "pixel " << i / 3 << " was drawn over";
}

} // namespace
