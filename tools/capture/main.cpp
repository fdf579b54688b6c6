// capture OUT [--fps N] [--size WxH] [--from S] [--to S] [--scene DIR] ...
// Runs the show through its own segment code and GLUT callbacks, with the frame timer fed a
// fixed step and the music engine on the offline device, and writes every frame and the
// soundtrack. Same build, same output: nothing depends on the machine's speed.
#include "content.h"
#include "marbloz_version.h"
#include "music.h"
#include "options.h"
#include "outputs.h"
#include "platform.h"
#include "process.h"
#include "segments.h"
#include "shell.h"
#include "xvfb.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int audioRate = 44100;
// How long the viewer runs (--scene): its own end.
constexpr double viewerSeconds = 1200.0;

struct Capture {
    CaptureOptions options;
    CaptureSink sink;
    int factor = 1; // the window is the picture size times this, each way
    // Frames are read back as the GL keeps them, 4 bytes a pixel (blue, green, red, unused): no
    // conversion on the way out.
    std::vector<uint8_t> drawn;  // the last frame as drawn, factor x factor pixels per pixel
    std::vector<uint8_t> pixels; // the same frame at the picture size
    // Show time from which frames are drawn: the show runs before it with nothing rasterised.
    double drawFrom = 0.0;
    // The soundtrack is the device's output delayed by the engine's start latency, so that a
    // song started by a step's idle call is heard from that step's first sound frame. heard holds
    // what the device played and is not yet written; soundFront is its first frame's place in the
    // soundtrack (negative: the latency's frames before the soundtrack's start).
    std::vector<int16_t> heard;
    int64_t soundFront = 0;
    int64_t dropBefore = 0; // frames of the soundtrack before this are not written
    // The segment installed since the last step ran, named on the timeline at its first step.
    const char* installed = nullptr;
    long step = 0; // steps run, written or not
    int written = 0;
    long totalSteps = 0;
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point lastProgress;
    pid_t xvfb = -1;
};

Capture capture;

// However the capture ends: the encoder and the Xvfb go, and an unfinished output with them.
void cleanUp() {
    sinkAbandon(capture.sink);
    xvfbStop(capture.xvfb);
}

void progress(bool force) {
    auto now = std::chrono::steady_clock::now();
    if (!force && now - capture.lastProgress < std::chrono::milliseconds(250))
        return;
    capture.lastProgress = now;
    double seconds = std::chrono::duration<double>(now - capture.began).count();
    double fps = seconds > 0 ? capture.step / seconds : 0;
    long total = std::max(capture.totalSteps, capture.step);
    double left = fps > 0 ? (total - capture.step) / fps : 0;
    int filled = static_cast<int>(30.0 * capture.step / std::max(1L, total));
    std::fprintf(stderr, "\r[%.*s%.*s] %ld/%ld frames  %.1f fps  %d:%02d left ", filled,
                 "##############################", 30 - filled, "------------------------------",
                 capture.step, total, fps, static_cast<int>(left) / 60,
                 static_cast<int>(left) % 60);
}

// After the show's own teardown: at its end or at --to. False when the output is incomplete.
bool finish() {
    progress(true);
    std::fprintf(stderr, "\n");
    std::fflush(stdout);
    if (!sinkClose(capture.sink)) {
        std::fprintf(stderr, "capture: nothing written: the capture did not complete\n");
        return false;
    }
    std::fprintf(stderr, "capture: %d frames written to %s\n", capture.written,
                 capture.options.out.c_str());
    return true;
}

// Plays `frames` of the offline device, mixing every block as soon as the device has passed
// it, exactly as the audio thread does at its block boundaries, and keeps what is heard.
void playAudio(uint32_t frames) {
    const uint32_t block = static_cast<uint32_t>(music::musicBlockFrames());
    std::vector<int16_t>& out = capture.heard;
    while (frames > 0) {
        uint32_t position =
            static_cast<uint32_t>(platform::offlineAudioDevice.bytesPlayed() / 4 % block);
        uint32_t n = std::min(frames, block - position);
        size_t at = out.size();
        out.resize(at + 2 * n);
        platform::offlineAudioPlay(out.data() + at, n);
        music::musicMixDueBlocks();
        frames -= n;
    }
    if (capture.soundFront < capture.dropBefore) {
        auto drop = static_cast<size_t>(
            std::min<int64_t>(capture.dropBefore - capture.soundFront, int64_t(out.size() / 2)));
        out.erase(out.begin(), out.begin() + static_cast<long>(2 * drop));
        capture.soundFront += static_cast<int64_t>(drop);
    }
}

