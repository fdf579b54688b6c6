// One way for the tools to write a picture: 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// zlib's own default level, between speed and size.
inline constexpr int pngDefaultCompression = -1;

// rgb holds height rows of width pixels, 3 bytes each; bottomUp when the first row is the
// picture's bottom (as GL reads it back). Level 1 favours speed, 9 size. Written as an
// OutputFile: complete or not at all. False on failure, with "cannot write PATH: reason" in
// failure when given.
bool pngWriteRgb(const std::string& path, int width, int height, const uint8_t* rgb, bool bottomUp,
                 int compressionLevel, std::string* failure = nullptr);

} // namespace tools
