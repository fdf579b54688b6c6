// One small GLUT window for the GL tests, with the program's fixed GL state.
#pragma once

#include "gfx.h"
#include "support.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

constexpr int kWidth = 64;
constexpr int kHeight = 48;

inline void openTestWindow() {
    testsupport::openGlWindow(kWidth, kHeight);
}

// The state the show sets once before anything is drawn.
inline void resetShowState() {
    glViewport(0, 0, kWidth, kHeight);
    gfx::applyFixedGlState();
    // What earlier cases may have changed.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glColor3f(1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Red channel of the back buffer, row 0 at the bottom.
inline std::vector<uint8_t> readRed() {
    const std::vector<uint8_t> pixels = testsupport::readBackRgb(kWidth, kHeight);
    std::vector<uint8_t> red(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i)
        red[i] = pixels[3 * i];
    return red;
}

// Lit pixels in the rows [firstRow, lastRow).
inline int litPixels(const std::vector<uint8_t>& red, int firstRow, int lastRow) {
    int lit = 0;
    for (int y = firstRow; y < lastRow; ++y)
        for (int x = 0; x < kWidth; ++x)
            lit += red[y * kWidth + x] > 8;
    return lit;
}
