/*
 * Turns the command line into a CaptureOptions and works out how much larger than the output a
 * frame is drawn. captureParseOptions walks the arguments once, checking each value's own range as
 * it meets it, and leaves the rules that need the whole line until after the loop. It returns true
 * only when the capture should go on; on false, status holds the exit code, 0 after help and 2
 * after an error, and options may be partly filled. captureDrawFactor works from the parsed size
 * and supersample, so it belongs after a successful parse.
 */
#include "options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void usage(FILE* out) {
    std::fprintf(
        out, "usage: capture OUT [--fps N] [--size WxH] [--from S] [--to S] [--scene DIR]\n"
             "               [--supersample N] [--keep-going]\n"
             "Runs the show (or, with --scene, the scene viewer) offline with a fixed frame\n"
             "step and writes what it draws and plays, the same on every run.\n"
             "  OUT          a directory (frame_000000.png ... and soundtrack.wav) or a file\n"
             "               ending in .mp4 (H.264 + AAC through ffmpeg); a directory that\n"
             "               already holds frames is refused\n"
             "  --fps N      frames per second of show time (default 30)\n"
             "  --size WxH   picture size (default 640x480, the show's window); the picture\n"
             "               keeps its 4:3 shape, with black bars on a size of another shape\n"
             "  --from S     where the video starts, in seconds of show time (default 0): the\n"
             "               frames the show draws at S or later are written; the show runs up\n"
             "               to there unwritten. Must be before the show's end\n"
             "  --to S       where the video ends, in seconds of show time (default: the end of\n"
             "               the show): the frames drawn before S are written, not one at S\n"
             "  --scene DIR  capture the scene viewer on DIR instead of the show\n"
             "  --supersample N  smooth edges by drawing each frame N times as large each way\n"
             "               and averaging N x N pixels into one (slower); 1 for no smoothing.\n"
             "               Without it the GL multisamples each pixel 4 times where it can\n"
             "  --keep-going capture even when songs, pictures or scenes fail to load (each\n"
             "               is named on standard error); without it that is an error\n"
             "  --bitrates V,A  encode the .mp4 at V kbit/s of picture and A kbit/s of sound\n"
             "               (video sites ask for 12000,384 at 1080p60) instead of at a\n"
             "               constant quality\n"
             "  --help       show this text\n"
             "  --version    print the version\n"
             "The timeline (one line per segment) goes to standard output, progress to\n"
             "standard error. Runs on an Xvfb of its own (Debian's xvfb), so no display is\n"
             "needed. TERM, INT or HUP stop it, leaving nothing written; a capture that fails\n"
             "leaves nothing either.\n");
}

// The whole text must be a number within both ends: "30x" stops at the x and fails, and a NaN
// fails the comparisons. value is overwritten even when the result is false.
bool parseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Returns false every time, so a caller can print, set the status and leave in one return
// statement. detail follows message directly, so message brings its own space.
bool fail(const char* message, const char* detail, int& status) {
    std::fprintf(stderr, "capture: %s%s\n", message, detail);
    status = 2;
    return false;
}

} // namespace

int captureDrawFactor(const CaptureOptions& options) {
    int factor = std::max(options.supersample, 1);
    // Lowers the factor until both sides fit in 8192: 3840x2160 at 4 would be 15360 wide, at 3
    // 11520, at 2 7680, so 2 is used. The loop stops at 1 whatever the size.
    while (factor > 1 && (options.width * factor > 8192 || options.height * factor > 8192))
        --factor;
    return factor;
}

bool captureParseOptions(int argc, char** argv, CaptureOptions& options, int& status) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0;
        // Acts as soon as it is reached, so mistakes after it are not reported, while one before
        // it has already ended the parse.
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            usage(stdout);
            status = 0;
            return false;
        }
        if (!std::strcmp(arg, "--keep-going")) {
            options.keepGoing = true;
            continue;
        }
        // Each branch below that reads value needs its option in this list: the check after it is
        // what keeps a null value, from an option that comes last, out of those branches.
        bool takesValue = !std::strcmp(arg, "--fps") || !std::strcmp(arg, "--size") ||
                          !std::strcmp(arg, "--from") || !std::strcmp(arg, "--to") ||
                          !std::strcmp(arg, "--scene") || !std::strcmp(arg, "--supersample") ||
                          !std::strcmp(arg, "--bitrates");
        if (takesValue && !value)
            return fail("missing value after ", arg, status);
        if (!std::strcmp(arg, "--fps")) {
            // The range is tested first, so the cast to int cannot overflow. 29.97 is refused
            // because it differs from 29, while 30.0 passes.
            if (!parseNumber(value, 1, 240, number) || number != static_cast<int>(number))
                return fail("--fps needs a whole number from 1 to 240, not ", value, status);
            options.fps = static_cast<int>(number);
        } else if (!std::strcmp(arg, "--size")) {
            int w = 0, h = 0;
            char extra = 0;
            // The extra character catches trailing text: "640x480" converts two items, "640x480p"
            // three and "640" one, and only two is accepted.
            if (std::sscanf(value, "%dx%d%c", &w, &h, &extra) != 2 || w < 16 || h < 16 ||
                w > 7680 || h > 4320)
                return fail("--size needs WxH between 16x16 and 7680x4320, not ", value, status);
            options.width = w;
            options.height = h;
        } else if (!std::strcmp(arg, "--from")) {
            // Fractions are fine here, and negative numbers are refused.
            if (!parseNumber(value, 0, 1e6, options.from))
                return fail("--from needs seconds of show time, not ", value, status);
        } else if (!std::strcmp(arg, "--to")) {
            if (!parseNumber(value, 0, 1e6, options.to))
                return fail("--to needs seconds of show time, not ", value, status);
        } else if (!std::strcmp(arg, "--supersample")) {
            if (!parseNumber(value, 1, 4, number) || number != static_cast<int>(number))
                return fail("--supersample needs a whole number from 1 to 4, not ", value, status);
            options.supersample = static_cast<int>(number);
        } else if (!std::strcmp(arg, "--bitrates")) {
            int v = 0, a = 0;
            char extra = 0;
            if (std::sscanf(value, "%d,%d%c", &v, &a, &extra) != 2 || v < 100 || v > 200000 ||
                a < 32 || a > 512)
                return fail("--bitrates needs V,A in kbit/s (100 to 200000, 32 to 512), not ",
                            value, status);
            options.videoKbps = v;
            options.audioKbps = a;
        } else if (!std::strcmp(arg, "--scene")) {
            // The next argument is taken as it stands, even one that starts with a dash.
            options.sceneDir = value;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return fail("unknown option ", arg, status);
        } else {
            // A lone "-" also lands here, as an output name.
            positional.push_back(arg);
            continue;
        }
        // Steps over the value just used; flags and positional arguments have continued before
        // this point.
        ++i;
    }
    if (positional.size() != 1) {
        usage(stderr);
        status = 2;
        return false;
    }
    options.out = positional[0];
    // A negative to means that no end was given. Equal times are refused too, since frames from S
    // up to but not including S are none. Checked after the loop so that the two options may come
    // in either order.
    if (options.to >= 0 && options.to <= options.from)
        return fail("--to must come after --from: the video is the show from one to the other", "",
                    status);
    size_t n = options.out.size();
    // The length test keeps n - 4 from wrapping round on a short name. The match is
    // case-sensitive: "show.mp4" is a video, while "show.MP4" and a bare ".mp4" are taken as
    // directories.
    options.toVideo = n > 4 && options.out.compare(n - 4, 4, ".mp4") == 0;
    return true;
}
