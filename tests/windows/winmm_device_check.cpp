// winmm_device_check: the WinMM looping device on whatever wave device Wine (or Windows) offers.
// It opens once at a time, plays past the end of its ring (the buffer loops), counts bytes in
// whole frames without going back, and starts from nothing again after a close.
#include "platform.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace platform;

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

// Waits for the device to count past bytes, giving up after a generous while; false if it
// stalled or went back.
bool playsPast(uint64_t bytes) {
    uint64_t last = 0;
    for (int i = 0; i < 1000; ++i) {
        uint64_t now = winmmAudioDevice.bytesPlayed();
        if (now < last)
            return false;
        if (now > bytes)
            return true;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

int main() {
    std::vector<int16_t> ring(4410 * 2); // 100 ms at 44100 Hz
    const auto ringBytes = static_cast<uint32_t>(ring.size() * 2);
    check(&systemAudioDevice == &winmmAudioDevice, "the system's device is WinMM's");
    check(!winmmAudioDevice.open(44100, nullptr, ringBytes), "no ring, no device");
    if (!winmmAudioDevice.open(44100, ring.data(), ringBytes)) {
        check(false, "opens (is there a wave device?)");
        return 1;
    }
    check(!winmmAudioDevice.open(44100, ring.data(), ringBytes), "a second open is refused");
    check(playsPast(3ull * ringBytes), "plays on past three laps of the ring");
    check(winmmAudioDevice.bytesPlayed() % 4 == 0, "counts whole frames");
    winmmAudioDevice.close();
    check(winmmAudioDevice.bytesPlayed() == 0, "a closed device has played nothing");
    check(winmmAudioDevice.open(22050, ring.data(), ringBytes), "opens again after a close");
    check(playsPast(ringBytes), "plays again after reopening");
    winmmAudioDevice.close();
    return failures == 0 ? 0 : 1;
}
