// Drives the plug-in as a host does: through dlopen and the three exports.
#include "twirlo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace {

struct Plugin {
    void* library = nullptr;
    TwirloInit init = nullptr;
    TwirloLoad load = nullptr;
    TwirloLoop loop = nullptr;
};

// A failed dlopen leaves every pointer null, and an export that is not found comes back null from
// dlsym; SetUp rejects both.
Plugin openPlugin() {
    Plugin plugin;
    plugin.library = dlopen(TWIRLO_PATH, RTLD_NOW | RTLD_LOCAL);
    if (plugin.library) {
        plugin.init = reinterpret_cast<TwirloInit>(dlsym(plugin.library, "Init"));
        plugin.load = reinterpret_cast<TwirloLoad>(dlsym(plugin.library, "Load"));
        plugin.loop = reinterpret_cast<TwirloLoop>(dlsym(plugin.library, "Loop"));
    }
    return plugin;
}

using Frame = std::vector<uint16_t>;

// Exactly the smallest frame a host may pass, so any write past it is caught by sanitizers.
Frame patternFrame(uint16_t seed) {
    Frame frame(twirloFrameWidth * twirloFrameRows);
    // The cast keeps bits 7 to 22 of the product. XOR with a nonzero seed changes every pixel, so
    // frames of different seeds differ everywhere.
    for (size_t k = 0; k < frame.size(); ++k)
        frame[k] = static_cast<uint16_t>(k * 2654435761u >> 7) ^ seed;
    return frame;
}

// An independent evaluation of one frame at phase p, from the source region of `original`.
Frame expectedFrame(const Frame& original, const Frame& before, int p) {
    // Pixels skipped below keep what `before` holds, which may be another picture than the one
    // sampled.
    Frame out = before;
    // The short pi matters. At 270 degrees the cosine comes out near -0.000001, so 75 plus twice
    // that truncates to 74, where a full-precision pi would give 75.
    const double pi = 3.141592;
    // Rounded to float and widened again, since the truncations below can turn on the last bits.
    auto cosDeg = [&](int d) {
        return static_cast<double>(static_cast<float>(std::cos(d * pi / 180.0)));
    };
    auto sinDeg = [&](int d) {
        return static_cast<double>(static_cast<float>(std::sin(d * pi / 180.0)));
    };
    const int angle = p % 360;
    // Shrinks from 1 towards 0 within each 720 of phase: 735 gives 705/720, and 1425 gives 15/720.
    const double zoom = static_cast<float>((720.0 - p % 720) / 720.0);
    for (int i = -75; i <= 74; ++i) {
        for (int j = -75; j <= 74; ++j) {
            double x0 = std::trunc(j * cosDeg(angle) - i * sinDeg(angle));
            double y0 = std::trunc(j * sinDeg(angle) + i * cosDeg(angle));
            // Adding 75 moves from offsets about the centre to positions in the 150 by 150 region.
            // Rotated corners can still fall outside it, even below 0.
            long x1 = std::lround(std::trunc(x0 * zoom + 75.0));
            long y1 = std::lround(std::trunc(y0 * zoom + 75.0));
            // Division toward zero, then a remainder that is never negative.
            long ax = std::lround(std::trunc((x1 * (720.0 - p)) / 4.0)) + p;
            long ay = std::lround(std::trunc((y1 * (720.0 - p)) / 4.0)) + p;
            // At phase 1425 with x1 = 75, ax is -13218 + 1425 = -11793; its remainder is -273,
            // which becomes 87.
            ax = ((ax % 360) + 360) % 360;
            ay = ((ay % 360) + 360) % 360;
            double x2 = std::trunc(x1 + 2.0 * cosDeg(static_cast<int>(ax)));
            double y2 = std::trunc(y1 + 2.0 * cosDeg(static_cast<int>(ay)));
            // At phase 0, j = -74 gives x1 = 1 and a ripple angle of 180 degrees, so x2 = -1 and
            // that pixel is left alone.
            if (x2 < 1 || x2 > 148 || y2 < 1 || y2 > 148)
                continue;
            size_t from =
                (55 + static_cast<size_t>(y2)) * twirloFrameWidth + 86 + static_cast<size_t>(x2);
            // Offsets -75 to 74 land on rows 55 to 204 and columns 86 to 235, the same square the
            // source is read from.
            out[(130 + i) * twirloFrameWidth + 161 + j] = original[from];
        }
    }
    return out;
}

