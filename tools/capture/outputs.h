// Where the capture goes: PNG frames and a WAV soundtrack in a directory, or one MP4. For an MP4
// the frames go straight down a pipe into ffmpeg and the sound into a WAV beside the output; the
// two are joined when the show ends. Frames are never kept: each is written as it is read back.
#pragma once

#include "options.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

struct CaptureSink {
    int width = 0;
    int height = 0;
    int fps = 0;
    int videoKbps = 0; // 0: constant quality
    int audioKbps = 0;
    std::string out;       // the directory, or the .mp4 file
    std::string videoPart; // MP4 only: the encoded pictures, until joined with the sound
    std::string wavPath;
    FILE* wav = nullptr;
    uint64_t wavFrames = 0;
    std::string ffmpegPath; // empty for a directory
    pid_t ffmpeg = -1;
    int videoFd = -1;
};

bool sinkOpen(CaptureSink& sink, const CaptureOptions& options);
// pixels: width x height RGB, bottom row first (as glReadPixels gives them).
bool sinkWriteFrame(CaptureSink& sink, const uint8_t* pixels, int index);
bool sinkWriteAudio(CaptureSink& sink, const int16_t* frames, uint32_t count);
// Finishes the files (for an MP4: waits for the encoder and joins picture and sound); false
// when anything failed.
bool sinkClose(CaptureSink& sink);
