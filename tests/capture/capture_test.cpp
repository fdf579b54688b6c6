// The capture end to end over the generated content: the whole show once (its chain of segments,
// its frames and its soundtrack), then the options on short runs: --from/--to, --scene, MP4
// output and the refused options; then how it fails: outputs that cannot be written, content
// that does not load, and the signals that stop it.
#include "failing_outputs.h"
#include "segments.h"
#include "support.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace segments;
using namespace shell;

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
// What the run's directory holds as data/: the generated content, nothing, or an empty folder.
enum class Data { show, none, empty };

// The run's folder before the capture starts: data/ and whatever else a case puts there.
using Prepare = std::function<void(const fs::path& dir)>;

struct CaptureRun {
    explicit CaptureRun(const std::string& args, Data data = Data::show, const Prepare& setup = {},
                        const std::string& environment = "") {
        if (data == Data::show)
            fs::create_directory_symlink(SHOW_DATA, dir.path / "data");
        if (data == Data::empty)
            fs::create_directory(dir.path / "data");
        if (setup)
            setup(dir.path);
        unsetenv("DISPLAY"); // the capture finds a display of its own
        result =
            runProgram("cd " + dir.path.string() + " && " + environment + " " CAPTURE_PATH " " +
                       args + " 2>" + (dir.path / "stderr.txt").string());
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

// The soundtrack against the songs rendered alone: where each is heard, how the joins sound, how
// the show ends. At 4 frames a second a song change is a quarter of a second after the song
// before stops being the segment's: the hardest case for the joins.
constexpr int rate = 44100;
constexpr int blockFrames = 884;                         // the engine's block at 44100 Hz
const double quiet = 32768 * std::pow(10.0, -50.0 / 20); // -50 dBFS

struct SongStart {
    std::string file; // data/marbN.xm
    double at = 0;    // video time of the segment's first frame
    double seconds = 0;
};

std::vector<SongStart> songStarts(const std::string& timelineText) {
    std::vector<SongStart> starts;
    const std::vector<TimelineLine> timeline = parseTimeline(timelineText);
    for (const Segment& segment : demoShow)
        for (const TimelineLine& line : timeline)
            if (segment.song != nullptr && line.name == segment.name)
                starts.push_back(
                    {segment.song, static_cast<double>(line.frame) / fps, segment.threshold});
    return starts;
}

// The song rendered alone from its start, as xmrender plays it.
std::vector<int16_t> solo(const std::string& song, double seconds) {
    testsupport::TempDir dir{"capture_solo"};
    const fs::path wav = dir.path / "solo.wav";
    const std::string file = std::string(SHOW_DATA) + "/" + fs::path(song).filename().string();
    const ProgramRun run = runProgram(std::string(XMRENDER_PATH) + " " + file + " " + wav.string() +
                                      " --loop --seconds " + std::to_string(seconds));
    EXPECT_EQ(run.status, 0) << run.out;
    return readWav(wav);
}

// Loudness every millisecond (mean magnitude of both sides) from frame `from`, `count` values.
std::vector<double> loudness(const std::vector<int16_t>& pcm, long from, int count) {
    constexpr int hop = rate / 1000;
    std::vector<double> curve(static_cast<size_t>(count), 0.0);
    for (int i = 0; i < count; ++i)
        for (long f = from + i * hop; f < from + (i + 1) * hop; ++f)
            if (f >= 0 && static_cast<size_t>(2 * f + 1) < pcm.size())
                curve[static_cast<size_t>(i)] += std::abs(pcm[2 * f]) + std::abs(pcm[2 * f + 1]);
    return curve;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b, size_t at) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[at + i];
    }
    ma /= a.size();
    mb /= a.size();
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[at + i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[at + i] - mb) * (b[at + i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double rmsAt(const std::vector<int16_t>& pcm, long from, long frames) {
    double sum = 0;
    for (long f = from; f < from + frames; ++f)
        if (f >= 0 && static_cast<size_t>(2 * f + 1) < pcm.size())
            sum += double(pcm[2 * f]) * pcm[2 * f] + double(pcm[2 * f + 1]) * pcm[2 * f + 1];
    return std::sqrt(sum / (2.0 * frames));
}

int largestStep(const std::vector<int16_t>& pcm, long from, long to) {
    int largest = 0;
    for (long f = std::max(from, 1L); f < to && static_cast<size_t>(2 * f + 1) < pcm.size(); ++f)
        for (int side = 0; side < 2; ++side)
            largest = std::max(largest, std::abs(pcm[2 * f + side] - pcm[2 * f - 2 + side]));
    return largest;
}

// Each song's own opening, matched by its loudness over its first 1.5 s, is heard within one
// block of its segment's first frame, and no later at the end of the show than at its start.
TEST_F(WholeShow, EachSongIsHeardFromItsSegmentsFirstFrame) {
    const std::vector<int16_t> sound = readWav(framesDir() / "soundtrack.wav");
    const std::vector<SongStart> starts = songStarts(show->result.out);
    ASSERT_EQ(starts.size(), 7u) << show->result.out;
    std::vector<double> lateBy;
    for (const SongStart& start : starts) {
        SCOPED_TRACE(start.file);
        const std::vector<double> own = loudness(solo(start.file, 2.0), 0, 1500);
        const long searched = std::lround((start.at - 0.3) * rate);
        const std::vector<double> heard = loudness(sound, searched, 1500 + 600);
        size_t best = 0;
        for (size_t lag = 1; lag <= 600; ++lag)
            if (correlation(own, heard, lag) > correlation(own, heard, best))
                best = lag;
        EXPECT_GT(correlation(own, heard, best), 0.8) << "the song's opening is not heard";
        const double late = static_cast<double>(searched) / rate + best / 1000.0 - start.at;
        EXPECT_LE(std::abs(late), double(blockFrames) / rate) << "heard " << late << " s late";
        lateBy.push_back(late);
    }
    EXPECT_LE(lateBy.back(), lateBy.front() + 0.002);
}

// Around every cut the sound goes on (a stretch under -50 dBFS is at most 10 ms, unless the
// songs themselves are silent there), and no sample steps further than the songs' own do.
TEST_F(WholeShow, SongChangesNeitherStopTheSoundNorClick) {
    const std::vector<int16_t> sound = readWav(framesDir() / "soundtrack.wav");
    const std::vector<SongStart> starts = songStarts(show->result.out);
    ASSERT_EQ(starts.size(), 7u) << show->result.out;
    constexpr long ms = rate / 1000;
    for (size_t i = 1; i < starts.size(); ++i) {
        const SongStart& before = starts[i - 1];
        const SongStart& after = starts[i];
        SCOPED_TRACE(after.file);
        const std::vector<int16_t> outgoing = solo(before.file, after.at - before.at + 0.6);
        const std::vector<int16_t> incoming = solo(after.file, 0.6);
        const long cut = std::lround(after.at * rate);
        const long beforeStart = std::lround(before.at * rate);
        int longest = 0, run = 0;
        for (long f = cut - rate / 2; f < cut + rate / 2; f += ms) {
            const bool silent = rmsAt(sound, f, ms) < quiet;
            const bool songSilent = f < cut ? rmsAt(outgoing, f - beforeStart, ms) < quiet
                                            : rmsAt(incoming, f - cut, ms) < quiet;
            run = silent && !songSilent ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(longest, 10) << "ms of silence at the cut";
        const int own = std::max(largestStep(outgoing, 0, static_cast<long>(outgoing.size() / 2)),
                                 largestStep(incoming, 0, static_cast<long>(incoming.size() / 2)));
        EXPECT_LE(largestStep(sound, cut - 10 * ms, cut + 10 * ms), own);
    }
}

TEST_F(WholeShow, SoundtrackEndsInSilence) {
    const std::vector<int16_t> sound = readWav(framesDir() / "soundtrack.wav");
    ASSERT_GT(sound.size(), size_t{2 * rate});
    int peak = 0;
    for (size_t i = sound.size() - 2 * (rate / 20); i < sound.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(sound[i])));
    EXPECT_LT(peak, quiet) << "the last 50 ms are not silent";
    EXPECT_GT(rmsAt(sound, static_cast<long>(sound.size() / 2) - 2 * rate, rate), 300.0)
        << "the music fades over the last second, not before";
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

// The frames drawn at show times from --from up to, not including, --to, as --help says. Within
// the loading segment the frames are drawn at 0.013 s, then a step apart.
// A run from --from writes the frames a run from 0 writes there, though it draws only what the
// frames it writes depend on: in a segment that draws over the frame before (segments 1 and 5)
// and in one that clears every frame (segment 3).
TEST_F(WholeShow, FromWritesTheFramesARunFromZeroWrites) {
    const int total = frameCount(framesDir());
    ASSERT_GT(total, 0);
    std::vector<double> starts{0.0};
    for (const Segment& segment : demoShow)
        starts.push_back(starts.back() + segment.threshold);
    for (size_t segment : {1u, 3u, 5u}) {
        const double from = starts[segment] + 2.0;
        SCOPED_TRACE("--from " + std::to_string(from));
        CaptureRun run("part --fps " + std::to_string(fps) + " --size 160x120 --from " +
                       std::to_string(from) + " --to " + std::to_string(from + 2.0));
        ASSERT_EQ(run.result.status, 0) << run.err();
        const int frames = frameCount(run.dir.path / "part");
        ASSERT_GE(frames, 2 * fps - 1);
        auto name = [](int k) {
            const std::string n = std::to_string(k);
            return "frame_" + std::string(6 - n.size(), '0') + n + ".png";
        };
        // The first frame written is the first drawn at --from or later: a step of the whole run.
        const std::string first = testsupport::readFile(run.dir.path / "part" / name(0));
        int at = -1;
        for (int k = static_cast<int>(from * fps) - 2 * fps; k < total && at < 0; ++k)
            if (k >= 0 && testsupport::readFile(framesDir() / name(k)) == first)
                at = k;
        ASSERT_GE(at, 0) << "no frame of the whole run is the first one written";
        // The show's clock falls behind the video's by up to a step at each hand-over.
        EXPECT_GE(at, from * fps - 1);
        EXPECT_LE(at, from * fps + static_cast<double>(segment) + 1) << "found far from --from";
        for (int k = 1; k < frames; ++k)
            EXPECT_EQ(testsupport::readFile(run.dir.path / "part" / name(k)),
                      testsupport::readFile(framesDir() / name(at + k)))
                << "frame " << k;
    }
}

TEST(CaptureOptions, FromAndToWriteOnlyTheirStretchOfTheShow) {
    struct Case {
        const char* args;
        int fps;
        int frames;
    };
    const Case cases[] = {{"--fps 2 --from 0.5 --to 2.5", 2, 4}, {"--fps 1 --to 2", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CaptureRun run(std::string("part --size 32x32 ") + c.args);
        ASSERT_EQ(run.result.status, 0) << run.err();
        EXPECT_EQ(frameCount(run.dir.path / "part"), c.frames);
        EXPECT_EQ(readWav(run.dir.path / "part" / "soundtrack.wav").size(),
                  static_cast<size_t>(c.frames) * (44100 / c.fps) * 2);
    }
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
        {"out --from 5 --to 4", "--to must come after --from"},
        {"out --from 2 --to 2", "--to must come after --from"},
        {"out --from 199.5", "--from 199.5 is at or past the end of the show (199.5 s)"},
        {"out --from 300 --to 310", "--from 300 is at or past the end of the show"},
        {"out --scene data/ile.3ds --from 1200", "past the end of the viewer (1200 s)"},
        {"out --fps", "missing value after --fps"},
        {"out --loud", "unknown option --loud"},
        {"out --bitrates 12000", "--bitrates needs V,A in kbit/s"},
        {"out --bitrates 12000,1000", "--bitrates needs V,A in kbit/s"},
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
    // A folder that holds frames already: its frames would mix with the new ones.
    CaptureRun again("out --to 1", Data::show, [](const fs::path& dir) {
        fs::create_directory(dir / "out");
        testsupport::writeFile(dir / "out" / "frame_000007.png", "old");
    });
    EXPECT_EQ(again.result.status, 2);
    EXPECT_NE(again.err().find("out already holds frames"), std::string::npos) << again.err();
    EXPECT_EQ(testsupport::readFile(again.dir.path / "out" / "frame_000007.png"), "old");
    EXPECT_FALSE(fs::exists(again.dir.path / "out" / "frame_000000.png"));
}

// The one frame a run at two frames a second writes around show time `at`, at the given size
// and supersampling (0: multisampled, the default).
Image captureMoment(double at, int width, int height, int supersample = 0) {
    CaptureRun run("moment --fps 2 --from " + std::to_string(at - 0.2) + " --to " +
                   std::to_string(at + 0.2) + " --size " + std::to_string(width) + "x" +
                   std::to_string(height) +
                   (supersample > 0 ? " --supersample " + std::to_string(supersample) : ""));
    Image image;
    EXPECT_EQ(run.result.status, 0) << run.err();
    EXPECT_TRUE(readPng(run.dir.path / "moment" / "frame_000000.png", image)) << run.err();
    return image;
}

// How a's pixels differ from b's from (x, y) on, over a's whole size: the largest difference of
// a channel, the mean, and the share of channels that differ by more than 16.
struct Difference {
    int largest = 0;
    double mean = 0.0;
    double shareOver16 = 0.0;
};

Difference compareImages(const Image& a, const Image& b, int x, int y) {
    Difference d;
    long over = 0;
    for (int row = 0; row < a.height; ++row)
        for (int col = 0; col < a.width * 3; ++col) {
            const int here = a.rgb[size_t(row) * a.width * 3 + col];
            const int there = b.rgb[size_t(row + y) * b.width * 3 + x * 3 + col];
            const int difference = std::abs(here - there);
            d.largest = std::max(d.largest, difference);
            d.mean += difference;
            over += difference > 16;
        }
    d.mean /= static_cast<double>(a.rgb.size());
    d.shareOver16 = static_cast<double>(over) / static_cast<double>(a.rgb.size());
    return d;
}

// Outside the w x h rectangle at (x, y), b is black.
bool blackOutside(const Image& b, int x, int y, int w, int h) {
    for (int row = 0; row < b.height; ++row)
        for (int col = 0; col < b.width; ++col)
            if ((row < y || row >= y + h || col < x || col >= x + w) &&
                (b.rgb[(size_t(row) * b.width + col) * 3] |
                 b.rgb[(size_t(row) * b.width + col) * 3 + 1] |
                 b.rgb[(size_t(row) * b.width + col) * 3 + 2]))
                return false;
    return true;
}

TEST(CaptureOptions, AnotherShapeKeepsThePictureAndAddsBlackBars) {
    // Six seconds in: segment 1's marbles under a sliding title band.
    const double at = 6.0;
    const Image picture = captureMoment(at, 960, 720);
    ASSERT_EQ(picture.width, 960);
    ASSERT_GT(meanBrightness(picture), 2.0);
    struct Case {
        int width, height, x, y;
    };
    const Case cases[] = {{1280, 720, 160, 0}, {1200, 720, 120, 0}, {960, 1000, 0, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Image framed = captureMoment(at, c.width, c.height);
        ASSERT_EQ(framed.width, c.width);
        // The same picture, but for a few edge pixels: moved by whole pixels, the corners round
        // to their fixed-point grid differently.
        const Difference d = compareImages(picture, framed, c.x, c.y);
        EXPECT_LT(d.mean, 0.05);
        EXPECT_LT(d.shareOver16, 0.001);
        EXPECT_TRUE(blackOutside(framed, c.x, c.y, 960, 720));
    }
}

TEST(CaptureOptions, SupersamplingAveragesAFrameDrawnLarger) {
    const double at = 6.0;
    const Image smooth = captureMoment(at, 160, 120, 2);
    const Image large = captureMoment(at, 320, 240, 1);
    const Image plain = captureMoment(at, 160, 120, 1);
    ASSERT_EQ(large.width, 320);
    Image averaged{160, 120, std::vector<uint8_t>(smooth.rgb.size())};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160 * 3; ++x) {
            const size_t at2 = size_t(2 * y) * 320 * 3 + size_t(x / 3) * 6 + x % 3;
            const int sum = large.rgb[at2] + large.rgb[at2 + 3] + large.rgb[at2 + 320 * 3] +
                            large.rgb[at2 + 320 * 3 + 3];
            averaged.rgb[size_t(y) * 160 * 3 + x] = static_cast<uint8_t>((sum + 2) / 4);
        }
    EXPECT_EQ(compareImages(averaged, smooth, 0, 0).largest, 0);
    EXPECT_GT(compareImages(plain, smooth, 0, 0).largest, 64) << "--supersample 1 draws the same";
    // By default the GL multisamples instead: the picture drawn at its own size, as the live
    // show draws it, with its edges smoothed.
    const Image multisampled = captureMoment(at, 160, 120);
    const Difference fromPlain = compareImages(multisampled, plain, 0, 0);
    EXPECT_LT(fromPlain.mean, 5.0) << "the live show's picture";
    EXPECT_GT(fromPlain.largest, 64) << "with smooth edges";
    std::printf("multisampled against plain: mean %.2f; supersampled against plain: mean %.2f\n",
                fromPlain.mean, compareImages(smooth, plain, 0, 0).mean);
}

TEST(CaptureOptions, WithoutTheShowsDataItSaysSoAndWritesNothing) {
    struct Case {
        Data data;
        const char* args;
        const char* message;
        const char* advice;
    };
    const Case cases[] = {
        {Data::none, "out --to 1", "no data/ in ", "makedata data"},
        {Data::empty, "out.mp4 --to 1", "data/ holds none of the show's", "makedata data"},
        {Data::none, "out --to 1 --scene data/ile.3ds", "data/ile.3ds is not a scene directory",
         "scene.definition"},
    };
    // Without Xvfb it says what to install, before anything is written.
    CaptureRun noXvfb("out.mp4 --to 1", Data::show, {}, "PATH=/nonexistent");
    EXPECT_EQ(noXvfb.result.status, 1);
    EXPECT_NE(noXvfb.err().find("Xvfb not found; install Debian's xvfb package"), std::string::npos)
        << noXvfb.err();
    EXPECT_EQ(std::distance(fs::directory_iterator(noXvfb.dir.path), fs::directory_iterator()), 2)
        << "only data/ and the test's stderr.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CaptureRun run(c.args, c.data);
        EXPECT_EQ(run.result.status, 1);
        EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
        EXPECT_NE(run.err().find(c.advice), std::string::npos) << run.err();
        EXPECT_EQ(run.result.out, "") << "nothing of the show ran";
        EXPECT_FALSE(fs::exists(run.dir.path / "out"));
        EXPECT_FALSE(fs::exists(run.dir.path / "out.mp4"));
    }
}

TEST(CaptureOptions, HelpGoesToStandardOutput) {
    const ProgramRun run = runProgram(CAPTURE_PATH " --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: capture OUT", 0), 0u) << run.out;
}

// The content as generated, but for the files `change` gives new bytes (true): every folder is
// made afresh, every file a link to the generated one or the changed bytes.
Prepare contentWith(std::function<bool(const fs::path& file, std::string& bytes)> change) {
    return [change](const fs::path& dir) {
        const fs::path data = dir / "data";
        fs::create_directory(data);
        for (const auto& entry : fs::recursive_directory_iterator(SHOW_DATA)) {
            const fs::path relative = fs::relative(entry.path(), SHOW_DATA);
            std::string bytes;
            if (entry.is_directory())
                fs::create_directory(data / relative);
            else if (change(relative, bytes))
                testsupport::writeFile(data / relative, bytes);
            else
                fs::create_symlink(entry.path(), data / relative);
        }
    };
}

Prepare oneFileAs(const std::string& file, const std::string& replacement) {
    return contentWith([file, replacement](const fs::path& relative, std::string& bytes) {
        bytes = replacement;
        return relative == file;
    });
}

// Content that does not load stops the capture before it writes anything, one line a file saying
// why, unless --keep-going asks for the show as it is.
TEST(CaptureContent, WhatDoesNotLoadIsNamedAndNothingIsWritten) {
    const Prepare allEmpty = contentWith([](const fs::path&, std::string& bytes) {
        bytes.clear();
        return true;
    });
    const Prepare emptyScene = [](const fs::path& dir) {
        fs::create_directories(dir / "data" / "room");
        testsupport::writeFile(dir / "data" / "room" / "scene.definition", "");
    };
    struct Case {
        const char* name;
        Prepare setup;
        const char* args;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"every file empty",
         allEmpty,
         "out --fps 1 --to 10",
         {"capture: data/marb1.xm: empty", "capture: data/marb7.xm: empty",
          "capture: data/loading3.jpg: empty", "capture: data/ile.3ds/scene.definition: empty"}},
        {"every file empty, to an MP4",
         allEmpty,
         "out.mp4 --fps 1 --to 10",
         {"capture: data/marb1.xm: empty"}},
        {"a song of random bytes",
         oneFileAs("marb3.xm", std::string(5000, '\x5a')),
         "out --fps 1 --to 10",
         {"capture: data/marb3.xm: not an XM song the engine can read"}},
        {"a picture of random bytes",
         oneFileAs("loading3.jpg", std::string(5000, '\x5a')),
         "out --fps 1 --to 10",
         {"capture: data/loading3.jpg: not a JPEG picture it can decode"}},
        {"a scene definition that does not parse",
         oneFileAs("ile.3ds/scene.definition", "cameras: many\n"),
         "out --fps 1 --to 10",
         {"capture: data/ile.3ds/scene.definition: not a scene definition it can read"}},
        {"a scene whose definition is empty",
         emptyScene,
         "out --fps 1 --to 2 --scene data/room",
         {"capture: data/room/scene.definition: empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRun run(c.args, Data::none, c.setup);
        EXPECT_EQ(run.result.status, 1);
        for (const std::string& line : c.lines)
            EXPECT_NE(run.err().find(line + "\n"), std::string::npos) << run.err();
        EXPECT_NE(run.err().find("--keep-going"), std::string::npos) << run.err();
        EXPECT_EQ(run.result.out, "") << "nothing of the show ran";
        EXPECT_FALSE(fs::exists(run.dir.path / "out"));
        EXPECT_FALSE(fs::exists(run.dir.path / "out.mp4"));
    }
    // Asked to, it captures the broken show, which plays on as the live show does.
    CaptureRun anyway("out --fps 1 --to 3 --size 32x32 --keep-going", Data::none,
                      oneFileAs("loading3.jpg", ""));
    EXPECT_EQ(anyway.result.status, 0) << anyway.err();
    EXPECT_NE(anyway.err().find("capture: data/loading3.jpg: empty\n"), std::string::npos);
    EXPECT_NE(anyway.result.out.find(" tex : data/loading3.jpg\n"), std::string::npos)
        << anyway.result.out;
    EXPECT_EQ(frameCount(anyway.dir.path / "out"), 3);
}

// Outputs that cannot be written: the reason, status 1, and nothing that looks like a capture
// (no frames, no soundtrack, no MP4, no part files) where it was to be.
TEST(CaptureOutputs, AFailedWriteIsAnErrorAndLeavesNothing) {
    testsupport::FailingOutputs places;
    struct Case {
        std::string out;
        std::string args;
        std::string message;
    };
    std::vector<Case> cases = {{"/dev/full", "--to 1", "cannot create the directory /dev/full"}};
    for (const auto& place : places.folders())
        for (const char* out : {"/out", "/k.mp4"})
            cases.push_back({place.folder + out, "--fps 10 --to 10 --size 320x240", place.reason});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        CaptureRun run(c.out + " " + c.args);
        EXPECT_EQ(run.result.status, 1);
        EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
        const fs::path folder = fs::path(c.out).parent_path();
        if (folder == "/dev")
            continue;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "filler")
                left.push_back(entry.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// A capture started in the background, by its own PID, as a user's shell starts it.
struct BackgroundCapture {
    BackgroundCapture(const std::vector<std::string>& args, bool ownGroup) {
        fs::create_directory_symlink(SHOW_DATA, dir.path / "data");
        const std::string log = (logs.path / "log.txt").string();
        pid = fork();
        if (pid == 0) {
            if (ownGroup)
                setpgid(0, 0);
            unsetenv("DISPLAY");
            if (chdir(dir.path.c_str()) != 0)
                _exit(126);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            std::vector<char*> argv{const_cast<char*>(CAPTURE_PATH)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(CAPTURE_PATH, argv.data());
            _exit(127);
        }
    }
    ~BackgroundCapture() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    testsupport::TempDir dir{"capture_stop"};
    testsupport::TempDir logs{"capture_stop_log"};
    pid_t pid = -1;
};

// A process's name and parent from /proc, and whether it is still running (a zombie is not).
struct ProcessInfo {
    std::string name;
    pid_t parent = 0;
    bool running = false;
};

ProcessInfo processInfo(pid_t pid) {
    const std::string stat = testsupport::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    ProcessInfo info;
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
        return info;
    info.name = stat.substr(open + 1, close - open - 1);
    info.running = stat[close + 2] != 'Z' && stat[close + 2] != 'X';
    info.parent = static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
    return info;
}

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str()));
        if (processInfo(pid).parent == parent)
            children.push_back(pid);
    }
    return children;
}

// TERM, INT and HUP to the capture's PID alone end it by that signal, with its Xvfb and ffmpeg,
// and leave no video and no part files; so does Ctrl-C, which signals the whole process group.
// KILL leaves its part files, but its Xvfb and ffmpeg die with it all the same.
TEST(CaptureStop, ASignalToItsPidEndsTheCaptureAndAllItStarted) {
    struct Case {
        const char* name;
        int signal;
        bool group;
        bool clean;
    };
    const Case cases[] = {{"TERM", SIGTERM, false, true},
                          {"INT", SIGINT, false, true},
                          {"HUP", SIGHUP, false, true},
                          {"Ctrl-C", SIGINT, true, true},
                          {"KILL", SIGKILL, false, false}};
    using namespace std::chrono_literals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundCapture capture({"k.mp4", "--fps", "10", "--to", "60", "--size", "160x120"},
                                  c.group);
        ASSERT_GT(capture.pid, 0);
        // Running: its Xvfb and its ffmpeg are up and frames are on their way.
        std::vector<pid_t> children;
        auto names = [&] {
            std::vector<std::string> found;
            for (pid_t child : childrenOf(capture.pid))
                found.push_back(processInfo(child).name);
            std::sort(found.begin(), found.end());
            return found;
        };
        for (int i = 0; i < 300 && names() != std::vector<std::string>{"Xvfb", "ffmpeg"}; ++i)
            std::this_thread::sleep_for(100ms);
        ASSERT_EQ(names(), (std::vector<std::string>{"Xvfb", "ffmpeg"}));
        children = childrenOf(capture.pid);
        std::this_thread::sleep_for(1s);
        kill(c.group ? -capture.pid : capture.pid, c.signal);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(capture.pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(50ms);
        const pid_t ended = capture.pid;
        capture.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status))
            << "status " << status << ": " << testsupport::readFile(capture.logs.path / "log.txt");
        EXPECT_EQ(WTERMSIG(status), c.signal);
        for (pid_t child : children) {
            for (int i = 0; i < 50 && processInfo(child).running; ++i)
                std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(processInfo(child).running) << "process " << child << " of " << ended;
        }
        EXPECT_FALSE(fs::exists(capture.dir.path / "k.mp4"));
        if (c.clean) {
            EXPECT_EQ(
                std::distance(fs::directory_iterator(capture.dir.path), fs::directory_iterator()),
                1)
                << "only data/ is left";
        }
    }
}

} // namespace
