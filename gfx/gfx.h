// Textures and overlays: JPEG pictures (with optional masks) as shared GL textures, and the
// flat overlay quad. Main thread only, with the GL context current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The GL state the show sets once, before anything is drawn: depth testing (GL_LESS), smooth
// shading, light 0 and lighting, the front material, 2D texturing, culling with clockwise front
// faces, blending. The drawing code changes lighting, texturing, blending and colour from there;
// tests start from the same state.
void applyFixedGlState();

// The texture table: one row per loaded picture, shared by every load of the same colour file
// until the last free; rows in use are kept contiguous, in load order.
void createTextureTable(int32_t capacity);
// Releases the rows only: textures still listed go with the GL context.
void destroyTextureTable();
// Returns the GL texture name, 0 on failure; maskFile "NULL" means no mask. The table is keyed
// by the colour file alone; a failed load is recorded too and returns 0 again later.
uint32_t loadMaskedTexture(const char* colorFile, const char* maskFile);
// Releases one reference; the last one deletes the texture and its row.
void freeTexture(uint32_t glName);

// One row of the table as it stands, for tests and diagnostics.
struct TextureRow {
    std::string fileName;
    int32_t refCount = 0;
    uint32_t glName = 0; // 0 when the load failed
    bool operator==(const TextureRow&) const = default;
};
// The rows in use, in load order.
std::vector<TextureRow> textureRows();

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
// The pixels of the viewport (x, y, width, height) that the overlay quad below can change under
// linearly filtered, repeating texturing and additive or alpha blending, as up to four disjoint
// rectangles; every other pixel of the quad would be left as it is. Returns their count, or -1
// when the whole quad must be drawn.
int32_t overlayChangedRects(const PictureCoverage& coverage, bool additive,
                            const int32_t viewport[4], float x, float y, float width, float height,
                            float u, float v, float du, float dv, PixelRect out[4]);

// A textured rectangle in normalised device coordinates, (x, y) its lower-left corner, with
// texture coordinates (u, v) to (u + du, v + dv). Replaces both matrices with the identity and
// writes no depth; colour, blending, lighting and depth testing are the caller's. Under additive
// or alpha blending only the pixels the picture can change are drawn (the rest would be left as
// they are), through the scissor, which must be off.
void drawOverlayQuad(float x, float y, float width, float height, float u, float v, float du,
                     float dv, uint32_t texture);
