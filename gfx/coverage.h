// Where a loaded picture can change the frame, so overlay quads draw only those pixels: the
// software renderer pays for every pixel a quad covers, blended or not. Internal to gfx (and its
// tests).
#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

// Where a picture can change the frame, worked out once when it is loaded. Per texel row (bottom
// row first), the first and last column whose texel adds something under additive blending
// (colour and alpha not zero) and under alpha blending (alpha not zero); first > last when none.
// And a rectangle of texels round the centre whose alpha is zero (empty when x0 > x1).
struct TexelRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
    bool operator==(const TexelRect&) const = default;
};
struct PictureCoverage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> additiveFirst, additiveLast, alphaFirst, alphaLast;
    TexelRect clearCentre;
    bool opaque = false; // every texel's alpha is 255
};
// bgra: width * height texels, blue, green, red, alpha.
PictureCoverage pictureCoverage(const unsigned char* bgra, int32_t width, int32_t height);
// The coverage of a loaded texture, nullptr when it is not in the table.
const PictureCoverage* textureCoverage(uint32_t glName);

// A rectangle of window pixels, as glScissor takes it.
struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelRect&) const = default;
};
// At most this many rectangles come back for one quad.
inline constexpr int32_t maxChangedRects = 24;
// The pixels of the viewport (x, y, width, height) that the overlay quad below can change under
// linearly filtered, repeating texturing and additive or alpha blending, as up to
// maxChangedRects disjoint rectangles; every other pixel of the quad would be left as it is.
// Round a picture's clear centre they are the four sides of the hole; otherwise horizontal bands,
// each as wide as the rows it reads need, when that spares a good part of the bounding
// rectangle. Returns their count, or -1 when the whole quad must be drawn.
int32_t overlayChangedRects(const PictureCoverage& coverage, bool additive,
                            const int32_t viewport[4], float x, float y, float width, float height,
                            float u, float v, float du, float dv, PixelRect out[maxChangedRects]);

} // namespace gfx
