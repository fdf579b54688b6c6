// xmrender: plays an XM song offline into a 16-bit stereo WAV file, through the same block,
// tick and mixing code that the audio thread runs, with the offline device instead of a sound
// card.
#include "marbloz_version.h"
#include "music.h"
#include "output_file.h"
#include "platform.h"
#include "wav_write.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: xmrender SONG.xm OUT.wav [--seconds S] [--loop] [--rate R] [--solo LIST]\n"
    "                [--mute LIST] [--trace FROM:TO]\n"
    "Renders an XM song to a 16-bit stereo WAV file, offline and faster than real time.\n"
    "The render ends where the song comes back to a row it has played (its end), as other\n"
    "players render a song once, or after S seconds if that comes first.\n"
    "  --seconds S      length to render at most, 0 < S <= 3600 (default 60)\n"
    "  --loop           play on past the song's end for the whole S seconds, as the demo does\n"
    "  --rate R         sample rate in Hz, 8000..192000 (default 44100)\n"
    "  --solo LIST      play only these pattern channels (from 0, comma-separated: 0,3)\n"
    "  --mute LIST      silence these pattern channels\n"
    "  --trace FROM:TO  print each row heard between FROM and TO seconds of the WAV, as\n"
    "                   'time order pattern row speed bpm' (times to the 20 ms block)\n"
    "  --help           show this text\n"
    "  --version        print the version\n";

bool parseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v > low - 1e-9 && v <= high))
        return false;
    value = v;
    return true;
}

struct Options {
    const char* song = nullptr;
    const char* wav = nullptr;
    double seconds = 60.0;
    int32_t rate = 44100;
    std::vector<int32_t> solo;
    std::vector<int32_t> mute;
    double traceFrom = -1;
    double traceTo = -1;
    bool loop = false;
};

// Channel numbers 0..255, comma-separated.
bool parseChannels(const char* text, std::vector<int32_t>& channels) {
    std::string list = text;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? comma : comma - start);
        double v = 0;
        if (!parseNumber(item.c_str(), 0, 255, v) || v != double(int32_t(v)))
            return false;
        channels.push_back(int32_t(v));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !channels.empty();
}

// The same file by another name (a link, ./x, an absolute path) is the same file.
bool sameFile(const char* a, const char* b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// The song's channel count: the channels that can be muted.
int32_t channelCount(music::Song* song) {
    int32_t count = 0;
    while (count < 256 && music::songSetChannelMuted(song, count, false))
        ++count;
    return count;
}

// 0 when every --solo and --mute channel is one the song has, otherwise the exit status.
int checkChannels(music::Song* song, const Options& options) {
    const int32_t count = channelCount(song);
    for (const auto* list : {&options.solo, &options.mute})
        for (int32_t c : *list)
            if (c >= count) {
                std::fprintf(
                    stderr,
                    "xmrender: %s has %d channels (0 to %d): there is no channel %d to %s\n",
                    options.song, count, count - 1, c, list == &options.solo ? "solo" : "mute");
                return 2;
            }
    return 0;
}

// 0 to go on, otherwise the exit status.
int parseOptions(int argc, char** argv, Options& options) {
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        double v = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return -1;
        } else if (arg == "--seconds" && i + 1 < argc) {
            if (!parseNumber(argv[++i], 1e-6, 3600, v) || v <= 0) {
                std::fprintf(stderr, "xmrender: bad --seconds '%s'\n", argv[i]);
                return 2;
            }
            options.seconds = v;
        } else if (arg == "--rate" && i + 1 < argc) {
            if (!parseNumber(argv[++i], 8000, 192000, v) || v != double(int32_t(v))) {
                std::fprintf(stderr, "xmrender: bad --rate '%s'\n", argv[i]);
                return 2;
            }
            options.rate = int32_t(v);
        } else if (arg == "--loop") {
            options.loop = true;
        } else if ((arg == "--solo" || arg == "--mute") && i + 1 < argc) {
            if (!parseChannels(argv[++i], arg == "--solo" ? options.solo : options.mute)) {
                std::fprintf(stderr, "xmrender: bad %s '%s'\n", arg.c_str(), argv[i]);
                return 2;
            }
        } else if (arg == "--trace" && i + 1 < argc) {
            std::string range = argv[++i];
            size_t colon = range.find(':');
            double from = 0;
            double to = 0;
            if (colon == std::string::npos ||
                !parseNumber(range.substr(0, colon).c_str(), 0, 3600, from) ||
                !parseNumber(range.substr(colon + 1).c_str(), 0, 3600, to) || to < from) {
                std::fprintf(stderr, "xmrender: bad --trace '%s' (want FROM:TO seconds)\n",
                             argv[i]);
                return 2;
            }
            options.traceFrom = from;
            options.traceTo = to;
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "xmrender: unknown or incomplete option '%s'\n%s", arg.c_str(),
                         usage);
            return 2;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    options.song = files[0];
    options.wav = files[1];
    if (sameFile(options.song, options.wav)) {
        std::fprintf(stderr, "xmrender: '%s' is the song it reads: give another file for the WAV\n",
                     options.wav);
        return 2;
    }
    return 0;
}

