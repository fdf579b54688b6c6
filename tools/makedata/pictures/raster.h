// A small float raster for painting the show's pictures: premultiplied RGBA images, grey
// coverage masks, procedural noise and the resampling that fits a design into a texture band.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pictures {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb rgbMix(Rgb a, Rgb b, float t);
Rgb rgbScale(Rgb c, float k);
Rgb rgbHex(uint32_t hex);

// Premultiplied colour and coverage; a picture without holes has a = 1 everywhere.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int w = 0, h = 0;
    std::vector<Pixel> px;
};

// One float per pixel: text coverage, glow strength, a mask in the making.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
};

Image imageMake(int w, int h, Pixel fill = {});
Mask maskMake(int w, int h, float fill = 0);
inline Pixel& at(Image& im, int x, int y) {
    return im.px[size_t(y) * size_t(im.w) + size_t(x)];
}
inline const Pixel& at(const Image& im, int x, int y) {
    return im.px[size_t(y) * size_t(im.w) + size_t(x)];
}
inline float& at(Mask& m, int x, int y) {
    return m.v[size_t(y) * size_t(m.w) + size_t(x)];
}
inline float at(const Mask& m, int x, int y) {
    return m.v[size_t(y) * size_t(m.w) + size_t(x)];
}

// Paints every pixel from a function of its centre (x + 0.5, y + 0.5), opaque.
void imageFill(Image& im, const std::function<Rgb(float x, float y)>& colour);
// Source-over of a flat colour through a coverage mask placed at (ox, oy), times opacity.
void imageOverMask(Image& dst, const Mask& m, int ox, int oy, Rgb colour, float opacity = 1);
// Same, with the colour taken per pixel in destination coordinates.
void imageOverMaskShaded(Image& dst, const Mask& m, int ox, int oy,
                         const std::function<Rgb(float x, float y)>& colour, float opacity = 1);
// Adds light: colour times mask, coverage unchanged except where it raises it.
void imageAddMask(Image& dst, const Mask& m, int ox, int oy, Rgb colour, float strength = 1);
void imageOver(Image& dst, const Image& src, int ox, int oy, float opacity = 1);
void imageAdd(Image& dst, const Image& src, int ox, int oy, float strength = 1);
// Adds a soft radial light of the given radius; power sharpens its core.
void imageAddGlow(Image& im, float cx, float cy, float radius, Rgb colour, float power = 2);
// Separable tent-filtered resize: averages when shrinking, interpolates when growing.
Image imageResample(const Image& src, int w, int h);
// Copies src into dst with its top-left corner at (ox, oy), clipped.
void imagePaste(Image& dst, const Image& src, int ox, int oy);
void imageClamp(Image& im);

// Three box passes approximate a Gaussian of the given radius.
Mask maskBlur(const Mask& m, float radius);
// Coverage of the shape grown by the given number of pixels (exact Euclidean distance).
Mask maskGrow(const Mask& m, float radius);
// Pads a mask on every side so that glows and outlines have room.
Mask maskPad(const Mask& m, int pad);
// Signed distance in pixels to the shape's edge (negative inside), from the 0.5 level.
std::vector<float> maskDistance(const Mask& m);

// Deterministic hash noise in [0, 1]: the pictures' noise lattice.
float hashNoise(int x, int y, uint32_t seed);
// Octaves of the pictures' value noise.
float fbm(float x, float y, uint32_t seed, int octaves = 4);
float smoothstep(float e0, float e1, float x);

} // namespace pictures
