/*
 * Supplies two nanosecond counters as ClockSource records, one read from steady_clock and one kept
 * in an atomic that moves only through manualClockAdvance.
 */
#include "platform.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

uint64_t steadyRead() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::atomic<uint64_t> manualNow{1};

uint64_t manualRead() {
    return manualNow.load(std::memory_order_relaxed);
}

} // namespace

const ClockSource steadyClock{steadyRead, 1000000000ull};
const ClockSource manualClock{manualRead, 1000000000ull};

void manualClockAdvance(uint64_t nanoseconds) {
    manualNow.fetch_add(nanoseconds, std::memory_order_relaxed);
}

// At 60 fps step 0 is 16666667 ns and step 1 is 33333333 - 16666667 = 16666666, so rounding errors
// cancel instead of adding up.
uint64_t manualClockStep(long k, double fps) {
    return static_cast<uint64_t>(std::llround(static_cast<double>(k + 1) * 1e9 / fps)) -
           static_cast<uint64_t>(std::llround(static_cast<double>(k) * 1e9 / fps));
}

} // namespace platform
