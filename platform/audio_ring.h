// The ring a device loops over and how far it has got, shared by the devices that copy from the
// ring themselves (the SDL2 one and the offline one).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform {

struct DeviceRing {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    uint32_t cursor = 0;
    // Updated, never only loaded, by both sides: a writer that sees the position past a block
    // also sees that the device has finished reading it, and the device's next update makes
    // every ring write the writer did before its last look visible to the reads that follow.
    std::atomic<uint64_t> played{0};
};

inline void ringStart(DeviceRing& ring, const int16_t* data, uint32_t bytes) {
    ring.data = reinterpret_cast<const uint8_t*>(data);
    ring.bytes = bytes & ~3u;
    ring.cursor = 0;
    ring.played.store(0, std::memory_order_release);
}

// Copies len bytes from the ring at its cursor, wrapping, and counts them as played.
inline void ringRead(DeviceRing& ring, uint8_t* out, uint32_t len) {
    if (ring.bytes == 0) {
        std::memset(out, 0, len);
        return;
    }
    uint32_t done = 0;
    while (done < len) {
        uint32_t n = std::min(len - done, ring.bytes - ring.cursor);
        std::memcpy(out + done, ring.data + ring.cursor, n);
        done += n;
        ring.cursor = (ring.cursor + n) % ring.bytes;
    }
    ring.played.fetch_add(len, std::memory_order_acq_rel);
}

} // namespace platform
