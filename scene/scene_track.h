// Animation tracks: keyed values read from little-endian ".track" files and evaluated at track
// time (seconds x the scene's timeScale).
#pragma once

#include "scene_math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scene {

struct VectorKey {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct ScalarKey {
    float time = 0.0f;
    float value = 0.0f;
};

// Key i >= 1 rotates relative to the orientation at key i - 1; key 0's rotation is never used.
struct RotationKey {
    float time = 0.0f;
    Quaternion rotation;
};

struct VectorTrack {
    int32_t cursor = 0;
    std::vector<VectorKey> keys;
};

struct ScalarTrack {
    int32_t cursor = 0;
    std::vector<ScalarKey> keys;
};

// Forward-only: evaluate at non-decreasing times.
struct RotationTrack {
    int32_t cursor = 0;
    int32_t appliedKeys = 0;
    Quaternion accumulated{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<RotationKey> keys;
};

// Sizes come from the key arrays: a track holds nothing else that counts them.
template <typename Track> int32_t trackKeyCount(const Track& track) {
    return static_cast<int32_t>(track.keys.size());
}

// One reader for the three kinds (VectorTrack, ScalarTrack, RotationTrack): it appends ".track"
// to the prefix. A missing, short or inconsistent file leaves the track without keys.
template <typename Track> void loadTrack(Track& track, const std::string& prefix);
// The same, from the bytes of a track file.
template <typename Track> void parseTrack(Track& track, const uint8_t* data, size_t size);

// A track without keys evaluates to zero (rotation: the identity).
Vector3 evaluateTrack(VectorTrack& track, float t);
float evaluateTrack(ScalarTrack& track, float t);
Quaternion evaluateTrack(RotationTrack& track, float t);

} // namespace scene
