/*
 * Implements the gfx texture calls in memory: a load succeeds only for colour files listed in
 * fakeTextures.pictures.
 */
#include "fake_textures.h"

#include "gfx.h"

FakeTextures fakeTextures;

namespace gfx {

uint32_t loadMaskedTexture(const char* colorFile, const char* maskFile) {
    // Logged before the lookup, so failed loads are recorded too.
    fakeTextures.loads.push_back({colorFile, maskFile});
    auto found = fakeTextures.pictures.find(colorFile);
    if (found == fakeTextures.pictures.end())
        return 0;
    ++fakeTextures.references[found->second];
    return found->second;
}

void freeTexture(uint32_t glName) {
    fakeTextures.frees.push_back(glName);
    // Unknown or already released names stay in the log but never push a count below zero.
    auto found = fakeTextures.references.find(glName);
    if (found != fakeTextures.references.end() && found->second > 0)
        --found->second;
}

bool textureOpaque(uint32_t) {
    return false;
}

} // namespace gfx