// Writes the soundtrack heard so far, up to frame `until` of it.
bool writeHeard(int64_t until) {
    std::vector<int16_t>& heard = capture.heard;
    auto n = static_cast<size_t>(
        std::clamp<int64_t>(until - capture.soundFront, 0, int64_t(heard.size() / 2)));
    if (!sinkWriteAudio(capture.sink, heard.data(), static_cast<uint32_t>(n)))
        return false;
    heard.erase(heard.begin(), heard.begin() + static_cast<long>(2 * n));
    capture.soundFront += static_cast<int64_t>(n);
    return true;
}

// The soundtrack's frame at which step k starts.
int64_t soundOfStep(long k) {
    return std::llround(static_cast<double>(k) * audioRate / capture.options.fps);
}

// Where the frames that the first written frame depends on begin: at --from, unless its segment
// draws over the frame before, and then at that segment's start (or further back, while the one
// before draws over its own) with the last frame before it. The viewer clears every frame. Two
// frames before that are drawn too: the first frame drawn after skipped ones is not always the
// same to the pixel on Mesa's llvmpipe, and a hand-over comes up to a frame after its threshold.
double dependenciesFrom(const CaptureOptions& options) {
    if (!options.sceneDir.empty())
        return options.from - 2.0 / options.fps;
    size_t holding = 0;
    double start = 0.0;
    std::vector<double> starts;
    for (const shell::Segment& segment : segments::demoShow) {
        starts.push_back(start);
        if (start <= options.from)
            holding = starts.size() - 1;
        start += segment.threshold;
    }
    size_t first = holding;
    while (first > 0 && segments::demoShow[first].drawsOverPrevious)
        --first;
    if (first == holding)
        return options.from - 2.0 / options.fps;
    return starts[first + 1] - 2.0 / options.fps;
}

// Frames that neither are written nor lead to one are run (the show's state, its random numbers
// and its sound go on as ever) but not rasterised.
bool frameKept() {
    return shell::demoTime >= capture.drawFrom;
}

// Every frame is read from the back buffer before its swap; swapped, it would only be copied
// into the Xvfb's window, which nobody sees, its samples resolved once more on the way: a
// fifth of the time of a Full HD frame. Unswapped, the back buffer keeps the frame for a
// segment that draws over it, as a swap's copy leaves it. (One swap once the window is mapped
// gives the GL the window's size: Mesa's software renderer learns it at a swap.)
bool frameSwapped() {
    return false;
}

void drawFrame() {
    constexpr GLenum rasterizerDiscard = 0x8C89; // GL 3.0; not in every system's gl.h
    const bool skipped = !frameKept();
    if (skipped)
        glEnable(rasterizerDiscard);
    glutMainLoopEvent(); // the redisplay the idle posted: draws, and frameDrawn reads it
    if (skipped)
        glDisable(rasterizerDiscard);
}

enum class Step { ran, idleless, ended, failed };

// One frame: the idle, the redisplay it posted, the frame's sound, and both written.
Step runStep() {
    const long k = capture.step;
    platform::manualClockAdvance(platform::manualClockStep(k, capture.options.fps));

    if (capture.installed != nullptr) {
        // A segment's timer starts at the demoTime its first idle call finds; the step's frame is
        // seen, and its sound heard, from its video time.
        std::fprintf(stderr, "\r\033[K"); // the timeline line replaces the progress bar
        std::printf("%-10s first frame %6ld  show time %8.3f s  video time %8.3f s\n",
                    capture.installed, k, static_cast<double>(shell::demoTime),
                    static_cast<double>(k) / capture.options.fps);
        std::fflush(stdout);
        // The closing step ends the program in its idle call: the sound of the steps written
        // before it is completed first, while the output still plays.
        if (std::strcmp(capture.installed, "closing") == 0 && capture.written > 0) {
            const int64_t heardUntil =
                capture.soundFront + static_cast<int64_t>(capture.heard.size() / 2);
            playAudio(static_cast<uint32_t>(std::max<int64_t>(soundOfStep(k) - heardUntil, 0)));
            if (!writeHeard(soundOfStep(k)))
                return Step::failed;
        }
        capture.installed = nullptr;
    }
    const bool idled = shell::demoRunIdle();
    // The show asked to end (its closing segment): nothing more is drawn or played.
    if (shell::demoQuitRequested())
        return Step::ended;
    drawFrame();

    playAudio(static_cast<uint32_t>(soundOfStep(k + 1) - soundOfStep(k)));
    if (!capture.options.keepGoing && contentNewPictureFailures())
        return Step::failed;
    // The show time the frame was drawn at: it is written when that is in [from, to).
    const double at = shell::demoTime;
    const bool past = capture.options.to >= 0 && at >= capture.options.to;
    if (past) {
        // The sound of the last step written, which lags the device by the start latency.
        if (capture.written > 0 && !writeHeard(soundOfStep(k)))
            return Step::failed;
        return Step::ended;
    }
    if (at >= capture.options.from) {
        if (!sinkWriteFrame(capture.sink, capture.pixels.data()) ||
            !writeHeard(soundOfStep(k + 1))) {
            return Step::failed;
        }
        ++capture.written;
    } else {
        capture.dropBefore = soundOfStep(k + 1);
    }
    ++capture.step;
    progress(false);
    return idled ? Step::ran : Step::idleless;
}

