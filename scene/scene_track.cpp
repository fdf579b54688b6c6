#include "scene_track.h"

#include "platform.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float readF32(const uint8_t* p) {
    uint32_t bits = readU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The key count, or -1 when the file is too short to hold that many keys.
int32_t checkedCount(const uint8_t* data, size_t size, size_t keyBytes) {
    if (size < 4)
        return -1;
    int32_t count = static_cast<int32_t>(readU32(data));
    if (count < 0 || static_cast<uint64_t>(count) > (size - 4) / keyBytes)
        return -1;
    return count;
}

// The interval fraction; two keys with one time give 0 instead of a division by zero.
float fraction(float t, float t0, float t1) {
    float span = t1 - t0;
    return span != 0.0f ? (t - t0) / span : 0.0f;
}

// Moves the cursor to the interval holding t (backwards first when allowed) and returns it.
template <typename Key>
int32_t seek(int32_t& cursor, const std::vector<Key>& keys, int32_t keyCount, float t,
             bool backwards) {
    if (cursor < 0 || cursor > keyCount - 2)
        cursor = cursor < 0 ? 0 : keyCount - 2;
    if (backwards)
        while (cursor > 0 && t < keys[cursor].time)
            --cursor;
    while (cursor < keyCount - 2 && t > keys[cursor + 1].time)
        ++cursor;
    return cursor;
}

// Uniform Catmull-Rom through keys k-1 .. k+2 of one component.
template <typename Key, typename Get>
float catmullRom(const std::vector<Key>& keys, int32_t keyCount, int32_t k, float s, Get get) {
    float p1 = get(keys[k]);
    float p0 = k > 0 ? get(keys[k - 1]) : p1;
    float p2 = k < keyCount - 1 ? get(keys[k + 1]) : p1;
    float p3 = k < keyCount - 2 ? get(keys[k + 2]) : p2;
    return hermite(p1, (p2 - p0) * 0.5f, p2, (p3 - p1) * 0.5f, s);
}

void fold(RotationTrack& track, int32_t upTo) {
    while (track.appliedKeys < upTo) {
        ++track.appliedKeys;
        track.accumulated = quatMultiply(track.keys[track.appliedKeys].rotation, track.accumulated);
    }
}

} // namespace

void parseVectorTrack(VectorTrack& track, const uint8_t* data, size_t size) {
    destroyVectorTrack(track);
    int32_t count = checkedCount(data, size, 16);
    if (count < 0)
        return;
    track.keys.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + 4 + 16 * static_cast<size_t>(i);
        track.keys[i] = {readF32(p), readF32(p + 4), readF32(p + 8), readF32(p + 12)};
    }
    track.keyCount = count;
}

void parseScalarTrack(ScalarTrack& track, const uint8_t* data, size_t size) {
    destroyScalarTrack(track);
    int32_t count = checkedCount(data, size, 8);
    if (count < 0)
        return;
    track.keys.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + 4 + 8 * static_cast<size_t>(i);
        track.keys[i] = {readF32(p), readF32(p + 4)};
    }
    track.keyCount = count;
}

void parseRotationTrack(RotationTrack& track, const uint8_t* data, size_t size) {
    destroyRotationTrack(track);
    int32_t count = checkedCount(data, size, 20);
    if (count < 0)
        return;
    track.keys.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + 4 + 20 * static_cast<size_t>(i);
        Vector3 axis{readF32(p + 4), readF32(p + 8), readF32(p + 12)};
        track.keys[i].time = static_cast<float>(readU32(p));
        track.keys[i].rotation = quatFromAxisAngle(axis, readF32(p + 16));
    }
    track.keyCount = count;
}

void loadVectorTrack(VectorTrack& track, const std::string& prefix) {
    std::string bytes;
    if (readWholeFile(prefix + ".track", bytes))
        parseVectorTrack(track, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void loadScalarTrack(ScalarTrack& track, const std::string& prefix) {
    std::string bytes;
    if (readWholeFile(prefix + ".track", bytes))
        parseScalarTrack(track, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void loadRotationTrack(RotationTrack& track, const std::string& prefix) {
    std::string bytes;
    if (readWholeFile(prefix + ".track", bytes))
        parseRotationTrack(track, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    track.accumulated = {0.0f, 0.0f, 0.0f, 1.0f};
}

Vector3 evaluateVectorTrack(VectorTrack& track, float t) {
    int32_t n = track.keyCount;
    if (n <= 0 || static_cast<size_t>(n) > track.keys.size())
        return {};
    const VectorKey& last = track.keys[n - 1];
    if (n == 1)
        return {track.keys[0].x, track.keys[0].y, track.keys[0].z};
    if (t > last.time)
        return {last.x, last.y, last.z};
    int32_t k = seek(track.cursor, track.keys, n, t, true);
    float s = fraction(t, track.keys[k].time, track.keys[k + 1].time);
    return {catmullRom(track.keys, n, k, s, [](const VectorKey& key) { return key.x; }),
            catmullRom(track.keys, n, k, s, [](const VectorKey& key) { return key.y; }),
            catmullRom(track.keys, n, k, s, [](const VectorKey& key) { return key.z; })};
}

float evaluateScalarTrack(ScalarTrack& track, float t) {
    int32_t n = track.keyCount;
    if (n <= 0 || static_cast<size_t>(n) > track.keys.size())
        return 0.0f;
    if (n == 1)
        return track.keys[0].value;
    if (t > track.keys[n - 1].time)
        return track.keys[n - 1].value;
    int32_t k = seek(track.cursor, track.keys, n, t, true);
    float s = fraction(t, track.keys[k].time, track.keys[k + 1].time);
    return catmullRom(track.keys, n, k, s, [](const ScalarKey& key) { return key.value; });
}

Quaternion evaluateRotationTrack(RotationTrack& track, float t) {
    int32_t n = track.keyCount;
    if (n <= 0 || static_cast<size_t>(n) > track.keys.size())
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (n == 1)
        return track.accumulated;
    if (t > track.keys[n - 1].time) {
        fold(track, n - 1);
        return track.accumulated;
    }
    int32_t k = seek(track.cursor, track.keys, n, t, false);
    fold(track, k);
    float s = fraction(t, track.keys[k].time, track.keys[k + 1].time);
    Quaternion next = quatMultiply(track.keys[k + 1].rotation, track.accumulated);
    return quatSlerp(track.accumulated, next, s);
}

void destroyVectorTrack(VectorTrack& track) {
    track = VectorTrack{};
}
void destroyScalarTrack(ScalarTrack& track) {
    track = ScalarTrack{};
}
void destroyRotationTrack(RotationTrack& track) {
    track = RotationTrack{};
}
