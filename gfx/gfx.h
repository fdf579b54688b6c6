// Textures and overlays: JPEG pictures (with optional masks) as shared GL textures, and the
// flat overlay quad. Main thread only, with the GL context current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gfx {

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

// Whether every texel of a texture of the table has alpha 255; false for a name not in it.
bool textureOpaque(uint32_t glName);

// One reference to a texture of the table, released when the handle goes or takes another. A
// handle made from a load's result holds that reference even when the load failed (0): the table
// counts failed loads too. A default handle holds nothing.
class TextureHandle {
  public:
    TextureHandle() = default;
    explicit TextureHandle(uint32_t glName) : name(glName), held(true) {}
    TextureHandle(TextureHandle&& other) noexcept
        : name(std::exchange(other.name, 0)), held(std::exchange(other.held, false)) {}
    TextureHandle& operator=(TextureHandle&& other) noexcept {
        if (this != &other) {
            release();
            name = std::exchange(other.name, 0);
            held = std::exchange(other.held, false);
        }
        return *this;
    }
    ~TextureHandle() { release(); }

    uint32_t glName() const { return name; }

  private:
    void release() {
        if (held)
            freeTexture(name);
        name = 0;
        held = false;
    }

    uint32_t name = 0;
    bool held = false;
};

// One row of the table as it stands, for tests and diagnostics.
struct TextureRow {
    std::string fileName;
    int32_t refCount = 0;
    uint32_t glName = 0; // 0 when the load failed
    bool operator==(const TextureRow&) const = default;
};
// The rows in use, in load order.
std::vector<TextureRow> textureRows();

// A JPEG picture decoded: blue, green, red bytes, top row first, rows packed; grey pictures give
// three equal bytes.
struct DecodedPicture {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};
// Decodes a JPEG file the way the texture table does, without a word on failure: for programs
// that read pictures for their own use.
bool jpegDecodeFile(const std::string& fileName, DecodedPicture& picture);
// The same for a JPEG held in memory.
bool jpegDecode(const unsigned char* data, size_t size, DecodedPicture& picture);

// A textured rectangle in normalised device coordinates, (x, y) its lower-left corner, with
// texture coordinates (u, v) to (u + du, v + dv). Replaces both matrices with the identity and
// writes no depth; colour, blending, lighting and depth testing are the caller's. Under additive
// or alpha blending only the pixels the picture can change are drawn (the rest would be left as
// they are), through the scissor, which must be off.
void drawOverlayQuad(float x, float y, float width, float height, float u, float v, float du,
                     float dv, uint32_t texture);

} // namespace gfx
