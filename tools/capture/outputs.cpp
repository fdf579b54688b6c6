#include "outputs.h"

#include "png_write.h"
#include "process.h"
#include "wav_write.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int audioRate = 44100;

std::string frameName(const CaptureSink& sink, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", index);
    return (fs::path(sink.out) / name).string();
}

bool writeWavHeader(CaptureSink& sink) {
    const std::vector<uint8_t> header = tools::wavHeader(audioRate, sink.wavFrames);
    return tools::outputWrite(sink.wav, header.data(), header.size());
}

bool openWav(CaptureSink& sink, const std::string& path) {
    if (tools::outputOpen(sink.wav, path) && writeWavHeader(sink))
        return true;
    std::fprintf(stderr, "capture: %s\n", tools::outputFailure(sink.wav).c_str());
    return false;
}

// The header again, now that the length is known, then the file into place.
bool closeWav(CaptureSink& sink) {
    if (!sink.wav.file)
        return false;
    errno = 0;
    const bool ok = std::fflush(sink.wav.file) == 0 &&
                    std::fseek(sink.wav.file, 0, SEEK_SET) == 0 && writeWavHeader(sink) &&
                    tools::outputCommit(sink.wav);
    if (!ok) {
        if (sink.wav.reason.empty())
            sink.wav.reason = std::strerror(errno != 0 ? errno : EIO);
        std::fprintf(stderr, "capture: %s\n", tools::outputFailure(sink.wav).c_str());
        tools::outputAbandon(sink.wav);
    }
    return ok;
}

// ffmpeg with args, dying with the capture; when videoFd is given, a pipe feeds its standard
// input and the write end is returned there.
pid_t spawnFfmpeg(const std::vector<std::string>& args, int* videoFd) {
    int video[2] = {-1, -1};
    if (videoFd && pipe2(video, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = processSpawn({.args = args, .input = video[0], .deathSignal = SIGKILL});
    if (videoFd) {
        close(video[0]);
        if (pid < 0)
            close(video[1]);
        else
            *videoFd = video[1];
    }
    return pid;
}

// ffmpeg says what went wrong on standard error itself; this says which file it was making.
bool waitFfmpeg(CaptureSink& sink, const std::string& making) {
    const int status = processWait(sink.ffmpeg);
    sink.ffmpeg = -1;
    if (status == 0)
        return true;
    std::fprintf(stderr, "capture: ffmpeg failed making %s%s\n", making.c_str(),
                 status == 127 ? " (it did not start)" : " (its message is above)");
    return false;
}

bool startEncoder(CaptureSink& sink) {
    sink.ffmpegPath = processFindOnPath("ffmpeg");
    if (sink.ffmpegPath.empty()) {
        std::fprintf(stderr, "capture: ffmpeg not found; install Debian's ffmpeg package to "
                             "write .mp4, or give a directory to get PNG frames and a WAV\n");
        return false;
    }
    const std::string size = std::to_string(sink.width) + "x" + std::to_string(sink.height);
    // Constant quality; or a steady rate with a key frame every half second and two B-frames,
    // as video sites ask. superfast: on two cores the encoder shares them with the renderer, and
    // it takes half of veryfast's time for a picture hardly less sharp at these rates.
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
                               "bgr0",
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
                               "superfast",
                               rateOption,
                               rateValue,
                               "-pix_fmt",
                               "yuv420p",
                               "-f",
                               "mp4",
                               sink.videoPart},
                              &sink.videoFd);
    if (sink.ffmpeg > 0) {
        // A frame in fewer, larger writes (the most an unprivileged pipe may take).
        fcntl(sink.videoFd, F_SETPIPE_SZ, 1 << 20);
        return true;
    }
    std::fprintf(stderr, "capture: cannot start ffmpeg: %s\n", std::strerror(errno));
    return false;
}

bool hasFrames(const fs::path& directory) {
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("frame_") && name.ends_with(".png"))
            return true;
    }
    return false;
}

