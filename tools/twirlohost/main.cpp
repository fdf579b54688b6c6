// twirlohost PLUGIN PICTURE.jpg OUTDIR [--frames N] — runs a twirlo plug-in over a picture the
// way a host would and writes every frame as a PNG file.
#include "gfx.h"
#include "marbloz_version.h"
#include "platform.h"
#include "png_write.h"
#include "twirlo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string plugin;
    std::string picture;
    std::string outDir;
    int frames = 95; // one whole forward-and-back cycle of the effect
};

void usage(FILE* out) {
    std::fprintf(
        out, "usage: twirlohost PLUGIN PICTURE.jpg OUTDIR [--frames N]\n"
             "Loads the plug-in (twirlo.so; twirlo.dll on Windows), scales the picture to a\n"
             "640-pixel-wide 16-bit (RGB565) frame, calls Init, Load and then Loop once per\n"
             "frame, and writes each frame to OUTDIR/frame_NNNN.png. The picture is drawn into\n"
             "the frame before every Loop, as a host showing the effect over a still picture\n"
             "does: each frame is the picture with that call's effect on it, and nothing of\n"
             "the frame before stays.\n"
             "  --frames N   number of frames (default 95, one cycle of the effect)\n"
             "  --help       show this text\n"
             "  --version    print the version\n");
}

// False means "stop now", not always an error: after --help status is 0, after bad input it is 2,
// and main returns it unchanged. options gets its three paths only when the whole line has been
// accepted.
bool parseArguments(int argc, char** argv, Options& options, int& status) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            status = 0;
            return false;
        }
        // A --frames with nothing after it fails this test and falls through to the branch for
        // unknown options.
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // strtol stops at the first character it can't use, so "12x" leaves end on the x and
            // is refused. An empty value gives 0 and an overflowing one LONG_MAX, and the range
            // test catches both.
            if (*end != '\0' || n < 1 || n > 100000) {
                std::fprintf(stderr, "twirlohost: --frames needs a number from 1 to 100000\n");
                status = 2;
                return false;
            }
            options.frames = static_cast<int>(n);
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "twirlohost: unknown option '%s'\n", arg.c_str());
            status = 2;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) {
        usage(stderr);
        status = 2;
        return false;
    }
    options.plugin = positional[0];
    options.picture = positional[1];
    options.outDir = positional[2];
    return true;
}

// Scales the picture to the frame's width (nearest pixel) and packs it as RGB565.
std::vector<uint16_t> makeFrame(const gfx::DecodedPicture& picture, int& rows) {
    // Keeps the picture's proportions but never goes below twirloFrameRows, since Loop is handed
    // no row count. With a frame width of 640, a 1280x960 picture gives 960 * 640 / 1280 = 480
    // rows.
    rows = std::max(twirloFrameRows, picture.height * twirloFrameWidth / picture.width);
    std::vector<uint16_t> frame(static_cast<size_t>(rows) * twirloFrameWidth, 0);
    for (int y = 0; y < rows; ++y) {
        // The clamp matters only where the minimum added rows below the picture: those repeat its
        // last line instead of reading past the pixels. sx needs none, as x stays below the frame
        // width.
        int sy = std::min(picture.height - 1, y * picture.width / twirloFrameWidth);
        for (int x = 0; x < twirloFrameWidth; ++x) {
            int sx = x * picture.width / twirloFrameWidth;
            // Blue, green, red.
            const uint8_t* p = &picture.pixels[(static_cast<size_t>(sy) * picture.width + sx) * 3];
            // Five bits of red on top, six of green, five of blue; the low bits are dropped. Red
            // 255, green 128, blue 0 becomes 31 << 11 | 32 << 5 = 0xFC00.
            frame[static_cast<size_t>(y) * twirloFrameWidth + x] =
                static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
        }
    }
    return frame;
}

