// What demo's command line and environment ask for, settled before the sound or a window opens.
#include "shell_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace shell {

namespace {

// freeglut's own options, which glutInit takes out of the arguments later.
bool isGlutOption(const char* arg, bool& takesValue) {
    // Set on every call, also when the answer is false. Only these two options are followed by a
    // value in the next argument.
    takesValue = !std::strcmp(arg, "-display") || !std::strcmp(arg, "-geometry");
    return takesValue || !std::strcmp(arg, "-direct") || !std::strcmp(arg, "-indirect") ||
           !std::strcmp(arg, "-iconic") || !std::strcmp(arg, "-gldebug") ||
           !std::strcmp(arg, "-sync");
}

// Reads the characters from begin up to end as a plain decimal number: a sign, a space or any
// other character makes it fail. The value is overwritten even when the result is false, so
// callers pass a scratch variable and copy it on success.
bool parseNumber(const char* begin, const char* end, int low, int high, int& value) {
    // Five digits give at most 99999, so the sum below cannot overflow an int.
    if (begin == end || end - begin > 5)
        return false;
    value = 0;
    for (const char* c = begin; c != end; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
    }
    return value >= low && value <= high;
}

} // namespace

void demoPrintUsage(FILE* out) {
    std::fprintf(
        out,
        "usage: demo            play the show (about 200 s, full screen, with its music)\n"
        "       demo DIR        play the scene directory DIR alone (for instance data/ile.3ds)\n"
        "                       for up to 20 minutes, without music\n"
        "       demo --help     show this text\n"
        "       demo --version  print the version\n"
        "Escape ends the show or the viewer at any moment. demo reads data/ in the current\n"
        "directory (./run makes it and starts demo from the project root).\n"
        "GLUT's own options (-display, -geometry, -sync, ...) may come first.\n"
        "Environment:\n"
        "  DEMO_WINDOW=WxH         a window of that size (for instance 1280x720) instead of\n"
        "                          the full screen; the picture keeps its 4:3 shape, with\n"
        "                          black bars on a window of another shape\n"
        "  DEMO_MULTISAMPLE=N      smooth edges with N samples a pixel (2 to 16), or 0 for\n"
        "                          none; unset or auto: 4 where the GL renders in hardware,\n"
        "                          none on a software renderer such as Mesa's llvmpipe\n"
        "  DEMO_VSYNC=0            draw frames as fast as they come instead of one per\n"
        "                          display refresh (1, the default)\n"
        "%s",
        platform::systemEnvironmentUsage);
}

// Splits at the first x or X and reads both sides: 1280x720 gives 1280 and 720, while 1280x720x2
// fails because the second part then holds an x. Width and height are written only once both parts
// have passed, so a refused text leaves them as they were.
bool demoParseWindowSize(const char* text, int& width, int& height) {
    if (!text)
        return false;
    const char* x = std::strpbrk(text, "xX");
    if (!x)
        return false;
    int w = 0, h = 0;
    if (!parseNumber(text, x, 16, 7680, w) || !parseNumber(x + 1, x + std::strlen(x), 16, 4320, h))
        return false;
    width = w;
    height = h;
    return true;
}

// Takes auto or a number from 0 to 16 without 1; samples is untouched when the text is refused.
bool demoParseSamples(const char* text, int& samples) {
    if (!text)
        return false;
    if (!std::strcmp(text, "auto")) {
        samples = demoAutoSamples;
        return true;
    }
    int n = 0;
    if (!parseNumber(text, text + std::strlen(text), 0, 16, n) || n == 1)
        return false;
    samples = n;
    return true;
}

// Only the exact texts 0 and 1 pass, which is why the first character alone gives the interval.
bool demoParseVsync(const char* text, int& swapInterval) {
    if (!text || (std::strcmp(text, "0") && std::strcmp(text, "1")))
        return false;
    swapInterval = text[0] - '0';
    return true;
}

// Returns the one argument left after GLUT's options, or null when there is none or more than one.
// With -geometry 800x600 data/ile.3ds the loop skips the first two and returns the third.
const char* demoSceneArgument(int argc, char** argv) {
    const char* scene = nullptr;
    int left = 0;
    for (int i = 1; i < argc; ++i) {
        bool takesValue = false;
        if (isGlutOption(argv[i], takesValue)) {
            // Steps over the option's value too; if the option came last, the index passes argc
            // and the loop ends.
            i += takesValue ? 1 : 0;
            continue;
        }
        scene = argv[i];
        ++left;
    }
    return left == 1 ? scene : nullptr;
}

// True means go on; false means exit with status, which is 0 after the help text, 2 for a bad
// environment value and 1 for an argument that is no scene directory. Status carries no meaning
// when the result is true.
bool demoReadCommandLine(int argc, char** argv, DemoWindow& window, int& status) {
    // Help is looked for before the environment is read, so a bad DEMO_ variable cannot keep the
    // usage text from showing.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            demoPrintUsage(stdout);
            status = 0;
            return false;
        }
    }
    status = 2;
    window = DemoWindow{};
    // A variable that is set but empty counts as unset, here and for the two below.
    if (const char* size = std::getenv("DEMO_WINDOW"); size && *size) {
        if (!demoParseWindowSize(size, window.width, window.height)) {
            std::fprintf(stderr,
                         "demo: DEMO_WINDOW=%s is not a window size: give WxH, for instance "
                         "1280x720 (16x16 to 7680x4320), or leave it unset for the full screen\n",
                         size);
            return false;
        }
    }
    if (const char* samples = std::getenv("DEMO_MULTISAMPLE"); samples && *samples) {
        if (!demoParseSamples(samples, window.samples)) {
            std::fprintf(stderr,
                         "demo: DEMO_MULTISAMPLE=%s is not a sample count: give 0 (none), 2 to "
                         "16, or auto\n",
                         samples);
            return false;
        }
    }
    window.swapInterval = 1;
    if (const char* vsync = std::getenv("DEMO_VSYNC"); vsync && *vsync) {
        if (!demoParseVsync(vsync, window.swapInterval)) {
            std::fprintf(stderr,
                         "demo: DEMO_VSYNC=%s is not a vsync setting: give 1 (one frame per "
                         "display refresh) or 0 (as fast as frames are drawn)\n",
                         vsync);
            return false;
        }
    }
    const char* scene = demoSceneArgument(argc, argv);
    if (!scene)
        return true;
    // Without its scene.definition the viewer would show black for twenty minutes.
    std::error_code error;
    // The checks below take an error code, so a path that cannot be examined counts as a failed
    // test instead of throwing.
    std::filesystem::path directory(scene);
    if (std::filesystem::is_regular_file(directory / "scene.definition", error))
        return true;
    // A leading dash is reported as an unknown option only if nothing of that name exists.
    if (scene[0] == '-' && !std::filesystem::exists(directory, error))
        std::fprintf(stderr, "demo: unknown option %s (demo --help lists what it takes)\n", scene);
    else if (!std::filesystem::is_directory(directory, error))
        std::fprintf(stderr,
                     "demo: no scene directory %s (a scene directory holds a "
                     "scene.definition, for instance data/ile.3ds)\n",
                     scene);
    else
        std::fprintf(stderr, "demo: %s is not a scene directory: it holds no scene.definition\n",
                     scene);
    status = 1;
    return false;
}

void demoPrintSoundHint() {
    std::fprintf(stderr, "%s\n", platform::systemSoundAdvice);
}

} // namespace shell
