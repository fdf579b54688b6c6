/*
 * Decodes little-endian key arrays and evaluates them at a given time. Parsing replaces the whole
 * track, playback state included, and allocates keys only once the count has been checked against
 * the bytes present. Evaluation changes the track: the cursor resumes from the interval the last
 * call found, so steadily advancing times need few steps. Vector and scalar tracks blend up to
 * four neighbouring keys and can also step back in time, while rotation tracks multiply relative
 * rotations into a running orientation that is not unwound.
 */
#include "scene_track.h"

#include "platform.h"

#include <cstdio>
#include <cstring>

namespace scene {

namespace {

// Assembling the value byte by byte gives the same result on any host byte order and needs no
// alignment of p.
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
int32_t checkedCount(const uint8_t* data, size_t size, size_t bytesPerKey) {
    if (size < 4)
        return -1;
    int32_t count = static_cast<int32_t>(readU32(data));
    // Dividing the space after the 4-byte count avoids an overflowing product: 36 bytes at 16 a
    // key allow (36 - 4) / 16 = 2 keys. Extra bytes at the end are accepted.
    if (count < 0 || static_cast<uint64_t>(count) > (size - 4) / bytesPerKey)
        return -1;
    return count;
}

// The interval fraction; two keys with one time give 0 instead of a division by zero.
float fraction(float t, float t0, float t1) {
    float span = t1 - t0;
    // Not clamped: with keys at 10 and 20, t = 5 gives -0.5.
    return span != 0.0f ? (t - t0) / span : 0.0f;
}

// Moves the cursor to the interval holding t (backwards first when allowed) and returns it.
template <typename Key>
int32_t seek(int32_t& cursor, const std::vector<Key>& keys, int32_t keyCount, float t,
             bool backwards) {
    // The cursor names an interval's left key, so it stays within 0 to keyCount - 2 and cursor + 1
    // is a valid index. This needs at least two keys.
    if (cursor < 0 || cursor > keyCount - 2)
        cursor = cursor < 0 ? 0 : keyCount - 2;
    if (backwards)
        while (cursor > 0 && t < keys[cursor].time)
            --cursor;
    // The strict comparison keeps a time equal to a key's in the earlier interval when coming from
    // it, where the fraction is 1.
    while (cursor < keyCount - 2 && t > keys[cursor + 1].time)
        ++cursor;
    return cursor;
}

Vector3 value(const VectorKey& key) {
    return {key.x, key.y, key.z};
}
float value(const ScalarKey& key) {
    return key.value;
}

// Uniform Catmull-Rom from p1 to p2.
float spline(float p0, float p1, float p2, float p3, float s) {
    // Each tangent is half the difference between the neighbours on either side: p0 = 0 and p2 = 6
    // give 3 at p1, whatever the key times.
    return hermite(p1, (p2 - p0) * 0.5f, p2, (p3 - p1) * 0.5f, s);
}
Vector3 spline(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    return {spline(p0.x, p1.x, p2.x, p3.x, s), spline(p0.y, p1.y, p2.y, p3.y, s),
            spline(p0.z, p1.z, p2.z, p3.z, s)};
}

// Vector and scalar tracks: through every key, held at the last one.
template <typename Track> auto evaluateSpline(Track& track, float t) {
    using Value = decltype(value(track.keys[0]));
    int32_t n = trackKeyCount(track);
    if (n <= 0)
        return Value{};
    if (n == 1)
        return value(track.keys[0]);
    if (t > track.keys[n - 1].time)
        return value(track.keys[n - 1]);
    int32_t k = seek(track.cursor, track.keys, n, t, true);
    float s = fraction(t, track.keys[k].time, track.keys[k + 1].time);
    Value p1 = value(track.keys[k]);
    // At either end the missing neighbour is replaced by the end key itself. Two keys valued 0 and
    // 4 thus get a tangent of 2 at both ends.
    Value p0 = k > 0 ? value(track.keys[k - 1]) : p1;
    Value p2 = k < n - 1 ? value(track.keys[k + 1]) : p1;
    Value p3 = k < n - 2 ? value(track.keys[k + 2]) : p2;
    return spline(p0, p1, p2, p3, s);
}

// Each key kind's bytes in a track file.
constexpr size_t keyBytes(const VectorKey&) {
    return 16;
}
constexpr size_t keyBytes(const ScalarKey&) {
    return 8;
}
constexpr size_t keyBytes(const RotationKey&) {
    return 20;
}
void readKey(const uint8_t* p, VectorKey& key) {
    key = {readF32(p), readF32(p + 4), readF32(p + 8), readF32(p + 12)};
}
void readKey(const uint8_t* p, ScalarKey& key) {
    key = {readF32(p), readF32(p + 4)};
}
// A frame number, then the rotation as an axis and an angle.
void readKey(const uint8_t* p, RotationKey& key) {
    Vector3 axis{readF32(p + 4), readF32(p + 8), readF32(p + 12)};
    // The time is an unsigned integer here, where the other two kinds store a float.
    key.time = static_cast<float>(readU32(p));
    key.rotation = quatFromAxisAngle(axis, readF32(p + 16));
}

// Brings the running orientation up to key upTo. Incrementing first skips key 0, and appliedKeys
// keeps a key from being applied twice: from 1 to 3, keys 2 and 3 are multiplied in. An upTo
// already reached does nothing.
void fold(RotationTrack& track, int32_t upTo) {
    while (track.appliedKeys < upTo) {
        ++track.appliedKeys;
        track.accumulated = quatMultiply(track.keys[track.appliedKeys].rotation, track.accumulated);
    }
}

} // namespace

template <typename Track> void parseTrack(Track& track, const uint8_t* data, size_t size) {
    track = Track{};
    // The default-constructed key serves only to pick the keyBytes overload for this track's kind.
    const size_t bytes = keyBytes(typename decltype(track.keys)::value_type{});
    int32_t count = checkedCount(data, size, bytes);
    if (count < 0)
        return;
    track.keys.resize(count);
    for (int32_t i = 0; i < count; ++i)
        readKey(data + 4 + bytes * static_cast<size_t>(i), track.keys[i]);
}

template <typename Track> void loadTrack(Track& track, const std::string& prefix) {
    std::string bytes;
    if (platform::readWholeFile(prefix + ".track", bytes))
        parseTrack(track, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The template bodies are not in the header, so a new track kind needs its own instantiations here
// to link.
template void parseTrack(VectorTrack&, const uint8_t*, size_t);
template void parseTrack(ScalarTrack&, const uint8_t*, size_t);
template void parseTrack(RotationTrack&, const uint8_t*, size_t);
template void loadTrack(VectorTrack&, const std::string&);
template void loadTrack(ScalarTrack&, const std::string&);
template void loadTrack(RotationTrack&, const std::string&);

Vector3 evaluateTrack(VectorTrack& track, float t) {
    return evaluateSpline(track, t);
}

float evaluateTrack(ScalarTrack& track, float t) {
    return evaluateSpline(track, t);
}

Quaternion evaluateTrack(RotationTrack& track, float t) {
    int32_t n = trackKeyCount(track);
    if (n <= 0)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    // No key has been folded in at this point, so a freshly parsed single-key track gives the
    // identity.
    if (n == 1)
        return track.accumulated;
    if (t > track.keys[n - 1].time) {
        fold(track, n - 1);
        return track.accumulated;
    }
    int32_t k = seek(track.cursor, track.keys, n, t, false);
    // Folding up to k makes accumulated the orientation at the interval's left key, which the
    // slerp below starts from. With keys at 0, 10 and 20, t = 15 gives k = 1, folds key 1 and
    // blends halfway towards key 2.
    fold(track, k);
    float s = fraction(t, track.keys[k].time, track.keys[k + 1].time);
    // Kept out of the track, because later calls may fall in this same interval and still need its
    // left end.
    Quaternion next = quatMultiply(track.keys[k + 1].rotation, track.accumulated);
    return quatSlerp(track.accumulated, next, s);
}

} // namespace scene
