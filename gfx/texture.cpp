// Placeholder until the texture table lands: every load fails.
#include "gfx.h"

void createTextureTable(int32_t) {}
void destroyTextureTable() {}
uint32_t loadMaskedTexture(const char*, const char*) { return 0; }
void freeTexture(uint32_t) {}
void drawOverlayQuad(float, float, float, float, float, float, float, float, uint32_t) {}