bool joinPictureAndSound(CaptureSink& sink) {
    const std::string audioBitrate =
        std::to_string(sink.audioKbps > 0 ? sink.audioKbps : 192) + "k";
    sink.ffmpeg = spawnFfmpeg({sink.ffmpegPath,
                               "-loglevel",
                               "error",
                               "-nostdin",
                               "-y",
                               "-i",
                               sink.videoPart,
                               "-i",
                               sink.wavDone,
                               "-c:v",
                               "copy",
                               "-c:a",
                               "aac",
                               "-b:a",
                               audioBitrate,
                               "-movflags",
                               "+faststart",
                               "-shortest",
                               "-f",
                               "mp4",
                               sink.joinPart},
                              nullptr);
    if (sink.ffmpeg < 0 || !waitFfmpeg(sink, sink.out))
        return false;
    std::error_code error;
    fs::rename(sink.joinPart, sink.out, error);
    if (!error)
        return true;
    std::fprintf(stderr, "capture: cannot write %s: %s\n", sink.out.c_str(),
                 error.message().c_str());
    return false;
}

// Frames read back, queued and being written: the show draws on while the writer works.
constexpr int frameBuffers = 3;

// One frame down the pipe to ffmpeg, or into the next PNG; false with the reason in failure.
bool writeOne(CaptureSink& sink, const std::vector<uint8_t>& pixels) {
    if (!sink.ffmpegPath.empty()) {
        for (size_t done = 0; done < pixels.size();) {
            const ssize_t n = write(sink.videoFd, pixels.data() + done, pixels.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                sink.failure = "ffmpeg stopped taking frames for " + sink.videoPart;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }
    const size_t count = pixels.size() / 4;
    sink.rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        sink.rgb[3 * i] = pixels[4 * i + 2];
        sink.rgb[3 * i + 1] = pixels[4 * i + 1];
        sink.rgb[3 * i + 2] = pixels[4 * i];
    }
    // Speed over size: a show is thousands of frames.
    if (!tools::pngWriteRgb(frameName(sink, sink.frames), sink.width, sink.height, sink.rgb.data(),
                            true, 1, &sink.failure))
        return false;
    ++sink.frames;
    return true;
}

// The writer's thread: frames in the order queued until the sink ends. After a failure it only
// hands the buffers back, so the capture never waits for it in vain.
void writeFrames(CaptureSink& sink) {
    processLeaveStopsToMain();
    std::unique_lock hold(sink.lock);
    for (;;) {
        sink.changed.wait(hold, [&] { return !sink.queued.empty() || sink.ending; });
        if (sink.queued.empty())
            return;
        std::vector<uint8_t> frame = std::move(sink.queued.front());
        sink.queued.pop_front();
        const bool failed = sink.writeFailed;
        hold.unlock();
        const bool ok = failed || writeOne(sink, frame);
        hold.lock();
        sink.writeFailed = !ok || failed;
        sink.spare.push_back(std::move(frame));
        sink.changed.notify_all();
    }
}

// Ends the writer once it has written what is queued (or at once, the queue dropped).
void endWriter(CaptureSink& sink, bool dropQueued) {
    if (!sink.writer.joinable())
        return;
    {
        std::lock_guard hold(sink.lock);
        sink.ending = true;
        if (dropQueued)
            sink.queued.clear();
    }
    sink.changed.notify_all();
    sink.writer.join();
}

} // namespace

bool sinkTargetFree(const CaptureOptions& options) {
    if (options.toVideo || !hasFrames(options.out))
        return true;
    std::fprintf(stderr,
                 "capture: %s already holds frames (frame_*.png): remove them or give another "
                 "directory, so that old frames are not mixed with the new\n",
                 options.out.c_str());
    return false;
}

