// JPEG decoding for the texture table (and its fuzz target): TurboJPEG behind the layout the
// table expects (DecodedPicture, gfx.h). Internal to gfx: other folders load pictures through
// loadMaskedTexture or read them with jpegDecodeFile.
#pragma once

#include "gfx.h"

#include <turbojpeg.h>

#include <cstddef>

namespace gfx {

// Decodes a JPEG held in memory with a decoder handle. Refuses sides above 8192 pixels and
// colour spaces other than YCbCr, RGB and grey; never throws.
bool jpegDecodeWith(tjhandle handle, const unsigned char* data, size_t size,
                    DecodedPicture& picture);

// Decodes a JPEG file. Prints "IJL10.DLL inexistante\n" when no decoder handle can be made and
// " tex : NAME\n" on any failure.
bool decodeJpeg(const char* fileName, DecodedPicture& picture);

} // namespace gfx
