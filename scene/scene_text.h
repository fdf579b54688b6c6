// Formatted-input reading of the scene engine's text files, over a whole file held in memory.
// Each read behaves like the matching scanf conversion; a failed read sets `failed` and makes
// every later read fail too, so a malformed file can be refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace scene {

struct SceneText {
    std::string data;
    size_t pos = 0;
    bool failed = false;
};

// Reads a whole file; false when it cannot be opened.
bool sceneTextLoad(SceneText& text, const std::string& path);
void sceneTextSet(SceneText& text, const char* data, size_t size);
// Skips one line the way fgets with a 255-byte buffer does: at most 254 characters.
void sceneTextSkipHeader(SceneText& text);
bool sceneTextInt(SceneText& text, int32_t& value);
bool sceneTextFloat(SceneText& text, float& value);
bool sceneTextToken(SceneText& text, std::string& value);
// Bytes not yet read: a bound on how many more entries the file can hold.
size_t sceneTextRemaining(const SceneText& text);
// True when `count` entries of `tokensPerEntry` tokens each can fit in what is left.
bool sceneTextCanHold(const SceneText& text, int64_t count, int64_t tokensPerEntry);

} // namespace scene
