/*
 * Checks how the demo turns arguments and environment variables into a decision to run, a window
 * description and an exit status. The first two tests call the size parser and the scene picker
 * directly, with tables of accepted and refused input. The fixture tests go through the whole
 * reading step and compare its result, status and captured output. The environment is shared by
 * the whole process, so the fixture clears its variables before and after each test.
 */
#include "shell_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace shell;

namespace fs = std::filesystem;

namespace {

// Both limits are inclusive: 16x16 and 7680x4320 pass, while a width of 15 or a height of 4321
// fails. The separator may be x or X. A number too large for an int must be refused, not wrapped
// round.
TEST(CommandLine, WindowSizeIsWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        bool accepted;
        int width, height;
    };
    const Case cases[] = {
        {"1280x720", true, 1280, 720},
        {"640X480", true, 640, 480},
        {"16x16", true, 16, 16},
        {"7680x4320", true, 7680, 4320},
        {"", false, 0, 0},
        {"1280", false, 0, 0},
        {"1280x", false, 0, 0},
        {"x720", false, 0, 0},
        {"15x480", false, 0, 0},
        {"640x4321", false, 0, 0},
        {"-640x480", false, 0, 0},
        {"+640x480", false, 0, 0},
        {" 640x480", false, 0, 0},
        {"640 x 480", false, 0, 0},
        {"640x480x24", false, 0, 0},
        {"640x480px", false, 0, 0},
        {"1e3x720", false, 0, 0},
        {"99999999999x480", false, 0, 0},
        {"full", false, 0, 0},
    };
    for (const Case& c : cases) {
        // -1 is outside the accepted range, so finding it afterwards shows that a refused text
        // leaves both outputs as they were.
        int width = -1, height = -1;
        EXPECT_EQ(demoParseWindowSize(c.text, width, height), c.accepted) << c.text;
        EXPECT_EQ(width, c.accepted ? c.width : -1) << c.text;
        EXPECT_EQ(height, c.accepted ? c.height : -1) << c.text;
    }
    int width = 0, height = 0;
    EXPECT_FALSE(demoParseWindowSize(nullptr, width, height));
}

// -display uses up the word after it, so :3 is not taken for a scene, whereas -sync and -iconic
// stand alone. Two leftover words pick no scene: the result is null, the same as with none.
TEST(CommandLine, SceneArgumentIsTheOneLeftBesideGlutOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* scene; // null: the show
    };
    const Case cases[] = {
        {{}, nullptr},
        {{"data/ile.3ds"}, "data/ile.3ds"},
        {{"-sync", "data/ile.3ds"}, "data/ile.3ds"},
        {{"-display", ":3", "data/ile.3ds", "-iconic"}, "data/ile.3ds"},
        {{"-geometry", "320x240"}, nullptr},
        {{"one", "two"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage{"demo"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        // The pointers aim into the strings of storage, so storage must not change once they are
        // collected. The closing null follows the C convention for argv and is not counted in the
        // size passed on.
        std::vector<char*> argv;
        for (std::string& arg : storage)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const char* scene = demoSceneArgument(static_cast<int>(storage.size()), argv.data());
        EXPECT_EQ(scene ? std::string(scene) : "(show)", c.scene ? c.scene : "(show)")
            << testing::PrintToString(c.args);
    }
}

class ReadCommandLine : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("demo_command_line_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "empty");
        fs::create_directories(dir / "scene");
        // Damaged, but there: the viewer shows what loads.
        std::ofstream(dir / "scene" / "scene.definition") << "not a scene\n";
        unsetEnvironment();
    }
    void TearDown() override {
        fs::remove_all(dir);
        unsetEnvironment();
    }
    static void unsetEnvironment() {
        for (const char* variable : {"DEMO_WINDOW", "DEMO_MULTISAMPLE", "DEMO_VSYNC"})
            unsetenv(variable);
    }
    // Takes the arguments by value because it puts the program name in front and hands out
    // writable pointers to the strings. The result lands in the fixture's window, which a test can
    // preset and inspect.
    bool read(std::vector<std::string> args, int& status) {
        args.insert(args.begin(), "demo");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        status = -1;
        return demoReadCommandLine(static_cast<int>(args.size()), argv.data(), window, status);
    }
    fs::path dir;
    DemoWindow window;
};

TEST_F(ReadCommandLine, SettlesWhatRunsBeforeAnythingOpens) {
    struct Case {
        std::vector<std::string> args;
        bool runs;
        int status; // when it does not run
    };
    // A scene must be a folder holding scene.definition: the empty folder, the missing one and the
    // definition file itself each end with status 1. Help wins even after a valid scene, and ends
    // with status 0.
    const Case cases[] = {
        {{}, true, 0},
        {{(dir / "scene").string()}, true, 0},
        {{"-sync", (dir / "scene").string()}, true, 0},
        {{"one", "two"}, true, 0},
        {{"--help"}, false, 0},
        {{"-h"}, false, 0},
        {{(dir / "scene").string(), "--help"}, false, 0},
        {{(dir / "empty").string()}, false, 1},
        {{(dir / "nothing").string()}, false, 1},
        {{(dir / "scene" / "scene.definition").string()}, false, 1},
        {{"--version"}, false, 1},
    };
    for (const Case& c : cases) {
        int status = -1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool runs = read(c.args, status);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(runs, c.runs) << testing::PrintToString(c.args);
        // A run must be silent on both streams. Continuing here also keeps the empty argument list
        // away from c.args[0] below, which needs at least one element.
        if (runs) {
            EXPECT_EQ(out + err, "") << testing::PrintToString(c.args);
            continue;
        }
        EXPECT_EQ(status, c.status) << testing::PrintToString(c.args);
        if (c.status == 0) {
            EXPECT_NE(out.find("usage: demo"), std::string::npos);
            EXPECT_NE(out.find("DEMO_WINDOW"), std::string::npos);
            EXPECT_NE(out.find("DEMO_MULTISAMPLE"), std::string::npos);
            EXPECT_NE(out.find("DEMO_VSYNC=0"), std::string::npos);
            EXPECT_NE(out.find("SDL_AUDIODRIVER=dummy"), std::string::npos);
            EXPECT_NE(out.find("Escape"), std::string::npos);
        } else {
            EXPECT_EQ(out, "") << "errors go to standard error";
            EXPECT_NE(err.find(c.args[0]), std::string::npos) << err;
        }
    }
}

TEST_F(ReadCommandLine, MissingSceneDefinitionIsNamed) {
    int status = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read({(dir / "empty").string()}, status));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("scene.definition"), std::string::npos) << err;
    EXPECT_NE(status, 0);
}

