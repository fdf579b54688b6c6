// The whole show captured at a low frame rate: the chain of nine segments, each one starting on
// the frame after its predecessor passed its threshold, and the end through the closing segment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int fps = 4;
constexpr double step = 1.0 / fps;

struct TimelineLine {
    std::string name;
    double showTime = 0.0;
};

struct CommandResult {
    std::string out;
    int status = -1;
};

CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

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
        lines.push_back({name, std::atof(line.c_str() + time + 9)});
    }
    return lines;
}

class ShowTimeline : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("segments_show_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string data = MAKEDATA_PATH " " + (dir / "data").string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(data.c_str()), 0);
        unsetenv("DISPLAY"); // the capture finds a display of its own
        show = run("cd " + dir.string() + " && " CAPTURE_PATH " frames --fps " +
                   std::to_string(fps) + " --size 160x120 2>/dev/null");
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    static inline fs::path dir;
    static inline CommandResult show;
};

TEST_F(ShowTimeline, NineSegmentsHandOverAtTheirThresholds) {
    struct Expected {
        const char* name;
        double duration; // the threshold: the next segment starts after it has passed
    };
    const Expected chain[] = {
        {"loading", 3.0},    {"segment 1", 41.0}, {"segment 2", 21.0},
        {"segment 3", 35.0}, {"segment 4", 11.0}, {"segment 5", 35.0},
        {"segment 6", 13.5}, {"segment 7", 40.0}, {"closing", 0.0},
    };
    const std::vector<TimelineLine> timeline = parseTimeline(show.out);
    ASSERT_EQ(timeline.size(), std::size(chain)) << show.out;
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
}

TEST_F(ShowTimeline, EndsThroughTheClosingSegmentWithStatusZero) {
    EXPECT_EQ(show.status, 0) << show.out;
    const size_t closing = show.out.find("closing");
    const size_t done = show.out.find("Demo done...\n");
    ASSERT_NE(closing, std::string::npos) << show.out;
    ASSERT_NE(done, std::string::npos) << show.out;
    EXPECT_LT(closing, done);
}

// On the generated content every picture and song loads: the show's own lines are exactly the
// first and the last, so a misspelt file name anywhere (" tex : ...", "Error loading song")
// fails here. The capture adds only its timeline lines.
TEST_F(ShowTimeline, ConsoleHoldsOnlyTheShowsOwnLines) {
    std::vector<std::string> lines;
    std::istringstream in(show.out);
    std::string line;
    while (std::getline(in, line))
        if (line.find("first frame") == std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Init demo ...", "Demo done..."})) << show.out;
}

} // namespace
