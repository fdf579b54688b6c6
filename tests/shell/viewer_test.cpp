/*
 * Tries viewerSetDirectory with names on both sides of its length limit and reads viewerDirectory
 * back after each call.
 */
#include "shell_internal.h"

#include <gtest/gtest.h>

#include <string>

using namespace shell;

namespace {

TEST(Viewer, DirectoryArgumentFitsItsBufferOrIsRefused) {
    struct Case {
        size_t length;
        bool accepted;
    };
    const Case cases[] = {{1, true}, {255, true}, {256, false}, {4000, false}};
    for (const Case& k : cases) {
        // A known value goes in first, so that a refused name can be seen to have changed nothing.
        viewerSetDirectory("before");
        std::string directory(k.length, 'd');
        EXPECT_EQ(viewerSetDirectory(directory.c_str()), k.accepted) << k.length;
        EXPECT_EQ(std::string(viewerDirectory.data()), k.accepted ? directory : "before")
            << "a refused name leaves the buffer as it was";
    }
}

} // namespace
