// JPEG decoding for the texture table (and its fuzz target): TurboJPEG behind the layout the
// table expects. Internal to gfx: other folders load pictures through loadMaskedTexture.
#pragma once

#include <turbojpeg.h>

#include <cstddef>
#include <vector>

// Blue, green, red bytes, top row first, rows packed; grey pictures give three equal bytes.
struct DecodedPicture {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

// Decodes a JPEG held in memory with a decoder handle. Refuses sides above 8192 pixels and
// colour spaces other than YCbCr, RGB and grey; never throws.
bool jpegDecodeWith(tjhandle handle, const unsigned char* data, size_t size,
                    DecodedPicture& picture);

// Decodes a JPEG file. Prints "IJL10.DLL inexistante\n" when no decoder handle can be made and
// " tex : NAME\n" on any failure.
bool decodeJpeg(const char* fileName, DecodedPicture& picture);
