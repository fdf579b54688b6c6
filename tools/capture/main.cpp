// capture OUT [--fps N] [--size WxH] [--from S] [--to S] [--scene DIR]
// Runs the show through its own segment code and GLUT callbacks, with the frame timer fed a
// fixed step and the music engine on the offline device, and writes every frame and the
// soundtrack. Same build, same output: nothing depends on the machine's speed.
#include "music.h"
#include "options.h"
#include "outputs.h"
#include "platform.h"
#include "segments.h"
#include "shell.h"

#include <GL/freeglut.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int audioRate = 44100;
constexpr const char* xvfbMarker = "CAPTURE_UNDER_XVFB";

struct Capture {
    CaptureOptions options;
    CaptureSink sink;
    std::vector<uint8_t> pixels; // the last frame read back
    std::vector<int16_t> audio;  // this step's share of the soundtrack
    // The segment installed since the last step ran, named on the timeline at its first step.
    const char* installed = nullptr;
    long step = 0; // steps run, written or not
    int written = 0;
    long totalSteps = 0;
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point lastProgress;
};

Capture capture;

// The show needs a GL window; a private Xvfb of exactly the capture's size gives one anywhere,
// and Mesa's software renderer gives the same pixels on every machine.
void runUnderXvfb(int argc, char** argv) {
    if (std::getenv(xvfbMarker))
        return;
    setenv(xvfbMarker, "1", 1);
    std::string screen = "-screen 0 " + std::to_string(capture.options.width) + "x" +
                         std::to_string(capture.options.height) + "x24 -nolisten tcp";
    std::vector<char*> args;
    std::string xvfbRun = "xvfb-run", auto_ = "-a", server = "-s";
    // The real path: /proc/self/exe would name xvfb-run's own shell by the time it runs.
    std::error_code error;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) {
        std::fprintf(stderr, "capture: cannot find its own executable\n");
        std::exit(1);
    }
    args.push_back(xvfbRun.data());
    args.push_back(auto_.data());
    args.push_back(server.data());
    args.push_back(screen.data());
    args.push_back(self.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "capture: cannot start xvfb-run (Debian package xvfb): %s\n",
                 std::strerror(errno));
    std::exit(1);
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
        std::fprintf(stderr, "capture: the output is incomplete\n");
        return false;
    }
    std::fprintf(stderr, "capture: %d frames written to %s\n", capture.written,
                 capture.options.out.c_str());
    return true;
}

// Plays `frames` of the offline device, mixing every block as soon as the device has passed
// it, exactly as the audio thread does at its block boundaries.
void playAudio(uint32_t frames, std::vector<int16_t>& out) {
    const uint32_t block = static_cast<uint32_t>(musicBlockFrames());
    out.clear();
    while (frames > 0) {
        uint32_t position = static_cast<uint32_t>(offlineAudioDevice.bytesPlayed() / 4 % block);
        uint32_t n = std::min(frames, block - position);
        size_t at = out.size();
        out.resize(at + 2 * n);
        offlineAudioPlay(out.data() + at, n);
        musicMixDueBlocks();
        frames -= n;
    }
}

uint32_t audioFramesOfStep(long step) {
    auto edge = [](long k) {
        return static_cast<uint64_t>(
            std::llround(static_cast<double>(k) * audioRate / capture.options.fps));
    };
    return static_cast<uint32_t>(edge(step + 1) - edge(step));
}

enum class Step { ran, idleless, ended, failed };

