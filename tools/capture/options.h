// Command line of the capture tool.
#pragma once

#include <string>

struct CaptureOptions {
    std::string out; // a directory, or a file name ending in ".mp4"
    int fps = 30;
    int width = 640;
    int height = 480;
    double from = 0.0;    // show time of the first frame written
    double to = -1.0;     // show time after which the capture stops; < 0: end of the show
    int supersample = 2;  // each frame drawn this many times larger each way, then averaged
    std::string sceneDir; // the scene viewer instead of the show when set
    int videoKbps = 0;    // > 0: the .mp4 at these bit rates instead of at constant quality
    int audioKbps = 0;
    bool toVideo = false;
};

// The factor the frames are drawn at: --supersample, less where the drawn window would pass
// 8192 pixels a side.
int captureDrawFactor(const CaptureOptions& options);

// Parses the arguments; on --help or an error prints what it must and sets status.
bool captureParseOptions(int argc, char** argv, CaptureOptions& options, int& status);
