/*
 * Builds the header in memory, field by field in little-endian order, with a running offset shared
 * by two small lambdas.
 */
#include "wav_write.h"

#include <algorithm>
#include <cstring>

namespace tools {

std::vector<uint8_t> wavHeader(int32_t rate, uint64_t frames) {
    // Four bytes per frame; the cap keeps 36 + dataBytes within 32 bits. For 100 frames the two
    // sizes are 400 and 436.
    const uint32_t dataBytes =
        static_cast<uint32_t>(std::min<uint64_t>(frames * 4, 0xffffffffu - 36));
    std::vector<uint8_t> h(44);
    size_t at = 0;
    auto tag = [&](const char* t) {
        std::memcpy(h.data() + at, t, 4);
        at += 4;
    };
    auto little = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            h[at++] = uint8_t(value >> (8 * i));
    };
    tag("RIFF");
    little(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    little(16, 4);
    little(1, 2); // PCM
    little(2, 2);
    little(uint32_t(rate), 4);
    little(uint32_t(rate) * 4, 4);
    little(4, 2);
    little(16, 2);
    tag("data");
    little(dataBytes, 4);
    return h;
}

} // namespace tools
