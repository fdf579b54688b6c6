/*
 * Takes whitespace-separated numbers and words from a buffer through one cursor. Loading or
 * setting text resets the whole state, so position and failure flag start afresh. Each read tests
 * the flag, skips leading whitespace, converts, then advances by what the conversion consumed; a
 * failed read leaves the caller's value as it was.
 */
#include "scene_text.h"

#include "platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace scene {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skipSpace(SceneText& text) {
    while (text.pos < text.data.size() && isSpace(text.data[text.pos]))
        ++text.pos;
}

bool fail(SceneText& text) {
    text.failed = true;
    return false;
}

} // namespace

bool sceneTextLoad(SceneText& text, const std::string& path) {
    text = SceneText{};
    return platform::readWholeFile(path, text.data);
}

void sceneTextSet(SceneText& text, const char* data, size_t size) {
    text = SceneText{};
    text.data.assign(data, size);
}

void sceneTextSkipHeader(SceneText& text) {
    size_t taken = 0;
    // A longer line is not skipped whole: with 300 characters before the newline, reading resumes
    // at the 255th.
    while (text.pos < text.data.size() && taken < 254) {
        char c = text.data[text.pos++];
        ++taken;
        if (c == '\n')
            break;
    }
}

bool sceneTextInt(SceneText& text, int32_t& value) {
    if (text.failed)
        return false;
    skipSpace(text);
    // The string owns a terminating zero, so strtoll stops inside it; an embedded zero ends
    // the number early, which is what scanf would see too.
    const char* start = text.data.c_str() + text.pos;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    long long parsed = std::strtoll(start, &end, 10);
    // 3000000000 fits a long long without ERANGE; the INT32 bounds catch it before the cast.
    if (end == start || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return fail(text);
    text.pos += static_cast<size_t>(end - start);
    value = static_cast<int32_t>(parsed);
    return true;
}

bool sceneTextFloat(SceneText& text, float& value) {
    if (text.failed)
        return false;
    skipSpace(text);
    const char* start = text.data.c_str() + text.pos;
    char* end = nullptr;
    float parsed = std::strtof(start, &end);
    // Trailing characters are no failure: "12abc" gives 12 and leaves "abc" for the next read.
    if (end == start)
        return fail(text);
    text.pos += static_cast<size_t>(end - start);
    value = parsed;
    return true;
}

bool sceneTextToken(SceneText& text, std::string& value) {
    if (text.failed)
        return false;
    skipSpace(text);
    size_t start = text.pos;
    while (text.pos < text.data.size() && !isSpace(text.data[text.pos]))
        ++text.pos;
    // After the whitespace skip, no progress means the data has ended.
    if (text.pos == start)
        return fail(text);
    value.assign(text.data, start, text.pos - start);
    return true;
}

size_t sceneTextRemaining(const SceneText& text) {
    return text.pos < text.data.size() ? text.data.size() - text.pos : 0;
}

bool sceneTextCanHold(const SceneText& text, int64_t count, int64_t tokensPerEntry) {
    if (count < 0)
        return false;
    // n tokens need at least 2n - 1 bytes: one character each and a separator between them.
    int64_t bytes = static_cast<int64_t>(sceneTextRemaining(text));
    // Seven bytes hold (7 + 1) / 2 = 4 tokens, so two entries of two. Dividing instead of
    // multiplying count keeps a huge count from overflowing; tokensPerEntry must not be zero.
    return count <= (bytes + 1) / 2 / tokensPerEntry;
}

} // namespace scene
