// The fuzz targets run without a GL context: textures always fail to load.
#include "gfx.h"

namespace gfx {

uint32_t loadMaskedTexture(const char*, const char*) {
    return 0;
}
void freeTexture(uint32_t) {}
bool textureOpaque(uint32_t) {
    return false;
}

} // namespace gfx
