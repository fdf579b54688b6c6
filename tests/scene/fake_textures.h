// A texture table stand-in for tests without a GL context: records every load and release.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FakeTextureLoad {
    std::string colorFile;
    std::string maskFile;
};

struct FakeTextures {
    std::vector<FakeTextureLoad> loads;
    std::map<uint32_t, int> references;
    std::vector<uint32_t> frees; // every freeTexture, in order
    // Colour files that "exist"; every other load fails with 0.
    std::map<std::string, uint32_t> pictures;
};

extern FakeTextures fakeTextures;

inline int liveReferences() {
    int total = 0;
    for (const auto& [name, count] : fakeTextures.references)
        total += count;
    return total;
}
