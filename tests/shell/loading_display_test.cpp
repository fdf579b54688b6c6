#include "segments.h"
#include "shell_internal.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int size = 32;

void openWindow() {
    int argc = 1;
    char name[] = "shell_gl_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(size, size);
    glutCreateWindow("shell tests");
    glViewport(0, 0, size, size);
}

TEST(LoadingSegment, DisplayBeforeTheFirstIdleLeavesTheFrameAlone) {
    openWindow();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The show's first segment is installed, and GLUT draws before its first idle call ran.
    showInstall(demoShow);
    glutPostRedisplay();
    glutMainLoopEvent();

    std::vector<unsigned char> rgb(size * size * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    for (size_t i = 0; i < rgb.size(); i += 3)
        ASSERT_EQ(rgb[i], 255) << "pixel " << i / 3 << " was drawn over";
}

} // namespace
