// Textures and overlays: JPEG pictures (with optional masks) as shared GL textures, and the
// flat overlay quad. Main thread only, with the GL context current.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One loaded picture: shared by every load of the same colour file until the last free.
struct TextureEntry {
    int32_t refCount = 0;
    uint32_t glName = 0; // 0 when the load failed
    std::array<char, 256> fileName{};
};

// Rows 0 to count-1 are in use, in load order, kept contiguous.
struct TextureTable {
    std::vector<TextureEntry> rows;
    int32_t capacity = 0;
    int32_t count = 0;
};

extern TextureTable textureTable;

void createTextureTable(int32_t capacity);
// Releases the rows only: textures still listed go with the GL context.
void destroyTextureTable();
// Returns the GL texture name, 0 on failure; maskFile "NULL" means no mask. The table is keyed
// by the colour file alone; a failed load is recorded too and returns 0 again later.
uint32_t loadMaskedTexture(const char* colorFile, const char* maskFile);
// Releases one reference; the last one deletes the texture and its row.
void freeTexture(uint32_t glName);

// A textured rectangle in normalised device coordinates, (x, y) its lower-left corner, with
// texture coordinates (u, v) to (u + du, v + dv). Replaces both matrices with the identity and
// writes no depth; colour, blending, lighting and depth testing are the caller's.
void drawOverlayQuad(float x, float y, float width, float height, float u, float v, float du,
                     float dv, uint32_t texture);
