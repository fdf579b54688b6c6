// Where the capture goes: PNG frames and a WAV soundtrack in a directory, or one MP4. For an MP4
// the frames go straight down a pipe into ffmpeg and the sound into a WAV beside the output; the
// two are joined when the show ends. Frames are written by a thread of their own, so that the
// show draws the next frame while one is encoded or compressed; a few frames wait at most.
// Nothing looks complete before the end: the soundtrack and the MP4 are written under names of
// their own and renamed into place last, and an abandoned capture removes everything it wrote.
#pragma once

#include "options.h"
#include "output_file.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct CaptureSink {
    int width = 0;
    int height = 0;
    int fps = 0;
    int videoKbps = 0; // 0: constant quality
    int audioKbps = 0;
    std::string out;       // the directory, or the .mp4 file
    std::string videoPart; // MP4 only: the encoded pictures, until joined with the sound
    std::string joinPart;  // MP4 only: the joined file, until renamed to out
    tools::OutputFile wav;
    std::string wavDone; // MP4 only: the finished sound, until joined
    uint64_t wavFrames = 0;
    int frames = 0;          // frames written to the directory
    bool madeFolder = false; // the directory is the capture's own
    std::string ffmpegPath;  // empty for a directory; set before the writer starts
    pid_t ffmpeg = -1;       // the encoder, then the join
    int videoFd = -1;        // closed only once the writer has ended
    std::vector<uint8_t> rgb; // a frame for a PNG (the writer's)
    // Frames go to the writer through `queued` and come back through `spare`.
    std::deque<std::vector<uint8_t>> queued;
    std::vector<std::vector<uint8_t>> spare;
    int buffers = 0;        // frame buffers made so far
    bool ending = false;    // no more frames: the writer ends once the queue is empty
    bool writeFailed = false;
    std::string failure;    // what the writer could not do, said by the capture's thread
    std::mutex lock;
    std::condition_variable changed;
    std::thread writer;
};

// A directory that already holds frames is refused (its frames would mix with the new ones):
// says so and returns false.
bool sinkTargetFree(const CaptureOptions& options);
bool sinkOpen(CaptureSink& sink, const CaptureOptions& options);
// Queues a copy of the frame for writing, waiting while every buffer is queued; false when an
// earlier frame failed to be written (the reason said). pixels: width x height, 4 bytes each
// (blue, green, red, unused), bottom row first (as glReadPixels gives them).
bool sinkWriteFrame(CaptureSink& sink, const uint8_t* pixels);
bool sinkWriteAudio(CaptureSink& sink, const int16_t* frames, uint32_t count);
// Finishes the files (waits for the queued frames; for an MP4 for the encoder too, then joins
// picture and sound); false, with the reason said and everything removed, when anything failed.
bool sinkClose(CaptureSink& sink);
// Ends the encoder and removes all the capture wrote. Safe to call at any point, and again.
void sinkAbandon(CaptureSink& sink);
