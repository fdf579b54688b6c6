// JPEG files decoded with TurboJPEG into blue, green, red rows, top row first.
#include "jpeg.h"

#include "platform.h"

#include <cstdio>
#include <limits>
#include <new>
#include <string>

namespace gfx {

namespace {

// Far beyond any texture GL takes, and a bound on what a header can make us allocate.
constexpr int maxPictureSide = 8192;
// Beyond any real picture; a bound on what a file name can make us read.
constexpr size_t maxFileBytes = 64 * 1024 * 1024;

enum class Decoded { picture, noDecoder, failure };

Decoded decodeFile(const char* fileName, DecodedPicture& picture) {
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr)
        return Decoded::noDecoder;
    bool ok = false;
    try {
        std::string jpeg;
        ok = platform::readWholeFile(fileName, jpeg, maxFileBytes) &&
             jpegDecodeWith(handle, reinterpret_cast<const unsigned char*>(jpeg.data()),
                            jpeg.size(), picture);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    tjDestroy(handle);
    return ok ? Decoded::picture : Decoded::failure;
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
    const Decoded decoded = decodeFile(fileName, picture);
    if (decoded == Decoded::noDecoder)
        std::printf("IJL10.DLL inexistante\n");
    if (decoded != Decoded::picture) {
        std::printf(" tex : %s\n", fileName);
        std::fflush(stdout);
    }
    return decoded == Decoded::picture;
}

bool jpegDecodeFile(const std::string& fileName, DecodedPicture& picture) {
    return decodeFile(fileName.c_str(), picture) == Decoded::picture;
}

bool jpegDecode(const unsigned char* data, size_t size, DecodedPicture& picture) {
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr)
        return false;
    const bool ok = jpegDecodeWith(handle, data, size, picture);
    tjDestroy(handle);
    return ok;
}

} // namespace gfx
