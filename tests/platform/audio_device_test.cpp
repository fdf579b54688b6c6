#include "platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// A ring whose every 16-bit value is its own index, so any copy shows where it came from.
std::vector<int16_t> numberedRing(size_t frames) {
    std::vector<int16_t> ring(frames * 2);
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<int16_t>(i);
    return ring;
}

bool waitForBytes(const AudioDevice& device, uint64_t bytes) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.bytesPlayed() < bytes) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(OfflineAudioDevice, PlaysTheRingInALoopAndCountsBytes) {
    auto ring = numberedRing(10);
    ASSERT_TRUE(offlineAudioDevice.open(44100, ring.data(), 40));
    EXPECT_FALSE(offlineAudioDevice.open(44100, ring.data(), 40)) << "already open";
    EXPECT_EQ(offlineAudioDevice.bytesPlayed(), 0u);

    std::vector<int16_t> out(2 * 7);
    offlineAudioPlay(out.data(), 7);
    EXPECT_EQ(offlineAudioDevice.bytesPlayed(), 28u);
    offlineAudioPlay(out.data(), 7); // frames 7, 8, 9, then wraps to 0..3
    EXPECT_EQ(offlineAudioDevice.bytesPlayed(), 56u);
    std::vector<int16_t> expected{14, 15, 16, 17, 18, 19, 0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(out, expected);

    offlineAudioDevice.close();
    EXPECT_EQ(offlineAudioDevice.bytesPlayed(), 0u);
}

TEST(OfflineAudioDevice, RefusesAnEmptyRing) {
    int16_t frame[2] = {};
    EXPECT_FALSE(offlineAudioDevice.open(44100, nullptr, 40));
    EXPECT_FALSE(offlineAudioDevice.open(44100, frame, 0));
}

TEST(SdlAudioDevice, DummyDriverAdvancesPastTheRing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto ring = numberedRing(2048);
    const uint32_t bytes = static_cast<uint32_t>(ring.size() * 2);
    ASSERT_TRUE(sdlAudioDevice.open(44100, ring.data(), bytes));
    uint64_t first = sdlAudioDevice.bytesPlayed();
    EXPECT_TRUE(waitForBytes(sdlAudioDevice, first + 3 * bytes)) << "position stalled";
    sdlAudioDevice.close();
}

// The disk driver writes what a speaker would hear, so the file must be the ring over and over.
TEST(SdlAudioDevice, DiskDriverHearsTheRingRepeated) {
    auto dir = std::filesystem::temp_directory_path() /
               ("platform_disk_audio_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "out.raw";
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    auto ring = numberedRing(1000); // not a multiple of the device's own buffer
    const uint32_t bytes = static_cast<uint32_t>(ring.size() * 2);
    ASSERT_TRUE(sdlAudioDevice.open(44100, ring.data(), bytes));
    EXPECT_TRUE(waitForBytes(sdlAudioDevice, 3 * bytes));
    sdlAudioDevice.close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::ifstream in(file, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* heard = reinterpret_cast<const int16_t*>(raw.data());
    const size_t values = raw.size() / 2;
    // SDL may write a buffer of silence before the device is unpaused; the ring follows it.
    size_t start = 0;
    while (start + 1 < values && heard[start] == 0 && heard[start + 1] == 0)
        start += 2;
    ASSERT_GE(values - start, 3 * ring.size());
    for (size_t i = 0; i < 3 * ring.size(); ++i)
        ASSERT_EQ(heard[start + i], ring[i % ring.size()]) << "at value " << i;
    std::filesystem::remove_all(dir);
}

// SDL would catch Ctrl+C and kill requests for an event queue the demo never reads, leaving a
// program that only Escape can end.
TEST(SdlAudioDevice, LeavesInterruptAndTerminateToTheSystem) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto ring = numberedRing(2048);
    ASSERT_TRUE(sdlAudioDevice.open(44100, ring.data(), static_cast<uint32_t>(ring.size() * 2)));
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
    sdlAudioDevice.close();
}

} // namespace
