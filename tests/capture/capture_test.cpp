// The whole show end to end, through the deterministic capture: a few seconds at a low frame
// rate, checked for frames, pictures where the show draws and a soundtrack in step with them.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int fps = 5;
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
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF")
        return {};
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "FAILED\n" + out;
}

class ShowCapture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("capture_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::string quiet = " >/dev/null 2>&1";
        ASSERT_EQ(std::system((std::string(MAKEDATA_PATH) + " " + (dir / "data").string() + quiet).c_str()), 0);
        unsetenv("DISPLAY"); // it must find a display of its own
        timeline = run("cd " + dir.string() + " && " + CAPTURE_PATH + " out --fps 5 --to 6 2>/dev/null");
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    static inline fs::path dir;
    static inline std::string timeline;
};

TEST_F(ShowCapture, WritesOneFrameAndOneFrameOfSoundPerStep) {
    ASSERT_EQ(timeline.rfind("FAILED", 0), std::string::npos) << timeline;
    int frames = 0;
    while (fs::exists(dir / "out" / ("frame_" + std::string(6 - std::to_string(frames).size(), '0') +
                                     std::to_string(frames) + ".png")))
        ++frames;
    // Six seconds at five steps a second, give or take the first frames of segments.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    auto sound = readWav(dir / "out" / "soundtrack.wav");
    EXPECT_EQ(sound.size(), static_cast<size_t>(frames) * audioPerFrame * 2);
}

TEST_F(ShowCapture, PrintsTheTimelineOfTheSegmentsItRan) {
    // The show's own console lines come first; the timeline lines name each segment.
    std::vector<std::string> names;
    std::istringstream lines(timeline);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("first frame") != std::string::npos)
            names.push_back(line.substr(0, line.find("  ")));
    ASSERT_EQ(names.size(), 2u) << timeline;
    EXPECT_EQ(names[0], "loading");
    EXPECT_EQ(names[1], "segment 1");
}

TEST_F(ShowCapture, DrawsTheLoadingPictureAndTheFirstSegment) {
    Image loading, opening;
    ASSERT_TRUE(readPng(dir / "out" / "frame_000005.png", loading));
    ASSERT_TRUE(readPng(dir / "out" / "frame_000025.png", opening));
    EXPECT_EQ(loading.width, 640);
    EXPECT_EQ(loading.height, 480);
    EXPECT_GT(meanBrightness(loading), 2.0) << "the loading picture is missing";
    EXPECT_GT(meanBrightness(opening), 2.0) << "segment 1 draws nothing";
}

TEST_F(ShowCapture, SoundtrackIsSilentUntilTheFirstSongStarts) {
    auto sound = readWav(dir / "out" / "soundtrack.wav");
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

} // namespace