// Opens the library and calls Init, then Load, before each test, so the first Loop captures its
// frame and draws phase 735. A fatal failure in SetUp skips the test body but still runs TearDown,
// hence the null check there.
class Twirlo : public ::testing::Test {
  protected:
    void SetUp() override {
        plugin = openPlugin();
        ASSERT_NE(plugin.library, nullptr) << dlerror();
        ASSERT_TRUE(plugin.init && plugin.load && plugin.loop);
        EXPECT_EQ(plugin.init(), 1);
        EXPECT_EQ(plugin.load(), 0);
    }
    void TearDown() override {
        if (plugin.library)
            dlclose(plugin.library);
    }
    Plugin plugin;
};

TEST_F(Twirlo, PhaseSweepsForwardAndBackInA95CallCycle) {
    const Frame original = patternFrame(0);
    std::vector<int> phases;
    // 47 phases up and 48 down; 720 and 1440 never appear. The jump from 1425 to 705 keeps both
    // angle (345) and zoom (15/720), so only the ripple changes there.
    for (int p = 735; p <= 1425; p += 15)
        phases.push_back(p);
    for (int p = 705; p >= 0; p -= 15)
        phases.push_back(p);
    ASSERT_EQ(phases.size(), 95u);
    phases.push_back(735); // and round again

    for (size_t call = 0; call < phases.size(); ++call) {
        Frame frame = original; // the host hands a fresh picture each frame
        EXPECT_EQ(plugin.loop(0, frame.data()), 1);
        ASSERT_EQ(frame, expectedFrame(original, original, phases[call]))
            << "call " << call + 1 << " should draw phase " << phases[call];
    }
}

TEST_F(Twirlo, CentrePixelAtTheFirstPhase) {
    // Phase 735: the ripple's angle is (75 * -15) / 4 + 735 = 454 -> 94 degrees, cos < 0, so the
    // centre takes the source pixel one up and one left of itself.
    Frame frame = patternFrame(0);
    const Frame original = frame;
    plugin.loop(0, frame.data());
    EXPECT_EQ(frame[130 * twirloFrameWidth + 161], original[129 * twirloFrameWidth + 160]);
}

TEST_F(Twirlo, CapturesOnceUntilLoadedAgain) {
    const Frame first = patternFrame(0);
    const Frame second = patternFrame(0x5a5a);
    Frame frame = first;
    plugin.loop(0, frame.data());
    frame = second;
    plugin.loop(0, frame.data());
    // The second call samples the first picture, while pixels it skips show the second.
    EXPECT_EQ(frame, expectedFrame(first, second, 750))
        << "the later frame must not reach the effect";

    plugin.load();
    frame = second;
    plugin.loop(0, frame.data());
    // Phase 735 instead of 765 shows that Load restarts the sweep too.
    EXPECT_EQ(frame, expectedFrame(second, second, 735))
        << "Load makes the next Loop capture again";
}

TEST_F(Twirlo, WritesOnlyTheDestinationSquare) {
    const Frame original = patternFrame(7);
    Frame frame = original;
    // More than two full cycles on one buffer, so a stray write at any phase is still there to be
    // found at the end.
    for (int call = 0; call < 200; ++call)
        plugin.loop(call, frame.data());
    for (int row = 0; row < twirloFrameRows; ++row)
        for (int col = 0; col < twirloFrameWidth; ++col) {
            bool inside = row >= 55 && row <= 204 && col >= 86 && col <= 235;
            if (!inside) {
                ASSERT_EQ(frame[row * twirloFrameWidth + col],
                          original[row * twirloFrameWidth + col])
                    << "row " << row << " column " << col;
            }
        }
}

TEST_F(Twirlo, FirstArgumentHasNoEffect) {
    Frame a = patternFrame(3);
    Frame b = a;
    plugin.loop(0, a.data());
    // Puts capture and phase back to the start, so that the two calls differ only in their first
    // argument.
    plugin.load();
    plugin.loop(-123456, b.data());
    EXPECT_EQ(a, b);
}

} // namespace
