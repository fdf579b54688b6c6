// Small scene files written by the tests themselves: text definitions and little-endian tracks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// A fresh directory under the system's temporary folder, removed with the fixture.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scene_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        char* made = mkdtemp(buffer.data());
        path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

inline void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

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
