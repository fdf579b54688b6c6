#include "outputs.h"

#include "png_write.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int audioRate = 44100;

void putLe(FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
}

void wavHeader(FILE* file, uint64_t frames) {
    uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(frames * 4, 0xffffffffu - 36));
    std::fwrite("RIFF", 1, 4, file);
    putLe(file, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    putLe(file, 16, 4);
    putLe(file, 1, 2); // PCM
    putLe(file, 2, 2);
    putLe(file, audioRate, 4);
    putLe(file, audioRate * 4, 4);
    putLe(file, 4, 2);
    putLe(file, 16, 2);
    std::fwrite("data", 1, 4, file);
    putLe(file, dataBytes, 4);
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

bool startFfmpeg(CaptureSink& sink, const std::string& out) {
    std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        std::fprintf(stderr, "capture: ffmpeg not found; install Debian's ffmpeg package to "
                             "write .mp4, or give a directory to get PNG frames and a WAV\n");
        return false;
    }
    int video[2], audio[2];
    if (pipe(video) != 0)
        return false;
    if (pipe(audio) != 0) {
        close(video[0]);
        close(video[1]);
        return false;
    }
    std::string size = std::to_string(sink.width) + "x" + std::to_string(sink.height);
    std::string rate = std::to_string(sink.fps);
    std::vector<std::string> args = {
        ffmpeg,     "-loglevel", "error",     "-nostdin",   "-y",         "-f",      "rawvideo",
        "-pix_fmt", "rgb24",     "-s",        size,         "-framerate", rate,      "-i",
        "pipe:0",   "-f",        "s16le",     "-ar",        "44100",      "-ac",     "2",
        "-i",       "pipe:3",    "-vf",       "vflip",      "-c:v",       "libx264", "-preset",
        "veryfast", "-crf",      "18",        "-pix_fmt",   "yuv420p",    "-c:a",    "aac",
        "-b:a",     "192k",      "-movflags", "+faststart", "-shortest",  out};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(video[0], 0);
        dup2(audio[0], 3);
        for (int fd : {video[0], video[1], audio[0], audio[1]})
            if (fd != 0 && fd != 3)
                close(fd);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(ffmpeg.c_str(), argv.data());
        _exit(127);
    }
    close(video[0]);
    close(audio[0]);
    if (pid < 0) {
        close(video[1]);
        close(audio[1]);
        return false;
    }
    sink.ffmpeg = pid;
    sink.videoFd = video[1];
    sink.audioFd = audio[1];
    fcntl(sink.videoFd, F_SETFL, O_NONBLOCK);
    fcntl(sink.audioFd, F_SETFL, O_NONBLOCK);
    return true;
}

// Writes what each pipe accepts. ffmpeg reads the two inputs at its own pace, so neither pipe
// may block the other: this returns once the video queue is empty (the audio may wait).
bool pumpPipes(CaptureSink& sink, bool drainAudio) {
    while (!sink.videoQueue.empty() || (drainAudio && !sink.audioQueue.empty())) {
        pollfd fds[2] = {{sink.videoFd, POLLOUT, 0}, {sink.audioFd, POLLOUT, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        struct Pipe {
            int fd;
            short events;
            std::vector<uint8_t>& queue;
        } pipes[2] = {{sink.videoFd, fds[0].revents, sink.videoQueue},
                      {sink.audioFd, fds[1].revents, sink.audioQueue}};
        for (auto& p : pipes) {
            if (p.events & (POLLERR | POLLHUP))
                return false;
            if (!(p.events & POLLOUT) || p.queue.empty())
                continue;
            ssize_t n = write(p.fd, p.queue.data(), p.queue.size());
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (n > 0)
                p.queue.erase(p.queue.begin(), p.queue.begin() + n);
        }
    }
    return true;
}

} // namespace

bool sinkOpen(CaptureSink& sink, const CaptureOptions& options) {
    sink.width = options.width;
    sink.height = options.height;
    sink.fps = options.fps;
    sink.toVideo = options.toVideo;
    signal(SIGPIPE, SIG_IGN); // a dead ffmpeg shows up as a failed write instead
    if (sink.toVideo)
        return startFfmpeg(sink, options.out);
    std::error_code error;
    std::filesystem::create_directories(options.out, error);
    if (error) {
        std::fprintf(stderr, "capture: cannot create %s: %s\n", options.out.c_str(),
                     error.message().c_str());
        return false;
    }
    sink.dir = options.out;
    std::string wavPath = (std::filesystem::path(sink.dir) / "soundtrack.wav").string();
    sink.wav = std::fopen(wavPath.c_str(), "wb");
    if (!sink.wav) {
        std::fprintf(stderr, "capture: cannot write %s\n", wavPath.c_str());
        return false;
    }
    wavHeader(sink.wav, 0);
    return true;
}

bool sinkWriteFrame(CaptureSink& sink, const uint8_t* pixels, int index) {
    const size_t bytes = static_cast<size_t>(sink.width) * sink.height * 3;
    if (sink.toVideo) {
        sink.videoQueue.insert(sink.videoQueue.end(), pixels, pixels + bytes);
        return pumpPipes(sink, false);
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", index);
    std::string path = (std::filesystem::path(sink.dir) / name).string();
    // Speed over size: a show is thousands of frames.
    if (!pngWriteRgb(path, sink.width, sink.height, pixels, true, 1)) {
        std::fprintf(stderr, "capture: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool sinkWriteAudio(CaptureSink& sink, const int16_t* frames, uint32_t count) {
    auto* bytes = reinterpret_cast<const uint8_t*>(frames);
    if (sink.toVideo) {
        sink.audioQueue.insert(sink.audioQueue.end(), bytes, bytes + count * 4);
        return pumpPipes(sink, false);
    }
    sink.wavFrames += count;
    return std::fwrite(bytes, 4, count, sink.wav) == count;
}

bool sinkClose(CaptureSink& sink) {
    bool ok = true;
    if (sink.toVideo && sink.ffmpeg > 0) {
        ok = pumpPipes(sink, true);
        close(sink.videoFd);
        close(sink.audioFd);
        int status = 0;
        waitpid(sink.ffmpeg, &status, 0);
        sink.ffmpeg = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "capture: ffmpeg failed\n");
            ok = false;
        }
    }
    if (sink.wav) {
        std::fflush(sink.wav);
        ok = std::fseek(sink.wav, 0, SEEK_SET) == 0 && ok;
        wavHeader(sink.wav, sink.wavFrames);
        ok = std::fclose(sink.wav) == 0 && ok;
        sink.wav = nullptr;
    }
    return ok;
}
