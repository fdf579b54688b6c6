// Procedural pictures for scene materials and sprites. Sides are powers of two; every texture
// that wraps (spheres, tunnels, floors) tiles seamlessly.
#pragma once

#include "scene_format.h"

#include <functional>
#include <string>

namespace scenegen {

// Octaves of value noise that repeat every `period` cells in x and y; result in 0..1.
float tileFbm(float x, float y, int period, int octaves, uint32_t seed);

// Fills a picture from a colour function of (u, v) in 0..1, v = 0 at the top row.
TexturePlan paint(const std::string& file, int width, int height,
                  const std::function<V3(float, float)>& color);
TexturePlan paintGrey(const std::string& file, int size,
                      const std::function<float(float, float)>& level);

// A toy marble's skin: a glassy tint with coloured swirls wound around it, mapped for spheres.
TexturePlan marbleSkin(const std::string& file, V3 glass, V3 swirlA, V3 swirlB, uint32_t seed);
// A cat's-eye marble: clear tinted glass with coloured vanes twisting from pole to pole.
TexturePlan catsEye(const std::string& file, V3 glass, V3 vaneA, V3 vaneB, int vanes,
                    uint32_t seed);
// Veined stone.
TexturePlan stoneMarble(const std::string& file, int size, V3 base, V3 vein, uint32_t seed);
// Marble floor tiles, two stones in a checker, `tiles` per side.
TexturePlan marbleTiles(const std::string& file, int size, int tiles, V3 a, V3 b, uint32_t seed);
TexturePlan solid(const std::string& file, V3 color);
// A sky for an inside-out sphere: v = 0 is the zenith, v = 1 the nadir.
TexturePlan skyGradient(const std::string& file, V3 zenith, V3 horizon, V3 nadir, float stars,
                        uint32_t seed);

// A soft round shadow's mask: `darkness` in the middle, fading to nothing at the picture's
// inscribed circle over the outer `softness` of the radius (0..1).
TexturePlan shadowMask(const std::string& file, float darkness, float softness);

// Sprite pictures: grey, black borders, their own masks.
TexturePlan glowSprite(const std::string& file, float sharpness);
TexturePlan starSprite(const std::string& file, int rays);
TexturePlan ringSprite(const std::string& file);

} // namespace scenegen