// The window's size, its multisampling and its vsync: each variable alone, unset, empty or
// refused.
TEST_F(ReadCommandLine, WindowComesFromTheEnvironment) {
    constexpr int automatic = demoAutoSamples;
    struct Case {
        const char* variable;
        const char* value; // null: unset
        bool runs;
        DemoWindow window;
    };
    // Empty counts as unset. Of the sample counts listed, 0, 4 and 16 pass while 1 and 17 do not.
    // Vsync is matched as a whole text, so 00 is refused although 0 passes.
    const Case cases[] = {
        {"DEMO_WINDOW", nullptr, true, {0, 0, automatic, 1}},
        {"DEMO_WINDOW", "", true, {0, 0, automatic, 1}},
        {"DEMO_WINDOW", "1280x720", true, {1280, 720, automatic, 1}},
        {"DEMO_WINDOW", "1280", false, {}},
        {"DEMO_WINDOW", "0x0", false, {}},
        {"DEMO_WINDOW", "1280x720x2", false, {}},
        {"DEMO_WINDOW", "big", false, {}},
        {"DEMO_WINDOW", "320x-240", false, {}},
        {"DEMO_MULTISAMPLE", nullptr, true, {0, 0, automatic, 1}},
        {"DEMO_MULTISAMPLE", "", true, {0, 0, automatic, 1}},
        {"DEMO_MULTISAMPLE", "auto", true, {0, 0, automatic, 1}},
        {"DEMO_MULTISAMPLE", "0", true, {0, 0, 0, 1}},
        {"DEMO_MULTISAMPLE", "4", true, {0, 0, 4, 1}},
        {"DEMO_MULTISAMPLE", "16", true, {0, 0, 16, 1}},
        {"DEMO_MULTISAMPLE", "1", false, {}},
        {"DEMO_MULTISAMPLE", "17", false, {}},
        {"DEMO_MULTISAMPLE", "-4", false, {}},
        {"DEMO_MULTISAMPLE", "4x", false, {}},
        {"DEMO_MULTISAMPLE", "on", false, {}},
        {"DEMO_VSYNC", nullptr, true, {0, 0, automatic, 1}},
        {"DEMO_VSYNC", "", true, {0, 0, automatic, 1}},
        {"DEMO_VSYNC", "1", true, {0, 0, automatic, 1}},
        {"DEMO_VSYNC", "0", true, {0, 0, automatic, 0}},
        {"DEMO_VSYNC", "2", false, {}},
        {"DEMO_VSYNC", "00", false, {}},
        {"DEMO_VSYNC", "off", false, {}},
        {"DEMO_VSYNC", " 0", false, {}},
    };
    for (const Case& c : cases) {
        unsetEnvironment();
        if (c.value)
            setenv(c.variable, c.value, 1);
        // Stale sevens show whether reading fills in the defaults: with nothing set, width and
        // height must become 0 and the swap interval 1, not stay 7.
        window = DemoWindow{7, 7, 7, 7};
        int status = -1;
        testing::internal::CaptureStderr();
        bool runs = read({}, status);
        std::string err = testing::internal::GetCapturedStderr();
        const std::string name = std::string(c.variable) + "=" + (c.value ? c.value : "(unset)");
        EXPECT_EQ(runs, c.runs) << name;
        if (runs) {
            EXPECT_EQ(window.width, c.window.width) << name;
            EXPECT_EQ(window.height, c.window.height) << name;
            EXPECT_EQ(window.samples, c.window.samples) << name;
            EXPECT_EQ(window.swapInterval, c.window.swapInterval) << name;
        } else {
            // A refused variable ends with 2, distinct from the 1 given for a bad scene.
            EXPECT_EQ(status, 2) << name;
            EXPECT_NE(err.find(c.variable), std::string::npos) << err;
        }
    }
}

} // namespace