// The show tells the capture which segment it installs and when a frame is drawn; the capture
// runs the idle callbacks itself and reads each finished frame from the back buffer.
void segmentInstalled(const char* name) {
    capture.installed = name;
}

// Each output pixel is the rounded mean of its factor x factor block of the drawn frame.
void averageBlocks(const uint8_t* drawn, int width, int height, int factor, uint8_t* out) {
    const int drawnRow = width * factor * 4;
    const int count = factor * factor;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    const uint8_t* row = drawn + (y * factor + dy) * drawnRow + x * factor * 4 + c;
                    for (int dx = 0; dx < factor; ++dx)
                        sum += row[dx * 4];
                }
                *out++ = static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
}

// A frame before --from is not read back.
void frameDrawn() {
    if (shell::demoTime < capture.options.from)
        return;
    const int width = capture.options.width, height = capture.options.height;
    const int factor = capture.factor;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    if (factor == 1) {
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, capture.pixels.data());
        return;
    }
    glReadPixels(0, 0, width * factor, height * factor, GL_BGRA, GL_UNSIGNED_BYTE,
                 capture.drawn.data());
    averageBlocks(capture.drawn.data(), width, height, factor, capture.pixels.data());
}

// The window is the picture size times the draw factor: the Xvfb's screen is made that size.
void settleDrawFactor() {
    const CaptureOptions& options = capture.options;
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    capture.factor = captureDrawFactor(options);
    if (width != options.width * capture.factor || height != options.height * capture.factor)
        std::fprintf(stderr, "capture: the window is %dx%d, not %dx%d\n", width, height,
                     options.width * capture.factor, options.height * capture.factor);
    if (capture.factor > 1)
        capture.drawn.assign(capture.pixels.size() * capture.factor * capture.factor, 0);
    constexpr GLenum sampleBuffers = 0x80A8; // GL 1.3; not in every system's gl.h
    GLint buffers = 0;
    glGetIntegerv(sampleBuffers, &buffers);
    if (options.supersample == 0 && buffers == 0)
        std::fprintf(stderr, "capture: the GL offers no multisampling, so edges are not smoothed "
                             "(--supersample 2 smooths them by drawing larger)\n");
}

// How long the show (or the viewer) runs, in show time: the thresholds plus a frame's overshoot
// at each hand-over.
double runLength(const CaptureOptions& options) {
    return options.sceneDir.empty()
               ? shell::showLength(segments::demoShow) +
                     static_cast<double>(segments::demoShow.size()) / options.fps
               : viewerSeconds;
}

// Arguments that parse but cannot mean anything here: status 2 after saying why.
int refused(const CaptureOptions& options) {
    const double end =
        options.sceneDir.empty() ? shell::showLength(segments::demoShow) : viewerSeconds;
    if (options.from >= end) {
        std::fprintf(stderr, "capture: --from %g is at or past the end of the %s (%g s)\n",
                     options.from, options.sceneDir.empty() ? "show" : "viewer", end);
        return 2;
    }
    return sinkTargetFree(options) ? 0 : 2;
}

// Songs, pictures or scenes that do not load make a broken video unless the user wants it.
bool contentReady(const CaptureOptions& options) {
    if (contentLoads(options))
        return true;
    if (options.keepGoing) {
        std::fprintf(stderr, "capture: going on without them (--keep-going)\n");
        return true;
    }
    std::fprintf(stderr, "capture: the content above does not load, so the video would not be "
                         "the show; make data/ again (makedata data), or pass --keep-going to "
                         "capture it as it is\n");
    return false;
}

