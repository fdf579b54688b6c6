// One way for the tools to write a JPEG: baseline, accurate DCT, full-resolution colour.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// pixels holds height rows of width pixels, top row first: 1 byte each (grey) or 3 (RGB).
// False, with the reason on standard error, when it cannot encode or write.
bool jpegWrite(const std::string& path, int width, int height, const uint8_t* pixels, bool grey,
               int quality);

} // namespace tools
