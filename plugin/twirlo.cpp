// twirlo: redraws one 150 x 150 region of a host's 640-pixel-wide 16-bit frame buffer rotated,
// zoomed and rippled from a copy of that region taken on the first frame after Load.
#include "twirlo.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#define TWIRLO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int frameWidth = twirloFrameWidth;
constexpr int sourceSize = 149;
constexpr int sourceTop = 55;
constexpr int sourceLeft = 86;
constexpr int centreRow = 130;
constexpr int centreColumn = 161;
constexpr int phaseStep = 15;

// The library's state: one set per loaded copy, as the host expects.
float cosTable[360];
float sinTable[360];
int32_t swirlPhase;
uint8_t swirlReverse;
uint8_t sourceCaptured;
uint16_t sourceBlock[sourceSize][sourceSize];

void swirlCapture(const uint16_t* frame) {
    for (int r = 0; r < sourceSize; ++r)
        for (int c = 0; c < sourceSize; ++c)
            sourceBlock[r][c] = frame[(sourceTop + r) * frameWidth + sourceLeft + c];
}

// Remainder by 360 brought into 0..359 (the ripple's argument can be negative).
int swirlWrapDegrees(int value) {
    int rest = value % 360;
    return rest < 0 ? rest + 360 : rest;
}

void swirlDraw(uint16_t* frame, int32_t phase) {
    const int angle = phase % 360;
    const float zoom = static_cast<float>(static_cast<double>(720 - phase % 720) / 720.0);
    const double cosAngle = cosTable[angle];
    const double sinAngle = sinTable[angle];
    const double zoomD = zoom;
    const int rippleScale = 720 - phase;
    for (int i = -75; i < 75; ++i) {
        uint16_t* row = frame + (centreRow + i) * frameWidth + centreColumn;
        for (int j = -75; j < 75; ++j) {
            // Truncation toward zero, not floor: for negative coordinates the two differ by one
            // pixel, and the swirl samples its block by truncation.
            const int x0 = static_cast<int>(j * cosAngle - i * sinAngle);
            const int y0 = static_cast<int>(j * sinAngle + i * cosAngle);
            const int x1 = static_cast<int>(x0 * zoomD + 75.0);
            const int y1 = static_cast<int>(y0 * zoomD + 75.0);
            const int ax = swirlWrapDegrees(x1 * rippleScale / 4 + phase);
            const int ay = swirlWrapDegrees(y1 * rippleScale / 4 + phase);
            const int x2 = static_cast<int>(x1 + 2.0 * cosTable[ax]);
            const int y2 = static_cast<int>(y1 + 2.0 * cosTable[ay]);
            if (x2 >= 1 && x2 <= 148 && y2 >= 1 && y2 <= 148)
                row[j] = sourceBlock[y2][x2];
        }
    }
}

} // namespace

TWIRLO_EXPORT int32_t Init() {
    return 1;
}

TWIRLO_EXPORT int32_t Load() {
    swirlReverse = 0;
    swirlPhase = 720;
    sourceCaptured = 0;
    // 3.141592, not the exact value: the swirl has always turned by these slightly short
    // degrees, and exact ones would move its pixels.
    for (int i = 0; i < 360; ++i) {
        cosTable[i] = static_cast<float>(std::cos(i * 3.141592 / 180.0));
        sinTable[i] = static_cast<float>(std::sin(i * 3.141592 / 180.0));
    }
    return 0;
}

TWIRLO_EXPORT int32_t Loop(int32_t /*unused*/, uint16_t* frame) {
    if (!sourceCaptured) {
        sourceCaptured = 1;
        swirlCapture(frame);
    }
    swirlPhase += swirlReverse ? -phaseStep : phaseStep;
    swirlDraw(frame, swirlPhase);
    if (swirlPhase >= 1420 || swirlPhase <= 0) {
        swirlPhase = 720;
        swirlReverse = !swirlReverse;
    }
    return 1;
}

// What hosts are told the exports are is what they are.
static_assert(std::is_same_v<decltype(&Init), TwirloInit>);
static_assert(std::is_same_v<decltype(&Load), TwirloLoad>);
static_assert(std::is_same_v<decltype(&Loop), TwirloLoop>);
