// JPEG files decoded with TurboJPEG into blue, green, red rows, top row first.
#include "jpeg.h"

#include <cstdio>
#include <limits>
#include <new>

namespace {

// Far beyond any texture GL takes, and a bound on what a header can make us allocate.
constexpr int maxPictureSide = 8192;
// Beyond any real picture; a bound on what a file name can make us read.
constexpr long maxFileBytes = 64L * 1024 * 1024;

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

} // namespace

bool jpegDecodeWith(tjhandle handle, const unsigned char* data, size_t size,
                    DecodedPicture& picture) {
    if (data == nullptr || size == 0 || size > std::numeric_limits<unsigned long>::max())
        return false;
    auto length = static_cast<unsigned long>(size);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle, data, length, &width, &height, &subsampling, &colorspace) != 0)
        return false;
    if (width <= 0 || height <= 0 || width > maxPictureSide || height > maxPictureSide)
        return false;
    // Grey pictures come out as three equal bytes; colour ones converted from YCbCr.
    if (colorspace != TJCS_YCbCr && colorspace != TJCS_GRAY && colorspace != TJCS_RGB)
        return false;
    try {
        picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    picture.width = width;
    picture.height = height;
    return tjDecompress2(handle, data, length, picture.pixels.data(), width, 0, height, TJPF_BGR,
                         0) == 0;
}

bool decodeJpeg(const char* fileName, DecodedPicture& picture) {
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr) {
        std::printf("IJL10.DLL inexistante\n");
        std::printf(" tex : %s\n", fileName);
        std::fflush(stdout);
        return false;
    }
    bool ok = false;
    try {
        std::vector<unsigned char> jpeg;
        ok = readWholeFile(fileName, jpeg) &&
             jpegDecodeWith(handle, jpeg.data(), jpeg.size(), picture);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    tjDestroy(handle);
    if (!ok) {
        std::printf(" tex : %s\n", fileName);
        std::fflush(stdout);
    }
    return ok;
}
