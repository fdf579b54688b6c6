// Texture table and JPEG loading: pictures and their masks become shared GL textures.
#include "gfx.h"

#include <GL/gl.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

TextureTable textureTable;

namespace {

// Far beyond any texture GL takes, and a bound on what a header can make us allocate.
constexpr int maxPictureSide = 8192;
// Beyond any real picture; a bound on what a file name can make us read.
constexpr long maxFileBytes = 64L * 1024 * 1024;

// Blue, green, red bytes, top row first, rows packed.
struct DecodedPicture {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

void printFailure(const char* fileName) {
    std::printf(" tex : %s\n", fileName);
    std::fflush(stdout);
}

bool readWholeFile(const char* fileName, std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size > 0 && size <= maxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

bool decodeWithHandle(tjhandle handle, const std::vector<unsigned char>& jpeg,
                      DecodedPicture& picture) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    auto size = static_cast<unsigned long>(jpeg.size());
    if (tjDecompressHeader3(handle, jpeg.data(), size, &width, &height, &subsampling,
                            &colorspace) != 0)
        return false;
    if (width <= 0 || height <= 0 || width > maxPictureSide || height > maxPictureSide)
        return false;
    // Grey pictures come out as three equal bytes; colour ones converted from YCbCr.
    if (colorspace != TJCS_YCbCr && colorspace != TJCS_GRAY && colorspace != TJCS_RGB)
        return false;
    picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    picture.width = width;
    picture.height = height;
    return tjDecompress2(handle, jpeg.data(), size, picture.pixels.data(), width, 0, height,
                         TJPF_BGR, 0) == 0;
}

bool decodeJpeg(const char* fileName, DecodedPicture& picture) {
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr) {
        std::printf("IJL10.DLL inexistante\n");
        printFailure(fileName);
        return false;
    }
    bool ok = false;
    try {
        std::vector<unsigned char> jpeg;
        ok = readWholeFile(fileName, jpeg) && decodeWithHandle(handle, jpeg, picture);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    tjDestroy(handle);
    if (!ok)
        printFailure(fileName);
    return ok;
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
    return uploadTexture(texture, width, height);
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
    // Later rows move down one place, keeping their order.
    std::move(found + 1, end, found);
    table.rows[size_t(table.count - 1)] = emptyEntry();
    --table.count;
}
