// The tools' one way to write a file: complete under its own name, or not there at all.
#include "output_file.h"
#include "png_write.h"

#include "failing_outputs.h"
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(OutputFile, AppearsUnderItsNameOnlyWhenCommitted) {
    testsupport::TempDir dir("output_file");
    const std::string target = dir / "out.bin";
    testsupport::writeFile(target, "old");
    tools::OutputFile output;
    ASSERT_TRUE(tools::outputOpen(output, target));
    ASSERT_TRUE(tools::outputWrite(output, "new bytes", 9));
    EXPECT_EQ(testsupport::readFile(target), "old") << "the old file stays until the commit";
    EXPECT_TRUE(fs::exists(target + ".part"));
    ASSERT_TRUE(tools::outputCommit(output));
    EXPECT_EQ(testsupport::readFile(target), "new bytes");
    EXPECT_FALSE(fs::exists(target + ".part"));
}

TEST(OutputFile, AbandonedOrDroppedLeavesNothing) {
    testsupport::TempDir dir("output_file");
    const std::string abandoned = dir / "abandoned.bin", dropped = dir / "dropped.bin";
    {
        tools::OutputFile output;
        ASSERT_TRUE(tools::outputOpen(output, abandoned));
        ASSERT_TRUE(tools::outputWrite(output, "x", 1));
        tools::outputAbandon(output);
        tools::OutputFile other;
        ASSERT_TRUE(tools::outputOpen(other, dropped));
        ASSERT_TRUE(tools::outputWrite(other, "x", 1));
    }
    EXPECT_TRUE(fs::is_empty(dir.path));
}

// Each failing place gives the system's reason with the file's name, and leaves no file; a
// device is written as it is (there is nothing to rename).
TEST(OutputFile, FailuresSayWhyAndLeaveNothing) {
    testsupport::FailingOutputs places;
    const std::string big(2 << 20, 'x'); // more than the small disk holds
    std::string failure;
    EXPECT_FALSE(tools::outputWholeFile("/dev/full", big.data(), 10, failure));
    EXPECT_EQ(failure, "cannot write /dev/full: No space left on device");
    for (const auto& place : places.folders()) {
        SCOPED_TRACE(place.folder);
        const std::string target = place.folder + "/out.bin";
        failure.clear();
        EXPECT_FALSE(tools::outputWholeFile(target, big.data(), big.size(), failure));
        EXPECT_EQ(failure, "cannot write " + target + ": " + place.reason);
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::exists(target + ".part"));
        const uint8_t pixel[3] = {1, 2, 3};
        failure.clear();
        if (place.folder != places.smallDisk) { // one pixel fits there
            EXPECT_FALSE(
                tools::pngWriteRgb(place.folder + "/p.png", 1, 1, pixel, false, 6, &failure));
            EXPECT_EQ(failure, "cannot write " + place.folder + "/p.png: " + place.reason);
            EXPECT_FALSE(fs::exists(place.folder + "/p.png"));
        }
    }
}

} // namespace