// Plays the ring through the offline device a block at a time and keeps what the speaker would
// have heard, minus the first ring: a block is heard one ring after it is mixed.
// frames: at most this many, and on return the frames written (fewer where the song ends).
// False when a write failed.
bool render(tools::OutputFile& wav, uint32_t& frames, music::Song* song, const Options& options) {
    static_assert(std::endian::native == std::endian::little, "WAV samples are written as is");
    auto block = uint32_t(music::musicBlockFrames());
    uint64_t skip = uint64_t(music::musicRingFrames());
    std::vector<int16_t> heard(size_t(block) * 2);
    uint64_t played = 0;
    uint64_t written = 0;
    music::SongPosition last{-1, -1, -1, -1, -1, -1};
    while (written < frames) {
        platform::offlineAudioPlay(heard.data(), block);
        music::musicMixDueBlocks();
        // The block just mixed fills the slot just played: heard one ring later, which is where
        // the WAV (that skips the first ring) has it. The rows begun in it sound from then.
        double heardAt = double(played) / options.rate;
        music::SongPosition now;
        music::songGetPosition(song, now);
        // Song frame f is heard at frame f of the WAV: the first block mixed is heard after the
        // skipped first ring.
        if (!options.loop && now.endFrame >= 0 && uint64_t(now.endFrame) < frames)
            frames = uint32_t(std::max<uint64_t>(uint64_t(now.endFrame), written));
        if (heardAt >= options.traceFrom && heardAt <= options.traceTo &&
            (now.order != last.order || now.row != last.row)) {
            std::printf("%8.3f order %3d pattern %3d row %3d speed %2d bpm %3d\n", heardAt,
                        now.order, now.pattern, now.row, now.speed, now.bpm);
            last = now;
        }
        uint64_t first = played < skip ? std::min<uint64_t>(skip - played, block) : 0;
        uint64_t n = std::min<uint64_t>(block - first, frames - written);
        if (n > 0 && !tools::outputWrite(wav, heard.data() + 2 * first, 4 * n))
            return false;
        played += block;
        written += n;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (version::versionRequested(argc, argv, "xmrender"))
        return 0;
    Options options;
    if (int status = parseOptions(argc, argv, options); status != 0)
        return status < 0 ? 0 : status;

    music::musicUseStdioFiles();
    music::musicSetBufferLength(100);
    music::Song* song = music::songLoad(options.song, nullptr);
    if (song == nullptr) {
        std::fprintf(stderr, "xmrender: cannot load '%s': missing, unreadable or not an XM song\n",
                     options.song);
        return 1;
    }
    if (int status = checkChannels(song, options); status != 0) {
        music::songFree(song);
        return status;
    }
    tools::OutputFile wav;
    if (!tools::outputOpen(wav, options.wav)) {
        std::fprintf(stderr, "xmrender: %s\n", tools::outputFailure(wav).c_str());
        music::songFree(song);
        return 1;
    }

    // Few writes, but not so large a buffer that touching its pages costs more than they save.
    static char wavBuffer[1 << 17];
    std::setvbuf(wav.file, wavBuffer, _IOFBF, sizeof wavBuffer);
    auto frames = uint32_t(options.seconds * options.rate + 0.5);
    auto started = std::chrono::steady_clock::now();
    for (int32_t c = 0; c < 256; ++c) {
        bool soloed = std::find(options.solo.begin(), options.solo.end(), c) != options.solo.end();
        bool muted = std::find(options.mute.begin(), options.mute.end(), c) != options.mute.end();
        music::songSetChannelMuted(song, c, muted || (!options.solo.empty() && !soloed));
    }
    // Played before the output opens, the song starts with the ring's first lap and each block is
    // mixed (and traced) as the device plays.
    music::songPlay(song);
    if (!music::musicOpenOfflineOutput(options.rate, platform::offlineAudioDevice)) {
        std::fprintf(stderr, "xmrender: cannot open the offline output at %d Hz\n", options.rate);
        music::songFree(song);
        return 1;
    }
    std::vector<uint8_t> header = tools::wavHeader(options.rate, frames);
    const uint32_t asked = frames;
    bool ok =
        tools::outputWrite(wav, header.data(), header.size()) && render(wav, frames, song, options);
    // The song ended first: the header says how much there is, where the output can seek.
    if (ok && frames != asked && std::fseek(wav.file, 0, SEEK_SET) == 0) {
        header = tools::wavHeader(options.rate, frames);
        ok = tools::outputWrite(wav, header.data(), header.size());
    }
    ok = ok && tools::outputCommit(wav);
    music::songFree(song);
    music::musicCloseOutput();
    double taken =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!ok) {
        std::fprintf(stderr, "xmrender: %s\n", tools::outputFailure(wav).c_str());
        return 1;
    }
    double rendered = double(frames) / options.rate;
    std::printf("xmrender: %.2f s of %s rendered in %.3f s, %.1fx faster than real time\n",
                rendered, options.song, taken, taken > 0 ? rendered / taken : 0.0);
    return 0;
}
