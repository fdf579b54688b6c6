// The capture end to end over the generated content: the whole show once (its chain of segments,
// its frames and its soundtrack), then the options on short runs: --from/--to, --scene, MP4
// output and the refused options.
#include "segments.h"
#include "support.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::runProgram;

namespace {

constexpr int fps = 4;
constexpr double step = 1.0 / fps;
constexpr int audioPerFrame = 44100 / fps;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool readPng(const fs::path& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

double meanBrightness(const Image& image) {
    double sum = 0;
    for (uint8_t v : image.rgb)
        sum += v;
    return image.rgb.empty() ? 0 : sum / image.rgb.size();
}

std::vector<int16_t> readWav(const fs::path& path) {
    const std::string bytes = testsupport::readFile(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0)
        return {};
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

int frameCount(const fs::path& dir) {
    int frames = 0;
    while (fs::exists(dir / ("frame_" + std::string(6 - std::to_string(frames).size(), '0') +
                             std::to_string(frames) + ".png")))
        ++frames;
    return frames;
}

struct TimelineLine {
    std::string name;
    long frame = 0;
    double showTime = 0.0;
};

// Lines such as "segment 1  first frame     13  show time    3.013 s".
std::vector<TimelineLine> parseTimeline(const std::string& text) {
    std::vector<TimelineLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t frame = line.find("first frame");
        const size_t time = line.find("show time");
        if (frame == std::string::npos || time == std::string::npos)
            continue;
        std::string name = line.substr(0, frame);
        name.erase(name.find_last_not_of(' ') + 1);
        lines.push_back(
            {name, std::atol(line.c_str() + frame + 11), std::atof(line.c_str() + time + 9)});
    }
    return lines;
}

// Runs capture with the given arguments in a fresh directory that sees the generated content
// as data/.
struct CaptureRun {
    explicit CaptureRun(const std::string& args) {
        fs::create_directory_symlink(SHOW_DATA, dir.path / "data");
        unsetenv("DISPLAY"); // the capture finds a display of its own
        result = runProgram("cd " + dir.path.string() + " && " CAPTURE_PATH " " + args + " 2>" +
                            (dir.path / "stderr.txt").string());
    }
    std::string err() const { return testsupport::readFile(dir.path / "stderr.txt"); }
    testsupport::TempDir dir{"capture_test"};
    ProgramRun result;
};

class WholeShow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        show = new CaptureRun("frames --fps " + std::to_string(fps) + " --size 160x120");
    }
    static void TearDownTestSuite() { delete show; }
    static inline CaptureRun* show = nullptr;
    static fs::path framesDir() { return show->dir.path / "frames"; }
};

TEST_F(WholeShow, EverySegmentHandsOverAtItsThreshold) {
    struct Expected {
        const char* name;
        double duration; // the threshold: the next segment starts after it has passed
    };
    std::vector<Expected> chain;
    for (const Segment& segment : demoShow)
        chain.push_back({segment.name, segment.threshold});
    chain.push_back({"closing", 0.0});
    ASSERT_EQ(chain.size(), 9u) << "the loading segment, seven scripted ones and the closing one";
    const std::vector<TimelineLine> timeline = parseTimeline(show->result.out);
    ASSERT_EQ(timeline.size(), chain.size()) << show->result.out;
    EXPECT_EQ(timeline[0].showTime, 0.0);
    double expectedStart = 0.0;
    for (size_t i = 0; i < timeline.size(); ++i) {
        SCOPED_TRACE(chain[i].name);
        EXPECT_EQ(timeline[i].name, chain[i].name);
        if (i == 0)
            continue;
        // Strictly past the threshold, and by less than one frame more than its step.
        const double duration = timeline[i].showTime - timeline[i - 1].showTime;
        EXPECT_GT(duration, chain[i - 1].duration);
        EXPECT_LE(duration, chain[i - 1].duration + step + 0.02);
        expectedStart += chain[i - 1].duration;
        EXPECT_NEAR(timeline[i].showTime, expectedStart, i * (step + 0.02));
    }
    EXPECT_NEAR(timeline.back().showTime, 199.5, 9 * step);
    EXPECT_EQ(showLength(demoShow), 199.5f);
}

TEST_F(WholeShow, EndsThroughTheClosingSegmentWithStatusZero) {
    const std::string& out = show->result.out;
    EXPECT_EQ(show->result.status, 0) << out;
    const size_t closing = out.find("closing");
    const size_t done = out.find("Demo done...\n");
    ASSERT_NE(closing, std::string::npos) << out;
    ASSERT_NE(done, std::string::npos) << out;
    EXPECT_LT(closing, done);
}

