// Where the capture goes: PNG frames and a WAV soundtrack in a directory, or one MP4 made by
// ffmpeg from two pipes. Frames are never kept: each is written as soon as it is read back.
#pragma once

#include "options.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

struct CaptureSink {
    int width = 0;
    int height = 0;
    int fps = 0;
    bool toVideo = false;
    std::string dir;
    FILE* wav = nullptr;
    uint64_t wavFrames = 0;
    pid_t ffmpeg = -1;
    int videoFd = -1;
    int audioFd = -1;
    std::vector<uint8_t> videoQueue;
    std::vector<uint8_t> audioQueue;
    std::vector<uint8_t> row; // one flipped row, reused
};

bool sinkOpen(CaptureSink& sink, const CaptureOptions& options);
// pixels: width x height RGB, bottom row first (as glReadPixels gives them).
bool sinkWriteFrame(CaptureSink& sink, const uint8_t* pixels, int index);
bool sinkWriteAudio(CaptureSink& sink, const int16_t* frames, uint32_t count);
// Finishes the files (or waits for ffmpeg); false when anything failed.
bool sinkClose(CaptureSink& sink);
