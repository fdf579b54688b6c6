// Frame timer: the duration of the last frame, measured on its clock.
#include "platform.h"
#include "shell_internal.h"

namespace shell {

FrameTimer frameTimer;

FrameTimer::FrameTimer(const platform::ClockSource& source) : clock(&source) {
    frequency = source.frequency;
    countsPerSecond = static_cast<float>(static_cast<int64_t>(frequency));
}

uint64_t FrameTimer::readCounter() const {
    uint64_t now = clock->read();
    while (now == 0)
        now = clock->read();
    return now;
}

void FrameTimer::start() {
    framesPerSecond = 75.0f;
    secondsPerFrame = 1.0f / 75.0f;
    countsLastFrame = frequency / 75;
    lastCount = readCounter();
    segmentStartTime = demoTime;
}

void FrameTimer::update() {
    uint64_t now = readCounter();
    // No counter change: keep everything, so the caller adds the previous frame again.
    if (now == lastCount)
        return;
    countsLastFrame = now - lastCount;
    lastCount = now;
    framesPerSecond = countsPerSecond / static_cast<float>(static_cast<int64_t>(countsLastFrame));
    // A frame never adds more than a second to the show (hidden window, slow load).
    if (framesPerSecond < 1.0f)
        framesPerSecond = 1.0f;
    secondsPerFrame = static_cast<float>(1.0 / static_cast<double>(framesPerSecond));
}

} // namespace shell
