// Small scene files written by the tests themselves: text definitions and little-endian tracks.
#pragma once

#include "support.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using testsupport::TempDir;
using testsupport::writeFile;

inline void putU32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void putF32(std::vector<uint8_t>& bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(bytes, bits);
}

// Keys as rows of floats: (time, x, y, z) for vector tracks, (time, value) for scalar tracks.
inline std::vector<uint8_t> trackBytes(const std::vector<std::vector<float>>& keys) {
    std::vector<uint8_t> bytes;
    putU32(bytes, static_cast<uint32_t>(keys.size()));
    for (const auto& key : keys)
        for (float value : key)
            putF32(bytes, value);
    return bytes;
}

struct RotationFileKey {
    uint32_t frame;
    float axisX, axisY, axisZ, angle;
};

inline std::vector<uint8_t> rotationTrackBytes(const std::vector<RotationFileKey>& keys) {
    std::vector<uint8_t> bytes;
    putU32(bytes, static_cast<uint32_t>(keys.size()));
    for (const auto& key : keys) {
        putU32(bytes, key.frame);
        putF32(bytes, key.axisX);
        putF32(bytes, key.axisY);
        putF32(bytes, key.axisZ);
        putF32(bytes, key.angle);
    }
    return bytes;
}
