// Every row of the show's table over the generated content, entered and left in order under a
// real GL context: each leave step frees what its enter step loaded, so the texture table is as
// the segment found it, but for the pictures it hands on to later segments.
#include "gfx.h"
#include "segments.h"
#include "shell_internal.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace segments;
using namespace shell;

using namespace gfx;

namespace {

// The colour file an earlier row of the show loads into this name slot.
std::string loadedInto(const uint32_t* slot) {
    for (const Segment& segment : demoShow)
        for (const SegmentPicture& picture : segment.pictures)
            if (picture.name == slot)
                return picture.colourFile;
    return {};
}

bool sharedLater(size_t index, const uint32_t* slot) {
    for (size_t i = index + 1; i < demoShow.size(); ++i)
        for (const SharedPicture& shared : demoShow[i].shared)
            if (shared.from == slot)
                return true;
    return false;
}

// What a segment's leave step frees: its list, or its pictures when it lists none.
std::vector<const uint32_t*> freedBy(const Segment& segment) {
    std::vector<const uint32_t*> slots(segment.frees.begin(), segment.frees.end());
    if (slots.empty())
        for (const SegmentPicture& picture : segment.pictures)
            slots.push_back(picture.name);
    return slots;
}

std::vector<std::string> rowNames() {
    std::vector<std::string> names;
    for (const TextureRow& row : textureRows())
        names.push_back(row.fileName);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShowTable, EachSegmentLeavesTheTextureTableAsItFoundIt) {
    testsupport::openGlWindow(64, 64);
    initGlState();
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(SHOW_ROOT);
    for (size_t i = 0; i < demoShow.size(); ++i) {
        const Segment& segment = demoShow[i];
        SCOPED_TRACE(segment.name);
        std::vector<std::string> expected = rowNames();
        for (const SegmentPicture& picture : segment.pictures)
            if (sharedLater(i, picture.name))
                expected.push_back(picture.colourFile);
        for (const uint32_t* slot : freedBy(segment)) {
            const auto handedOn = std::find(expected.begin(), expected.end(), loadedInto(slot));
            if (handedOn != expected.end())
                expected.erase(handedOn);
        }
        std::sort(expected.begin(), expected.end());

        segmentEnter(segment, nullptr); // no next segment: no song is loaded
        for (const SegmentPicture& picture : segment.pictures)
            EXPECT_NE(*picture.name, 0u) << picture.colourFile << " did not load";
        segmentLeave(segment, nullptr);
        EXPECT_EQ(rowNames(), expected);
    }
    EXPECT_TRUE(textureRows().empty()) << "the show ends with an empty table";
    std::filesystem::current_path(here);
}

} // namespace
