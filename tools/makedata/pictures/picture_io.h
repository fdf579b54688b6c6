// Turning painted images into the show's JPEG files, and fitting designs into texture bands.
#pragma once

#include "raster.h"

#include <string>

namespace pictures {

// Texture pixels per screen pixel of a design; designs are painted at twice the screen's size.
constexpr float designScale = 2;

// A canvas with the screen aspect of a quad w × h in normalised device coordinates on the
// 640 × 480 screen, at designScale pixels per screen pixel.
Image designCanvas(float ndcW, float ndcH, Pixel fill = {});

// Resamples a design into the texture rows that show v0 … v1 (v from the bottom) and the
// columns u0 … u1, so that it appears undistorted on its quad.
void bandPlace(Image& texture, const Image& design, float v0, float v1, float u0 = 0, float u1 = 1);

enum class JpegKind {
    Colour,   // colour of a picture whose coverage goes to a separate mask
    Opaque,   // the picture as seen on black (no mask, or its own mask)
    Coverage, // grey mask from the coverage
};

// Baseline JPEG; false with the reason on stderr when the file cannot be written.
bool jpegWrite(const std::string& path, const Image& im, JpegKind kind, int quality = 92);

} // namespace pictures
