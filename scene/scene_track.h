// Animation tracks: keyed values read from little-endian ".track" files and evaluated at track
// time (seconds x the scene's timeScale).
#pragma once

#include "scene_math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    int32_t keyCount = 0;
    int32_t cursor = 0;
    std::vector<VectorKey> keys;
};

struct ScalarTrack {
    int32_t keyCount = 0;
    int32_t cursor = 0;
    std::vector<ScalarKey> keys;
};

// Forward-only: evaluate at non-decreasing times.
struct RotationTrack {
    int32_t keyCount = 0;
    int32_t cursor = 0;
    int32_t appliedKeys = 0;
    Quaternion accumulated{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<RotationKey> keys;
};

// Each reader appends ".track" to the prefix. A missing, short or inconsistent file leaves the
// track without keys.
void loadVectorTrack(VectorTrack& track, const std::string& prefix);
void loadScalarTrack(ScalarTrack& track, const std::string& prefix);
void loadRotationTrack(RotationTrack& track, const std::string& prefix);
// The same, from the bytes of a track file.
void parseVectorTrack(VectorTrack& track, const uint8_t* data, size_t size);
void parseScalarTrack(ScalarTrack& track, const uint8_t* data, size_t size);
void parseRotationTrack(RotationTrack& track, const uint8_t* data, size_t size);

// A track without keys evaluates to zero (rotation: the identity).
Vector3 evaluateVectorTrack(VectorTrack& track, float t);
float evaluateScalarTrack(ScalarTrack& track, float t);
Quaternion evaluateRotationTrack(RotationTrack& track, float t);

void destroyVectorTrack(VectorTrack& track);
void destroyScalarTrack(ScalarTrack& track);
void destroyRotationTrack(RotationTrack& track);
