#include "platform.h"

#include <atomic>
#include <chrono>

namespace {

uint64_t steadyRead() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::atomic<uint64_t> manualNow{1};

// One count at every read, as a real counter moves between two reads: a frame timer started and
// updated in the same step measures almost nothing, as it does live, not its 1/75 s default.
uint64_t manualRead() {
    return manualNow.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

const ClockSource steadyClock{steadyRead, 1000000000ull};
const ClockSource manualClock{manualRead, 1000000000ull};

void manualClockAdvance(uint64_t nanoseconds) {
    manualNow.fetch_add(nanoseconds, std::memory_order_relaxed);
}
