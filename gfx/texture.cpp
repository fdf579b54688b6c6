// Texture table and JPEG loading: pictures and their masks become shared GL textures.
#include "coverage.h"
#include "gfx.h"

#include "jpeg.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace gfx {

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace {

// One loaded picture: shared by every load of the same colour file until the last free.
struct TextureEntry {
    int32_t refCount = 0;
    uint32_t glName = 0; // 0 when the load failed
    std::array<char, 256> fileName{};
};

// Rows 0 to count-1 are in use, in load order, kept contiguous.
struct TextureTable {
    std::vector<TextureEntry> rows;
    int32_t capacity = 0;
    int32_t count = 0;
};

TextureTable textureTable;
// By GL name, for every texture in the table.
std::map<uint32_t, PictureCoverage> coverages;

void printFailure(const char* fileName) {
    std::printf(" tex : %s\n", fileName);
    std::fflush(stdout);
}

uint32_t uploadTexture(const std::vector<unsigned char>& texture, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, texture.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return name;
}

// Blue, green, red, alpha bytes, bottom row first (GL's t = 0).
uint32_t buildTexture(const char* colorFile, const char* maskFile) {
    std::vector<unsigned char> texture;
    int maskWidth = 0;
    int maskHeight = 0;
    if (maskFile != nullptr) {
        DecodedPicture mask;
        if (!decodeJpeg(maskFile, mask))
            return 0;
        maskWidth = mask.width;
        maskHeight = mask.height;
        texture.resize(static_cast<size_t>(maskWidth) * static_cast<size_t>(maskHeight) * 4);
        for (int r = 0; r < maskHeight; ++r) {
            const unsigned char* source = &mask.pixels[size_t(maskHeight - 1 - r) * maskWidth * 3];
            unsigned char* target = &texture[size_t(r) * maskWidth * 4];
            for (int c = 0; c < maskWidth; ++c)
                target[c * 4 + 3] = source[c * 3];
        }
    }
    DecodedPicture color;
    if (!decodeJpeg(colorFile, color))
        return 0;
    // A mask of another size would leave rows without alpha or run past the buffer.
    if (maskFile != nullptr && (maskWidth != color.width || maskHeight != color.height)) {
        printFailure(colorFile);
        return 0;
    }
    const int width = color.width;
    const int height = color.height;
    if (maskFile == nullptr)
        texture.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int r = 0; r < height; ++r) {
        const unsigned char* source = &color.pixels[size_t(height - 1 - r) * width * 3];
        unsigned char* target = &texture[size_t(r) * width * 4];
        for (int c = 0; c < width; ++c) {
            target[c * 4 + 0] = source[c * 3 + 0];
            target[c * 4 + 1] = source[c * 3 + 1];
            target[c * 4 + 2] = source[c * 3 + 2];
            if (maskFile == nullptr)
                target[c * 4 + 3] = 255;
        }
    }
    const uint32_t name = uploadTexture(texture, width, height);
    if (name != 0)
        coverages[name] = pictureCoverage(texture.data(), width, height);
    return name;
}

uint32_t buildTextureSafely(const char* colorFile, const char* maskFile) {
    try {
        return buildTexture(colorFile, maskFile);
    } catch (const std::bad_alloc&) {
        printFailure(colorFile);
        return 0;
    }
}

TextureEntry emptyEntry() {
    TextureEntry entry;
    std::memcpy(entry.fileName.data(), "NULL", 5);
    return entry;
}

} // namespace

void createTextureTable(int32_t capacity) {
    textureTable = TextureTable{};
    coverages.clear();
    if (capacity <= 0)
        return;
    try {
        textureTable.rows.assign(static_cast<size_t>(capacity), emptyEntry());
        textureTable.capacity = capacity;
    } catch (const std::bad_alloc&) {
        // No table: every load then returns 0, as when it is full.
        textureTable = TextureTable{};
    }
}

void destroyTextureTable() {
    textureTable = TextureTable{};
    coverages.clear();
}

uint32_t loadMaskedTexture(const char* colorFile, const char* maskFile) {
    TextureTable& table = textureTable;
    const size_t nameLength = std::strlen(colorFile);
    // A name that does not fit its row could never be matched again: refuse it.
    if (nameLength >= TextureEntry{}.fileName.size()) {
        printFailure(colorFile);
        return 0;
    }
    for (int32_t i = 0; i < table.count; ++i) {
        TextureEntry& entry = table.rows[size_t(i)];
        if (std::strcmp(entry.fileName.data(), colorFile) == 0) {
            ++entry.refCount;
            return entry.glName;
        }
    }
    if (table.count >= table.capacity)
        return 0;
    TextureEntry& entry = table.rows[size_t(table.count)];
    entry.refCount = 1;
    std::memcpy(entry.fileName.data(), colorFile, nameLength + 1);
    const bool noMask = std::strcmp(maskFile, "NULL") == 0;
    entry.glName = buildTextureSafely(colorFile, noMask ? nullptr : maskFile);
    ++table.count;
    return entry.glName;
}

void freeTexture(uint32_t glName) {
    TextureTable& table = textureTable;
    auto begin = table.rows.begin();
    auto end = begin + table.count;
    auto found =
        std::find_if(begin, end, [&](const TextureEntry& e) { return e.glName == glName; });
    if (found == end)
        return;
    if (--found->refCount != 0)
        return;
    GLuint name = glName;
    glDeleteTextures(1, &name);
    coverages.erase(glName);
    // Later rows move down one place, keeping their order.
    std::move(found + 1, end, found);
    table.rows[size_t(table.count - 1)] = emptyEntry();
    --table.count;
}

const PictureCoverage* textureCoverage(uint32_t glName) {
    const auto found = coverages.find(glName);
    return found == coverages.end() ? nullptr : &found->second;
}

bool textureOpaque(uint32_t glName) {
    const PictureCoverage* coverage = textureCoverage(glName);
    return coverage != nullptr && coverage->opaque;
}

std::vector<TextureRow> textureRows() {
    std::vector<TextureRow> rows;
    for (int32_t i = 0; i < textureTable.count; ++i) {
        const TextureEntry& entry = textureTable.rows[size_t(i)];
        rows.push_back({entry.fileName.data(), entry.refCount, entry.glName});
    }
    return rows;
}

} // namespace gfx
