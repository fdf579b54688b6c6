// Any bytes handed to the JPEG reader decode or fail; they never overrun or over-allocate.
#include "jpeg.h"

#include <cstdint>

using namespace gfx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tjhandle handle = tjInitDecompress();
    DecodedPicture picture;
    if (jpegDecodeWith(handle, data, size, picture) &&
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 3)
        __builtin_trap();
    return 0;
}
