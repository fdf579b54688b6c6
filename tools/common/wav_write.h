// One way for the tools to write sound: the header of a 16-bit stereo PCM WAV file.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// The 44 header bytes for frames stereo frames at rate; the sizes saturate below 4 GiB.
std::vector<uint8_t> wavHeader(int32_t rate, uint64_t frames);

} // namespace tools
