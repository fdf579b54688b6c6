// Value noise: random values on the integer lattice, smoothly interpolated between. The picture
// and the scene generators share it; each keeps its own lattice, since its pictures, textures and
// the island's terrain were drawn from it.
#pragma once

#include <cmath>
#include <cstdint>

namespace noise {

// A lattice point's value in 0..1, from its coordinates and a seed.
using Lattice = float (*)(int x, int y, uint32_t seed);

// Noise in 0..1 at (x, y); with period > 0 it repeats every `period` units in x and y.
inline float value(float x, float y, int period, uint32_t seed, Lattice lattice) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float sx = smooth(x - fx), sy = smooth(y - fy);
    auto at = [&](int cx, int cy) {
        if (period > 0) {
            cx = ((cx % period) + period) % period;
            cy = ((cy % period) + period) % period;
        }
        return lattice(cx, cy, seed);
    };
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1.0f - sy) + (c + (d - c) * sx) * sy;
}

} // namespace noise
