// Every program's --help lists --version, and --version says the program's name and the
// project's version on standard output, status 0.
#include "support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgramHelp, ListsVersionAndVersionAnswers) {
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {{"demo", DEMO_PATH},           {"capture", CAPTURE_PATH},
                          {"makedata", MAKEDATA_PATH},   {"timeline", TIMELINE_PATH},
                          {"twirlohost", TWIRLOHOST_PATH}, {"xmrender", XMRENDER_PATH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto help = testsupport::runProgram(std::string(c.path) + " --help 2>/dev/null");
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
        const auto version = testsupport::runProgram(std::string(c.path) + " --version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(c.name) + " (marbloz) " MARBLOZ_VERSION "\n");
    }
}

} // namespace
