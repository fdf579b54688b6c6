#include "textures.h"

#include "noise.h"

#include <algorithm>
#include <numbers>

namespace scenegen {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
                 static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The scenes' noise lattice.
float lattice(int x, int y, uint32_t seed) {
    return static_cast<float>(hash(x, y, seed) & 0xFFFFu) / 65535.0f;
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

uint8_t byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

float tileFbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum +=
            amplitude * noise::value(x, y, period, seed + static_cast<uint32_t>(o) * 101u, lattice);
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        period *= 2;
    }
    return sum / norm;
}

TexturePlan paint(const std::string& file, int width, int height,
                  const std::function<V3(float, float)>& color) {
    TexturePlan t{file, width, height, 3, {}};
    t.pixels.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            V3 c = color((x + 0.5f) / width, (y + 0.5f) / height);
            t.pixels.push_back(byte(c.x));
            t.pixels.push_back(byte(c.y));
            t.pixels.push_back(byte(c.z));
        }
    return t;
}

TexturePlan paintGrey(const std::string& file, int size,
                      const std::function<float(float, float)>& level) {
    TexturePlan t{file, size, size, 1, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t.pixels.push_back(byte(level((x + 0.5f) / size, (y + 0.5f) / size)));
    return t;
}

TexturePlan marbleSkin(const std::string& file, V3 glass, V3 swirlA, V3 swirlB, uint32_t seed) {
    return paint(file, 256, 128, [=](float u, float v) {
        float warp = tileFbm(u * 8.0f, v * 4.0f, 8, 4, seed);
        // Two ribbons wound around the sphere, like the cat's eye of a toy marble.
        float band = std::sin(2.0f * pi * (u * 2.0f + v * 1.5f) + 6.0f * warp);
        float band2 = std::sin(2.0f * pi * (u * 3.0f - v * 1.0f) + 5.0f * warp + 1.7f);
        float a = smooth(std::clamp((band - 0.55f) * 4.0f, 0.0f, 1.0f));
        float b = smooth(std::clamp((band2 - 0.7f) * 5.0f, 0.0f, 1.0f));
        float depth = 0.75f + 0.35f * tileFbm(u * 16.0f, v * 8.0f, 16, 3, seed + 7u);
        // Towards the poles the pattern gives way to plain glass: a sphere's pole rows squeeze
        // every column into one point, and any pattern left there shows as a star.
        float pole = std::min(v, 1.0f - v);
        float plain = 1.0f - smooth(std::clamp((pole - 0.07f) / 0.18f, 0.0f, 1.0f));
        depth = depth + (0.925f - depth) * plain;
        V3 c = glass * depth;
        c = lerp(c, swirlA, a * 0.9f * (1.0f - plain));
        c = lerp(c, swirlB, b * 0.85f * (1.0f - plain));
        return c;
    });
}

TexturePlan catsEye(const std::string& file, V3 glass, V3 vaneA, V3 vaneB, int vanes,
                    uint32_t seed) {
    return paint(file, 256, 128, [=](float u, float v) {
        float warp = tileFbm(u * 4.0f, v * 4.0f, 4, 3, seed) - 0.5f;
        float lat = std::sin(pi * v); // 0 at the poles, 1 on the equator
        // Clear glass, a little darker towards the poles, with faint specks of bubbles.
        V3 c = glass * (0.55f + 0.45f * lat +
                        0.25f * (tileFbm(u * 32.0f, v * 16.0f, 32, 2, seed + 3u) - 0.5f));
        for (int k = 0; k < vanes; ++k) {
            float centre =
                static_cast<float>(k) / vanes + 0.3f * std::sin(pi * v * 1.5f) + 0.08f * warp;
            float d = std::fmod(std::abs(u - centre) + 10.0f, 1.0f);
            d = std::min(d, 1.0f - d);
            float width = 0.012f + 0.05f * lat;
            float vane = std::exp(-(d / width) * (d / width));
            c = lerp(c, (k % 2 ? vaneB : vaneA) * (0.8f + 0.4f * lat), vane);
        }
        return c;
    });
}

TexturePlan stoneMarble(const std::string& file, int size, V3 base, V3 vein, uint32_t seed) {
    return paint(file, size, size, [=](float u, float v) {
        float n = tileFbm(u * 4.0f, v * 4.0f, 4, 5, seed);
        float s = std::abs(std::sin(2.0f * pi * (u + v) * 2.0f + 9.0f * n));
        float veins = std::pow(1.0f - s, 6.0f);
        float cloud = 0.85f + 0.3f * tileFbm(u * 8.0f, v * 8.0f, 8, 3, seed + 3u);
        return lerp(base * cloud, vein, veins);
    });
}

TexturePlan marbleTiles(const std::string& file, int size, int tiles, V3 a, V3 b, uint32_t seed) {
    return paint(file, size, size, [=](float u, float v) {
        float tu = u * tiles, tv = v * tiles;
        int cx = static_cast<int>(tu), cy = static_cast<int>(tv);
        bool dark = ((cx + cy) & 1) != 0;
        float n = tileFbm(u * 6.0f, v * 6.0f, 6, 5, seed + (dark ? 11u : 0u));
        float s = std::abs(std::sin(2.0f * pi * (u * 3.0f - v * 2.0f) + 8.0f * n));
        float veins = std::pow(1.0f - s, 5.0f);
        V3 base = dark ? b : a;
        V3 c = lerp(base, dark ? a * 0.8f : b * 1.2f, veins * 0.6f);
        // Thin grout lines between the tiles.
        float gu = std::min(tu - cx, 1.0f - (tu - cx)), gv = std::min(tv - cy, 1.0f - (tv - cy));
        if (std::min(gu, gv) < 0.02f)
            c = c * 0.45f;
        return c;
    });
}

TexturePlan solid(const std::string& file, V3 color) {
    return paint(file, 8, 8, [=](float, float) { return color; });
}

TexturePlan skyGradient(const std::string& file, V3 zenith, V3 horizon, V3 nadir, float stars,
                        uint32_t seed) {
    return paint(file, 512, 512, [=](float u, float v) {
        V3 c = v < 0.5f ? lerp(zenith, horizon, std::pow(v * 2.0f, 2.0f))
                        : lerp(horizon, nadir, std::sqrt((v - 0.5f) * 2.0f));
        float cloud = tileFbm(u * 8.0f, v * 8.0f, 8, 6, seed);
        c = c * (0.85f + 0.3f * cloud);
        float s = lattice(static_cast<int>(u * 512.0f), static_cast<int>(v * 512.0f), seed + 5u);
        if (s > 1.0f - stars * 0.004f && v < 0.5f)
            c = lerp(c, V3{1, 1, 1}, (s - (1.0f - stars * 0.004f)) / (stars * 0.004f));
        return c;
    });
}

TexturePlan shadowMask(const std::string& file, float darkness, float softness) {
    return paintGrey(file, 64, [=](float u, float v) {
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        float fade = std::clamp((0.97f - d) / (0.97f * softness), 0.0f, 1.0f);
        return darkness * smooth(fade);
    });
}

TexturePlan glowSprite(const std::string& file, float sharpness) {
    return paintGrey(file, 64, [=](float u, float v) {
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        float g = std::pow(std::max(0.0f, 1.0f - d), sharpness);
        return d > 0.97f ? 0.0f : g;
    });
}

TexturePlan starSprite(const std::string& file, int rays) {
    return paintGrey(file, 64, [=](float u, float v) {
        float x = u - 0.5f, y = v - 0.5f;
        float d = std::hypot(x, y) * 2.0f;
        if (d > 0.97f)
            return 0.0f;
        float a = std::atan2(y, x);
        float ray = std::pow(std::abs(std::cos(a * rays * 0.5f)), 24.0f) * (1.0f - d);
        float core = std::pow(std::max(0.0f, 1.0f - d * 2.5f), 2.0f);
        return std::min(1.0f, core + ray * 0.9f + 0.25f * std::pow(1.0f - d, 4.0f));
    });
}

TexturePlan ringSprite(const std::string& file) {
    return paintGrey(file, 64, [](float u, float v) {
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        if (d > 0.97f)
            return 0.0f;
        float ring = std::exp(-std::pow((d - 0.7f) * 9.0f, 2.0f));
        return ring + 0.2f * std::pow(1.0f - d, 3.0f);
    });
}

} // namespace scenegen
