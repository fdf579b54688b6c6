// Every segment's frame drawn through the real GL seam under a real context, with empty scenes
// and no pictures (texture 0): nothing may crash or raise a GL error.
#include "scene_record.h"
#include "segments.h"
#include "shell_internal.h"
#include "support.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace segments;
using namespace shell;

using namespace scene;

namespace {

constexpr int windowSize = 64;

void openWindow() {
    testsupport::openGlWindow(windowSize, windowSize);
    static bool glState = false;
    if (!glState)
        initGlState();
    glState = true;
}

template <typename State>
void drawFrames(void (*frame)(const SegmentGl&, State&, float), State& state,
                std::initializer_list<float> times) {
    for (float t : times) {
        frame(segmentGl, state, t);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "at t = " << t;
    }
}

std::array<uint8_t, 3> pixelAt(int x, int y) {
    const std::vector<uint8_t> pixel = testsupport::readBackRgb(1, 1, x, y);
    return {pixel[0], pixel[1], pixel[2]};
}

TEST(SegmentFrames, EverySegmentDrawsItsTimelineUnderGl) {
    openWindow();
    Scene scene;
    Segment1State one{&scene};
    drawFrames(segment1Frame, one, {0.0f, 2.5f, 3.6f, 8.5f, 20.0f, 38.0f, 40.5f, 41.0f});
    Segment2State two{&scene};
    drawFrames(segment2Frame, two, {0.0f, 0.5f, 2.2f, 5.2f, 8.5f, 12.0f, 15.0f, 18.0f, 20.5f});
    Segment3State three{&scene};
    drawFrames(segment3Frame, three, {0.0f, 0.3f, 2.0f, 10.5f, 14.9f, 22.0f, 31.5f, 34.9f});
    Segment4State four;
    drawFrames(segment4Frame, four, {0.0f, 2.0f, 4.5f, 5.5f, 8.0f, 10.75f, 11.0f});
    Segment5State five{&scene};
    drawFrames(segment5Frame, five, {0.0f, 2.5f, 8.5f, 9.0f, 21.0f, 28.5f, 33.9f, 34.5f});
    Segment6State six{&scene};
    drawFrames(segment6Frame, six, {0.0f, 1.0f, 5.0f});
    Segment7State seven{&scene};
    drawFrames(segment7Frame, seven, {0.0f, 5.0f, 10.0f, 12.0f, 20.0f, 38.0f, 40.0f});
}

TEST(SegmentFrames, GreetingsPagesCoverTheMiddleOverBlack) {
    openWindow();
    Scene scene;
    Segment7State seven{&scene};
    // As segment 6's scene may leave it: lighting off, its last material run untextured.
    glClearColor(0, 0, 0, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // At 5 s page 1 spans y 0.2 to 2.2 and page 2 ends 0.2 below it, at y 0.
    const std::array<uint8_t, 3> black{0, 0, 0}, white{255, 255, 255};
    struct Case {
        float t;
        int x, y;
        std::array<uint8_t, 3> colour;
    };
    const Case cases[] = {
        {5.0f, windowSize / 2, windowSize * 3 / 4, white}, // page 1
        {5.0f, windowSize / 2, windowSize / 4, white},     // page 2
        {5.0f, windowSize / 2, windowSize / 2 + 1, black}, // the gap between them
        {5.0f, 1, windowSize * 3 / 4, black},              // left of the pages
        {10.0f, windowSize / 2, windowSize * 3 / 4, black},
    };
    for (const Case& c : cases) {
        segment7Frame(segmentGl, seven, c.t);
        EXPECT_EQ(pixelAt(c.x, c.y), c.colour) << "at t = " << c.t << ", " << c.x << ", " << c.y;
    }
}

} // namespace
