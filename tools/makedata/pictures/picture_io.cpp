/*
 * Takes painted float images to JPEG files. A design is painted on a canvas proportioned like its
 * quad on screen, then stretched into the band of the texture which that quad shows, so the
 * distortion of the texture cancels out. At saving, the floats become bytes according to the
 * JpegKind. Images hold colour already multiplied by alpha, so a picture with a separate mask must
 * have its alpha divided out first.
 */
#include "picture_io.h"

#include "jpeg_write.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace pictures {

// Normalised coordinates span 2 units across the screen, hence 320 and 240 pixels per unit. A quad
// of 0.5 × 0.5 gets a canvas of 320 × 240 at scale 2.
Image designCanvas(float ndcW, float ndcH, Pixel fill) {
    int w = int(std::lround(ndcW * 320 * designScale));
    int h = int(std::lround(ndcH * 240 * designScale));
    return imageMake(std::max(1, w), std::max(1, h), fill);
}

void bandPlace(Image& texture, const Image& design, float v0, float v1, float u0, float u1) {
    // The file's first row is the top of the texture (v = 1).
    int top = int(std::lround((1 - v1) * float(texture.h)));
    // Edges are rounded rather than sizes, so bands that share a v or u value meet without gap or
    // overlap. In a texture of 256 rows, v 0.5 … 1 covers rows 0 to 127. A band that rounds to
    // nothing is skipped, as imageResample cannot produce a size of zero.
    int bottom = int(std::lround((1 - v0) * float(texture.h)));
    int left = int(std::lround(u0 * float(texture.w)));
    int right = int(std::lround(u1 * float(texture.w)));
    if (bottom <= top || right <= left)
        return;
    imagePaste(texture, imageResample(design, right - left, bottom - top), left, top);
}

namespace {

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

namespace {

// Straight colour of a masked picture. Where the mask is empty the colour would be undefined;
// it is spread there from the covered neighbours, so filtering at the mask's edge does not pull
// in black.
std::vector<Rgb> straightColour(const Image& im) {
    std::vector<Rgb> c(im.px.size());
    std::vector<uint8_t> known(im.px.size());
    for (size_t i = 0; i < im.px.size(); ++i) {
        const Pixel& p = im.px[i];
        // Below this coverage, division would magnify rounding noise, so the pixel is left to be
        // filled from its neighbours. Above it, a stored red of 0.4 at alpha 0.5 becomes 0.8.
        if (p.a > 1.0f / 64) {
            c[i] = {p.r / p.a, p.g / p.a, p.b / p.a};
            known[i] = 1;
        }
    }
    // Each pass carries colour one pixel further through the four direct neighbours, so it reaches
    // six steps from the covered area; pixels beyond that keep their initial value.
    for (int pass = 0; pass < 6; ++pass) {
        // Newly filled pixels are marked in a copy and count only from the next pass. Marking them
        // in place would let colour run right and down within a single pass, following the scan
        // order.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) {
                size_t i = size_t(y) * size_t(im.w) + size_t(x);
                if (known[i])
                    continue;
                Rgb sum;
                int n = 0;
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= im.w || ny >= im.h)
                        continue;
                    size_t j = size_t(ny) * size_t(im.w) + size_t(nx);
                    if (known[j]) {
                        sum = {sum.r + c[j].r, sum.g + c[j].g, sum.b + c[j].b};
                        ++n;
                    }
                }
                if (n > 0) {
                    c[i] = rgbScale(sum, 1.0f / float(n));
                    next[i] = 1;
                }
            }
        known.swap(next);
    }
    return c;
}

} // namespace

bool jpegWrite(const std::string& path, const Image& im, JpegKind kind, int quality) {
    bool grey = kind == JpegKind::Coverage;
    std::vector<uint8_t> pixels(im.px.size() * (grey ? 1 : 3));
    std::vector<Rgb> straight;
    // For Opaque the vector stays empty, and the loop below writes the stored colour as it is,
    // which equals the picture composited on black.
    if (kind == JpegKind::Colour)
        straight = straightColour(im);
    for (size_t i = 0; i < im.px.size(); ++i) {
        const Pixel& p = im.px[i];
        if (grey) {
            pixels[i] = toByte(p.a);
            continue;
        }
        Rgb c = straight.empty() ? Rgb{p.r, p.g, p.b} : straight[i];
        pixels[i * 3] = toByte(c.r);
        pixels[i * 3 + 1] = toByte(c.g);
        pixels[i * 3 + 2] = toByte(c.b);
    }
    return tools::jpegWrite(path, im.w, im.h, pixels.data(), grey, quality);
}

} // namespace pictures