bool sinkOpen(CaptureSink& sink, const CaptureOptions& options) {
    sink.width = options.width;
    sink.height = options.height;
    sink.fps = options.fps;
    sink.videoKbps = options.videoKbps;
    sink.audioKbps = options.audioKbps;
    sink.out = options.out;
    std::signal(SIGPIPE, SIG_IGN); // a dead ffmpeg shows up as a failed write instead
    if (options.toVideo) {
        sink.videoPart = sink.out + ".part-video.mp4";
        sink.joinPart = sink.out + ".part-joined.mp4";
        sink.wavDone = sink.out + ".part-sound.wav";
        if (!startEncoder(sink) || !openWav(sink, sink.wavDone))
            return false;
        sink.writer = std::thread(writeFrames, std::ref(sink));
        return true;
    }
    std::error_code error;
    sink.madeFolder = !fs::exists(sink.out, error);
    fs::create_directories(sink.out, error);
    if (error || !fs::is_directory(sink.out, error)) {
        std::fprintf(stderr, "capture: cannot create the directory %s: %s\n", sink.out.c_str(),
                     error ? error.message().c_str() : "a file of that name is there");
        sink.madeFolder = false;
        return false;
    }
    if (!openWav(sink, (fs::path(sink.out) / "soundtrack.wav").string()))
        return false;
    sink.writer = std::thread(writeFrames, std::ref(sink));
    return true;
}

bool sinkWriteFrame(CaptureSink& sink, const uint8_t* pixels) {
    const size_t bytes = static_cast<size_t>(sink.width) * sink.height * 4;
    std::unique_lock hold(sink.lock);
    if (sink.spare.empty() && sink.buffers < frameBuffers) {
        ++sink.buffers;
        sink.spare.emplace_back(bytes);
    }
    // The stop signals come to this thread: a stop is taken while waiting for the writer.
    while (!sink.changed.wait_for(hold, std::chrono::milliseconds(50),
                                  [&] { return !sink.spare.empty() || sink.writeFailed; })) {
        hold.unlock();
        processStopIfAsked();
        hold.lock();
    }
    if (sink.writeFailed) {
        std::fprintf(stderr, "capture: %s\n", sink.failure.c_str());
        return false;
    }
    std::vector<uint8_t> frame = std::move(sink.spare.back());
    sink.spare.pop_back();
    std::memcpy(frame.data(), pixels, bytes);
    sink.queued.push_back(std::move(frame));
    sink.changed.notify_all();
    return true;
}

bool sinkWriteAudio(CaptureSink& sink, const int16_t* frames, uint32_t count) {
    sink.wavFrames += count;
    if (tools::outputWrite(sink.wav, frames, size_t{count} * 4))
        return true;
    std::fprintf(stderr, "capture: %s\n", tools::outputFailure(sink.wav).c_str());
    return false;
}

bool sinkClose(CaptureSink& sink) {
    endWriter(sink, false);
    bool ok = !sink.writeFailed;
    if (!ok)
        std::fprintf(stderr, "capture: %s\n", sink.failure.c_str());
    ok = closeWav(sink) && ok;
    if (sink.ffmpeg > 0) {
        close(sink.videoFd);
        sink.videoFd = -1;
        ok = waitFfmpeg(sink, sink.videoPart) && ok;
        ok = ok && joinPictureAndSound(sink);
        std::remove(sink.videoPart.c_str());
        std::remove(sink.wavDone.c_str());
    }
    if (!ok) {
        sinkAbandon(sink);
        return false;
    }
    // Done: what is there now is the capture's output, which nothing removes.
    sink.frames = 0;
    sink.madeFolder = false;
    sink.videoPart.clear();
    sink.joinPart.clear();
    sink.wavDone.clear();
    return true;
}

void sinkAbandon(CaptureSink& sink) {
    // The encoder first: a write to it that blocks the writer then fails at once.
    processEnd(sink.ffmpeg, SIGKILL);
    endWriter(sink, true);
    if (sink.videoFd >= 0)
        close(sink.videoFd);
    sink.videoFd = -1;
    tools::outputAbandon(sink.wav);
    for (const std::string& part : {sink.videoPart, sink.joinPart, sink.wavDone})
        if (!part.empty())
            std::remove(part.c_str());
    for (; sink.frames > 0; --sink.frames)
        std::remove(frameName(sink, sink.frames - 1).c_str());
    std::error_code error;
    if (sink.madeFolder)
        fs::remove(sink.out, error); // only when empty: nothing but the capture's own is lost
    sink.madeFolder = false;
}
