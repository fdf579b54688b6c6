#include "outputs.h"

#include "png_write.h"
#include "wav_write.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int audioRate = 44100;

void writeWavHeader(FILE* file, uint64_t frames) {
    const std::vector<uint8_t> header = tools::wavHeader(audioRate, frames);
    std::fwrite(header.data(), 1, header.size(), file);
}

std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Runs ffmpeg with args; when videoFd is given, a pipe feeds its standard input and the write
// end is returned there.
pid_t spawnFfmpeg(const std::vector<std::string>& args, int* videoFd) {
    int video[2] = {-1, -1};
    if (videoFd && pipe(video) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (videoFd) {
            dup2(video[0], 0);
            close(video[0]);
            close(video[1]);
        }
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (videoFd) {
        close(video[0]);
        if (pid < 0)
            close(video[1]);
        else
            *videoFd = video[1];
    }
    return pid;
}

bool waitFfmpeg(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "capture: ffmpeg failed\n");
        return false;
    }
    return true;
}

bool startEncoder(CaptureSink& sink) {
    sink.ffmpegPath = findOnPath("ffmpeg");
    if (sink.ffmpegPath.empty()) {
        std::fprintf(stderr, "capture: ffmpeg not found; install Debian's ffmpeg package to "
                             "write .mp4, or give a directory to get PNG frames and a WAV\n");
        return false;
    }
    const std::string size = std::to_string(sink.width) + "x" + std::to_string(sink.height);
    // Constant quality; or a steady rate with a key frame every half second and two B-frames,
    // as video sites ask.
    std::string rateOption = "-crf", rateValue = "18";
    if (sink.videoKbps > 0) {
        const std::string rate = std::to_string(sink.videoKbps);
        rateOption = "-x264-params";
        rateValue = "bitrate=" + rate + ":vbv-maxrate=" + rate +
                    ":vbv-bufsize=" + std::to_string(2 * sink.videoKbps) +
                    ":bframes=2:keyint=" + std::to_string(std::max(1, sink.fps / 2));
    }
    sink.ffmpeg = spawnFfmpeg({sink.ffmpegPath,
                               "-loglevel",
                               "error",
                               "-nostdin",
                               "-y",
                               "-f",
                               "rawvideo",
                               "-pix_fmt",
                               "rgb24",
                               "-s",
                               size,
                               "-framerate",
                               std::to_string(sink.fps),
                               "-i",
                               "pipe:0",
                               "-vf",
                               "vflip",
                               "-c:v",
                               "libx264",
                               "-preset",
                               "veryfast",
                               rateOption,
                               rateValue,
                               "-pix_fmt",
                               "yuv420p",
                               "-f",
                               "mp4",
                               sink.videoPart},
                              &sink.videoFd);
    return sink.ffmpeg > 0;
}

bool openWav(CaptureSink& sink) {
    sink.wav = std::fopen(sink.wavPath.c_str(), "wb");
    if (!sink.wav) {
        std::fprintf(stderr, "capture: cannot write %s\n", sink.wavPath.c_str());
        return false;
    }
    writeWavHeader(sink.wav, 0);
    return true;
}

bool closeWav(CaptureSink& sink) {
    if (!sink.wav)
        return true;
    bool ok = std::fflush(sink.wav) == 0 && std::fseek(sink.wav, 0, SEEK_SET) == 0;
    writeWavHeader(sink.wav, sink.wavFrames);
    ok = std::fclose(sink.wav) == 0 && ok;
    sink.wav = nullptr;
    return ok;
}

} // namespace

bool sinkOpen(CaptureSink& sink, const CaptureOptions& options) {
    sink.width = options.width;
    sink.height = options.height;
    sink.fps = options.fps;
    sink.videoKbps = options.videoKbps;
    sink.audioKbps = options.audioKbps;
    sink.out = options.out;
    signal(SIGPIPE, SIG_IGN); // a dead ffmpeg shows up as a failed write instead
    if (options.toVideo) {
        sink.videoPart = sink.out + ".part-video.mp4";
        sink.wavPath = sink.out + ".part-sound.wav";
        return startEncoder(sink) && openWav(sink);
    }
    std::error_code error;
    std::filesystem::create_directories(sink.out, error);
    if (error) {
        std::fprintf(stderr, "capture: cannot create %s: %s\n", sink.out.c_str(),
                     error.message().c_str());
        return false;
    }
    sink.wavPath = (std::filesystem::path(sink.out) / "soundtrack.wav").string();
    return openWav(sink);
}

bool sinkWriteFrame(CaptureSink& sink, const uint8_t* pixels, int index) {
    const size_t bytes = static_cast<size_t>(sink.width) * sink.height * 3;
    if (sink.ffmpeg > 0) {
        for (size_t done = 0; done < bytes;) {
            ssize_t n = write(sink.videoFd, pixels + done, bytes - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                std::fprintf(stderr, "capture: ffmpeg stopped taking frames\n");
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", index);
    std::string path = (std::filesystem::path(sink.out) / name).string();
    // Speed over size: a show is thousands of frames.
    if (!tools::pngWriteRgb(path, sink.width, sink.height, pixels, true, 1)) {
        std::fprintf(stderr, "capture: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool sinkWriteAudio(CaptureSink& sink, const int16_t* frames, uint32_t count) {
    sink.wavFrames += count;
    return std::fwrite(frames, 4, count, sink.wav) == count;
}

bool sinkClose(CaptureSink& sink) {
    bool ok = closeWav(sink);
    if (sink.ffmpeg <= 0)
        return ok;
    close(sink.videoFd);
    ok = waitFfmpeg(sink.ffmpeg) && ok;
    sink.ffmpeg = -1;
    if (ok) {
        const std::string audioRate =
            std::to_string(sink.audioKbps > 0 ? sink.audioKbps : 192) + "k";
        pid_t join =
            spawnFfmpeg({sink.ffmpegPath, "-loglevel", "error", "-nostdin", "-y", "-i",
                         sink.videoPart, "-i", sink.wavPath, "-c:v", "copy", "-c:a", "aac", "-b:a",
                         audioRate, "-movflags", "+faststart", "-shortest", sink.out},
                        nullptr);
        ok = join > 0 && waitFfmpeg(join);
    }
    std::remove(sink.videoPart.c_str());
    std::remove(sink.wavPath.c_str());
    return ok;
}