// The show reads everything from data/ where it runs. Without it the capture would write
// frames of nothing, so it stops before the first and says how to make it.
bool showDataHere() {
    std::error_code error;
    if (!std::filesystem::is_directory("data", error)) {
        std::fprintf(stderr,
                     "capture: no data/ in %s: the show's songs, pictures and scenes are "
                     "missing\n",
                     std::filesystem::current_path(error).c_str());
    } else {
        for (const shell::Segment& segment : segments::demoShow) {
            if ((segment.song && std::filesystem::exists(segment.song, error)) ||
                (segment.sceneDirectory && std::filesystem::exists(segment.sceneDirectory, error)))
                return true;
            for (const shell::SegmentPicture& picture : segment.pictures)
                if (std::filesystem::exists(picture.colourFile, error))
                    return true;
        }
        std::fprintf(stderr, "capture: data/ holds none of the show's songs, pictures and "
                             "scenes\n");
    }
    std::fprintf(stderr, "capture: make them with `makedata data` (build/bin/makedata), or run "
                         "./run once in the project root, and start capture in the directory "
                         "that holds data/\n");
    return false;
}

bool sceneHere(const std::string& directory) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::path(directory) / "scene.definition",
                                         error))
        return true;
    std::fprintf(stderr, "capture: %s is not a scene directory: it holds no scene.definition\n",
                 directory.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (version::versionRequested(argc, argv, "capture"))
        return 0;
    int status = 0;
    if (!captureParseOptions(argc, argv, capture.options, status))
        return status;
    const CaptureOptions& options = capture.options;
    if (const int refusal = refused(options); refusal != 0)
        return refusal;
    if (options.sceneDir.empty() ? !showDataHere() : !sceneHere(options.sceneDir))
        return 1;
    if (!contentReady(options) || !xvfbFound())
        return 1;
    processWatchStops(cleanUp);
    const int factor = captureDrawFactor(options);
    if (!xvfbStart(capture.xvfb, options.width * factor, options.height * factor))
        return 1;

    capture.pixels.assign(static_cast<size_t>(options.width) * options.height * 4, 0);
    if (!sinkOpen(capture.sink, options))
        return 1;

    std::string program = "demo";
    std::vector<char*> demoArgs{program.data()};
    std::string scene = options.sceneDir;
    if (!scene.empty())
        demoArgs.push_back(scene.data());
    int demoArgc = static_cast<int>(demoArgs.size());
    demoArgs.push_back(nullptr);
    // No audio thread: the capture moves the device and mixes the blocks itself. Smooth edges
    // come from multisampling, unless --supersample draws larger instead (or asks for none).
    const shell::DemoDrivers offline{
        .audio = &platform::offlineAudioDevice,
        .soundThread = false,
        .clock = &platform::manualClock,
        .window = {.samples = options.supersample == 0 ? captureMultisamples : 0},
        .observer = {segmentInstalled, frameDrawn, frameSwapped}};
    if (!shell::demoStart(demoArgc, demoArgs.data(), segments::demoShow, offline))
        return 1;
    // One block read first sets the most the device reads at once (a block: playAudio stops at
    // block boundaries), and with it the start latency the soundtrack makes up for.
    playAudio(static_cast<uint32_t>(music::musicBlockFrames()));
    capture.heard.clear();
    capture.soundFront = -music::musicStartLatency();

    for (int i = 0; i < 10; ++i)
        glutMainLoopEvent(); // map the window: reshape and visibility arrive
    glutSwapBuffers();
    settleDrawFactor();
    capture.drawFrom = dependenciesFrom(options);
    const double showSeconds = runLength(options); // for the progress bar
    const double until = options.to >= 0 ? std::min(options.to, showSeconds) : showSeconds;
    capture.totalSteps = static_cast<long>(std::ceil(until * options.fps)) + 1;
    capture.began = capture.lastProgress = std::chrono::steady_clock::now();
    int idleless = 0;
    Step step = Step::ran;
    while (step == Step::ran || step == Step::idleless) {
        step = runStep();
        processStopIfAsked();
        // A hidden window stops the show's clock; under Xvfb that means something is wrong.
        idleless = step == Step::idleless ? idleless + 1 : 0;
        if (idleless > 100) {
            std::fprintf(stderr, "\ncapture: the show stopped (its window is not visible)\n");
            step = Step::failed;
        }
    }
    shell::shutdownDemo();
    if (step != Step::ended) {
        // What it wrote goes with the encoder and the Xvfb, at exit.
        std::fprintf(stderr, "\ncapture: nothing written: the capture did not complete\n");
        return 1;
    }
    return finish() ? 0 : 1;
}