// Unpacks RGB565 in red, green, blue order, the reverse of the decoded picture's. Scaling by
// 255/31 and 255/63 rather than shifting lets full intensity reach 255: 31 << 3 would stop at 248.
bool writeFrame(const std::string& path, const std::vector<uint16_t>& frame, int rows,
                std::string& failure) {
    std::vector<uint8_t> rgb(frame.size() * 3);
    for (size_t i = 0; i < frame.size(); ++i) {
        uint16_t v = frame[i];
        rgb[i * 3 + 0] = static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31);
        rgb[i * 3 + 1] = static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63);
        rgb[i * 3 + 2] = static_cast<uint8_t>((v & 31) * 255 / 31);
    }
    return tools::pngWriteRgb(path, twirloFrameWidth, rows, rgb.data(), false, 6, &failure);
}

} // namespace

int main(int argc, char** argv) {
    if (version::versionRequested(argc, argv, "twirlohost"))
        return 0;
    Options options;
    int status = 0;
    if (!parseArguments(argc, argv, options, status))
        return status;

    std::string reason;
    // The library has to stay open as long as init, load and loop may be called, as they point
    // into it. Each return below this point therefore closes it first.
    void* library = platform::pluginLibraryOpen(options.plugin, reason);
    if (!library) {
        std::fprintf(stderr, "twirlohost: cannot load plug-in %s: %s\n", options.plugin.c_str(),
                     reason.c_str());
        return 1;
    }
    // A symbol lookup knows only the name, so nothing here checks the signatures: the types in
    // twirlo.h must match what the plug-in was built with.
    auto init = reinterpret_cast<TwirloInit>(platform::pluginLibrarySymbol(library, "Init"));
    auto load = reinterpret_cast<TwirloLoad>(platform::pluginLibrarySymbol(library, "Load"));
    auto loop = reinterpret_cast<TwirloLoop>(platform::pluginLibrarySymbol(library, "Loop"));
    if (!init || !load || !loop) {
        std::fprintf(stderr, "twirlohost: %s does not export Init, Load and Loop\n",
                     options.plugin.c_str());
        platform::pluginLibraryClose(library);
        return 1;
    }

    gfx::DecodedPicture picture;
    if (!gfx::jpegDecodeFile(options.picture, picture)) {
        std::fprintf(stderr, "twirlohost: cannot read picture %s\n", options.picture.c_str());
        platform::pluginLibraryClose(library);
        return 1;
    }
    // With an error_code the call reports failure here instead of throwing, which would skip the
    // close. A directory that already exists is no error.
    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    if (error) {
        std::fprintf(stderr, "twirlohost: cannot create %s: %s\n", options.outDir.c_str(),
                     error.message().c_str());
        platform::pluginLibraryClose(library);
        return 1;
    }

    int rows = 0;
    // The untouched picture, scaled once. frame has the same size, so restoring it before each
    // Loop is a plain copy.
    const std::vector<uint16_t> still = makeFrame(picture, rows);
    std::vector<uint16_t> frame(still.size());
    // Init and Load run once, before the first Loop. Each Loop then gets the same 0 and the same
    // picture, so any change from one frame to the next comes from the plug-in.
    init();
    load();
    for (int f = 0; f < options.frames; ++f) {
        // The effect leaves some of its square unwritten (the turned region's corners): those
        // pixels must show the picture, not the last frame's output.
        frame = still;
        // The effect works in place: frame is both the input and the result that writeFrame saves.
        loop(0, frame.data());
        char name[32];
        // Four digits keep the files in frame order when sorted by name up to frame 9999; later
        // numbers simply grow to five digits, which the buffer has room for.
        std::snprintf(name, sizeof name, "frame_%04d.png", f);
        std::string path = (std::filesystem::path(options.outDir) / name).string();
        std::string failure;
        // The first failed write ends the run; the frames already written stay in the directory.
        if (!writeFrame(path, frame, rows, failure)) {
            std::fprintf(stderr, "twirlohost: %s\n", failure.c_str());
            platform::pluginLibraryClose(library);
            return 1;
        }
    }
    platform::pluginLibraryClose(library);
    std::printf("%d frames written to %s\n", options.frames, options.outDir.c_str());
    return 0;
}
