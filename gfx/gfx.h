// Textures and overlays: JPEG pictures (with optional masks) as shared GL textures, and the
// flat overlay quad. Main thread only, with the GL context current.
#pragma once

#include <cstdint>

void createTextureTable(int32_t capacity);
void destroyTextureTable();
// Returns the GL texture name, 0 on failure; maskFile "NULL" means no mask.
uint32_t loadMaskedTexture(const char* colorFile, const char* maskFile);
void freeTexture(uint32_t glName);

// A textured rectangle in normalised device coordinates, (x, y) its lower-left corner.
void drawOverlayQuad(float x, float y, float width, float height, float u, float v, float du,
                     float dv, uint32_t texture);
