// timeline and twirlohost where their output cannot be written: the reason, a non-zero status
// and no complete-looking output.
#include "failing_outputs.h"
#include "jpeg_write.h"
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::runProgram;

namespace {

TEST(TimelineOutput, AFailedWriteIsAnError) {
    testsupport::FailingOutputs places;
    struct Case {
        std::string out;
        std::string message;
    };
    // /dev/full needs no mount, so this case runs even where the full disk could not be made.
    std::vector<Case> cases = {
        {"/dev/full", "cannot write standard output: No space left on device"}};
    if (!places.fullDisk.empty())
        cases.push_back({places.fullDisk + "/timeline.txt",
                         "cannot write standard output: No space left on device"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // The order of the redirections matters: standard error joins the pipe first, and only
        // then does standard output go to the file. run.out therefore holds just the messages.
        const auto run = runProgram(TIMELINE_PATH " 2>&1 >" + c.out);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    // A run with working output shows that the failures above come from the destination and not
    // from the program.
    const auto good = runProgram(TIMELINE_PATH);
    EXPECT_EQ(good.status, 0);
    EXPECT_NE(good.out.find("closing"), std::string::npos);
}

TEST(TwirlohostOutput, AFailedFrameIsAnErrorAndNoFrameIsLeftHalfWritten) {
    testsupport::FailingOutputs places;
    testsupport::TempDir dir("twirlohost_outputs");
    // Noise, so that each frame is large and a small disk fills after a few.
    std::vector<uint8_t> noise(320 * 240 * 3);
    // A fixed seed gives the same noise each time, and noise compresses poorly.
    uint32_t state = 1;
    for (uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    ASSERT_TRUE(tools::jpegWrite(dir / "p.jpg", 320, 240, noise.data(), false, 95));
    for (const auto& place : places.folders()) {
        SCOPED_TRACE(place.folder);
        // The frames go into a subfolder that does not exist beforehand, so on a read-only place
        // even making it fails.
        const std::string out = place.folder + "/frames";
        const auto run = runProgram(std::string(TWIRLOHOST_PATH " " TWIRLO_PATH " ") +
                                    (dir / "p.jpg") + " " + out + " --frames 400 2>&1");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(place.reason), std::string::npos) << run.out;
        // If that folder was never made, the error code form gives an empty range instead of
        // throwing, and there is nothing to check.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(out, error))
            EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
    }
}

} // namespace
