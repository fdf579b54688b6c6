// Command line of the capture tool.
#pragma once

#include <string>

struct CaptureOptions {
    std::string out; // a directory, or a file name ending in ".mp4"
    int fps = 30;
    int width = 640;
    int height = 480;
    // The stretch of show time written: the frames drawn at show times in [from, to).
    double from = 0.0;
    double to = -1.0; // < 0: the end of the show
    // Each frame drawn this many times larger each way, then averaged; 0: multisampled instead.
    int supersample = 0;
    std::string sceneDir; // the scene viewer instead of the show when set
    int videoKbps = 0;    // > 0: the .mp4 at these bit rates instead of at constant quality
    int audioKbps = 0;
    bool toVideo = false;
    bool keepGoing = false; // capture even when content fails to load
};

// Samples a pixel when the frames are multisampled (no --supersample).
inline constexpr int captureMultisamples = 4;

// The factor the frames are drawn at: --supersample (1 when multisampled), less where the drawn
// window would pass 8192 pixels a side.
int captureDrawFactor(const CaptureOptions& options);

// Parses the arguments; on --help or an error prints what it must and sets status.
bool captureParseOptions(int argc, char** argv, CaptureOptions& options, int& status);