// On the generated content every picture and song loads: the show's own lines are exactly the
// first and the last, so a misspelt file name anywhere (" tex : ...", "Error loading song")
// fails here. The capture adds only its timeline lines.
TEST_F(WholeShow, ConsoleHoldsOnlyTheShowsOwnLines) {
    std::vector<std::string> lines;
    std::istringstream in(show->result.out);
    std::string line;
    while (std::getline(in, line))
        if (line.find("first frame") == std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Init demo ...", "Demo done..."}))
        << show->result.out;
}

TEST_F(WholeShow, WritesOneFrameAndOneFrameOfSoundPerStep) {
    const int frames = frameCount(framesDir());
    const std::vector<TimelineLine> timeline = parseTimeline(show->result.out);
    ASSERT_FALSE(timeline.empty());
    // Every step before the closing segment's: its first idle call ends the program.
    EXPECT_EQ(frames, timeline.back().frame);
    EXPECT_EQ(readWav(framesDir() / "soundtrack.wav").size(),
              static_cast<size_t>(frames) * audioPerFrame * 2);
}

TEST_F(WholeShow, DrawsTheLoadingPictureAndTheFirstSegment) {
    Image loading, opening;
    ASSERT_TRUE(readPng(framesDir() / "frame_000004.png", loading));
    ASSERT_TRUE(readPng(framesDir() / "frame_000020.png", opening));
    EXPECT_EQ(loading.width, 160);
    EXPECT_EQ(loading.height, 120);
    EXPECT_GT(meanBrightness(loading), 2.0) << "the loading picture is missing";
    EXPECT_GT(meanBrightness(opening), 2.0) << "segment 1 draws nothing";
}

TEST_F(WholeShow, SoundtrackIsSilentUntilTheFirstSongStarts) {
    auto sound = readWav(framesDir() / "soundtrack.wav");
    ASSERT_FALSE(sound.empty());
    auto rms = [&](double from, double to) {
        size_t a = static_cast<size_t>(from * 44100) * 2, b = static_cast<size_t>(to * 44100) * 2;
        double sum = 0;
        for (size_t i = a; i < b && i < sound.size(); ++i)
            sum += double(sound[i]) * sound[i];
        return std::sqrt(sum / std::max<size_t>(1, b - a));
    };
    // The loading segment plays nothing; song 1 starts with segment 1, three seconds in.
    EXPECT_EQ(rms(0.0, 2.8), 0.0);
    EXPECT_GT(rms(3.2, 6.0), 100.0);
}

// The iris closes over the island as night falls: the show's last half second is black.
TEST_F(WholeShow, EndsOnBlack) {
    const int frames = frameCount(framesDir());
    ASSERT_GT(frames, fps);
    for (int k = frames - fps / 2; k < frames; ++k) {
        Image last;
        const std::string name = std::to_string(k);
        ASSERT_TRUE(readPng(
            framesDir() / ("frame_" + std::string(6 - name.size(), '0') + name + ".png"), last));
        EXPECT_LE(*std::max_element(last.rgb.begin(), last.rgb.end()), 16) << "frame " << k;
    }
}

TEST(CaptureOptions, FromAndToWriteOnlyTheirStretchOfTheShow) {
    CaptureRun run("part --fps 2 --size 32x32 --from 2 --to 4");
    ASSERT_EQ(run.result.status, 0) << run.err();
    // Show times 2.0 .. 4.0 at two steps a second (the step times add up in float, so one more
    // or less at either end).
    const int frames = frameCount(run.dir.path / "part");
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 6);
    EXPECT_EQ(readWav(run.dir.path / "part" / "soundtrack.wav").size(),
              static_cast<size_t>(frames) * (44100 / 2) * 2);
}

TEST(CaptureOptions, SceneRunsTheViewerAlone) {
    CaptureRun run("viewer --fps 1 --size 32x32 --to 2 --scene data/ile.3ds");
    ASSERT_EQ(run.result.status, 0) << run.err();
    const std::vector<TimelineLine> timeline = parseTimeline(run.result.out);
    ASSERT_EQ(timeline.size(), 1u) << run.result.out;
    EXPECT_EQ(timeline[0].name, "viewer");
    EXPECT_GE(frameCount(run.dir.path / "viewer"), 2);
    // The viewer plays no song.
    for (int16_t sample : readWav(run.dir.path / "viewer" / "soundtrack.wav"))
        ASSERT_EQ(sample, 0);
}

TEST(CaptureOptions, Mp4HoldsVideoAndSoundOfTheRun) {
    // Long enough that the encoder has to keep taking frames while the sound waits beside it.
    CaptureRun run("show.mp4 --fps 10 --size 64x48 --to 5");
    ASSERT_EQ(run.result.status, 0) << run.err();
    const ProgramRun probe =
        runProgram("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height "
                   "-show_entries format=duration -of default=noprint_wrappers=1 " +
                   (run.dir.path / "show.mp4").string());
    ASSERT_EQ(probe.status, 0) << probe.out;
    EXPECT_NE(probe.out.find("codec_name=h264"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("codec_name=aac"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("width=64"), std::string::npos) << probe.out;
    const size_t at = probe.out.find("duration=");
    ASSERT_NE(at, std::string::npos) << probe.out;
    EXPECT_NEAR(std::atof(probe.out.c_str() + at + 9), 5.0, 0.5);
}

TEST(CaptureOptions, RefusesWhatItCannotDo) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"out --fps 0", "--fps needs a whole number from 1 to 240, not 0"},
        {"out --fps 2.5", "--fps needs a whole number from 1 to 240, not 2.5"},
        {"out --size 8x8", "--size needs WxH between 16x16 and 7680x4320, not 8x8"},
        {"out --from -1", "--from needs seconds of show time, not -1"},
        {"out --from 5 --to 4", "--to comes before --from"},
        {"out --fps", "missing value after --fps"},
        {"out --loud", "unknown option --loud"},
        {"", "usage: capture OUT"},
        {"one two", "usage: capture OUT"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args);
        CaptureRun run(k.args);
        EXPECT_EQ(run.result.status, 2);
        EXPECT_NE(run.err().find(k.message), std::string::npos) << run.err();
        EXPECT_FALSE(fs::exists(run.dir.path / "out"));
    }
}

TEST(CaptureOptions, HelpGoesToStandardOutput) {
    const ProgramRun run = runProgram(CAPTURE_PATH " --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: capture OUT", 0), 0u) << run.out;
}

} // namespace
