// The generator's promise: the same bytes on every run, for each class of content. Each class is
// made again on its own and compared with the show's data made at the start of the test run.
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(Makedata, EveryClassIsTheSameOnEveryRun) {
    struct Case {
        const char* only;
        size_t atLeast; // files of that class, so that an empty run cannot pass
    };
    const Case cases[] = {{"songs", 7}, {"pictures", 40}, {"scenes", 60}};
    const auto shown = testsupport::directoryContents(SHOW_DATA);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.only);
        testsupport::TempDir dir("makedata_again");
        const auto run = testsupport::runProgram(MAKEDATA_PATH " " + dir.path.string() +
                                                 " --only " + k.only + " >/dev/null 2>&1");
        ASSERT_EQ(run.status, 0);
        const auto again = testsupport::directoryContents(dir.path);
        EXPECT_GE(again.size(), k.atLeast);
        for (const auto& [name, bytes] : again) {
            const auto first = shown.find(name);
            ASSERT_NE(first, shown.end()) << name << " is not in the first run";
            EXPECT_TRUE(first->second == bytes) << name << " differs between runs";
        }
    }
}

} // namespace
