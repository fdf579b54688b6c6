#include "gl_context.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time, without a display) needs no window.
    if (!GTEST_FLAG_GET(list_tests))
        openTestWindow();
    return RUN_ALL_TESTS();
}
