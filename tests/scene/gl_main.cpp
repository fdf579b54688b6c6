#include "gl_context.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    openTestWindow();
    return RUN_ALL_TESTS();
}