// One frame: the idle, the redisplay it posted, the frame's sound, and both written.
Step runStep() {
    const long k = capture.step;
    const uint64_t ns = static_cast<uint64_t>(std::llround((k + 1) * 1e9 / capture.options.fps)) -
                        static_cast<uint64_t>(std::llround(k * 1e9 / capture.options.fps));
    manualClockAdvance(ns);

    if (capture.installed != nullptr) {
        // A segment's timer starts at the demoTime its first idle call finds.
        std::fprintf(stderr, "\r\033[K"); // the timeline line replaces the progress bar
        std::printf("%-10s first frame %6ld  show time %8.3f s\n", capture.installed, k,
                    static_cast<double>(demoTime));
        std::fflush(stdout);
        capture.installed = nullptr;
    }
    const bool idled = demoRunIdle();
    // The show asked to end (its closing segment): nothing more is drawn or played.
    if (demoQuitRequested())
        return Step::ended;
    glutMainLoopEvent(); // the redisplay the idle posted: draws and swaps

    playAudio(audioFramesOfStep(k), capture.audio);
    const double shown = demoTime;
    const bool past = capture.options.to >= 0 && shown > capture.options.to;
    if (!past && shown >= capture.options.from) {
        if (!sinkWriteFrame(capture.sink, capture.pixels.data(), capture.written) ||
            !sinkWriteAudio(capture.sink, capture.audio.data(),
                            static_cast<uint32_t>(capture.audio.size() / 2))) {
            return Step::failed;
        }
        ++capture.written;
    }
    ++capture.step;
    progress(false);
    if (past)
        return Step::ended;
    return idled ? Step::ran : Step::idleless;
}

// The show tells the capture which segment it installs and when a frame is drawn; the capture
// runs the idle callbacks itself and reads each finished frame from the back buffer.
void segmentInstalled(const char* name) {
    capture.installed = name;
}

void frameDrawn() {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, capture.options.width, capture.options.height, GL_RGB, GL_UNSIGNED_BYTE,
                 capture.pixels.data());
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!captureParseOptions(argc, argv, capture.options, status))
        return status;
    runUnderXvfb(argc, argv);

    const CaptureOptions& options = capture.options;
    capture.pixels.assign(static_cast<size_t>(options.width) * options.height * 3, 0);
    if (!sinkOpen(capture.sink, options))
        return 1;

    std::string program = "demo";
    std::vector<char*> demoArgs{program.data()};
    std::string scene = options.sceneDir;
    if (!scene.empty())
        demoArgs.push_back(scene.data());
    int demoArgc = static_cast<int>(demoArgs.size());
    demoArgs.push_back(nullptr);
    // No audio thread: the capture moves the device and mixes the blocks itself.
    const DemoDrivers offline{.audio = &offlineAudioDevice,
                              .soundThread = false,
                              .clock = &manualClock,
                              .window = {},
                              .observer = {segmentInstalled, frameDrawn}};
    if (!demoStart(demoArgc, demoArgs.data(), demoShow, offline))
        return 1;
    // Live output is heard about one ring after it is mixed; start the soundtrack that much
    // later so each song starts with the frame whose enter step started it.
    std::vector<int16_t> preroll;
    playAudio(static_cast<uint32_t>(musicRingFrames() - musicBlockFrames() / 2), preroll);

    for (int i = 0; i < 10; ++i)
        glutMainLoopEvent(); // map the window: reshape and visibility arrive
    if (glutGet(GLUT_WINDOW_WIDTH) != options.width ||
        glutGet(GLUT_WINDOW_HEIGHT) != options.height)
        std::fprintf(stderr, "capture: the window is %dx%d, not %dx%d\n",
                     glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), options.width,
                     options.height);

    // For the progress bar: the thresholds plus a frame's overshoot at each hand-over.
    const double showSeconds =
        options.sceneDir.empty() ? showLength(demoShow) + demoShow.size() / options.fps : 1200.0;
    const double until = options.to >= 0 ? std::min(options.to, showSeconds) : showSeconds;
    capture.totalSteps = static_cast<long>(std::ceil(until * options.fps)) + 1;
    capture.began = capture.lastProgress = std::chrono::steady_clock::now();
    int idleless = 0;
    Step step = Step::ran;
    while (step == Step::ran || step == Step::idleless) {
        step = runStep();
        // A hidden window stops the show's clock; under Xvfb that means something is wrong.
        idleless = step == Step::idleless ? idleless + 1 : 0;
        if (idleless > 100) {
            std::fprintf(stderr, "\ncapture: the show stopped (its window is not visible)\n");
            step = Step::failed;
        }
    }
    shutdownDemo();
    const bool complete = finish();
    return step == Step::ended && complete ? 0 : 1;
}
