// What the picture makers share: the fonts, where files go, and drawing helpers for shapes.
#pragma once

#include "picture_io.h"
#include "raster.h"
#include "text.h"

#include "segments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace pictures {

struct Studio {
    std::string dir;
    Fonts fonts;
    bool ok = true;
};

// Writes a picture of the cue sheets, under its name in the data directory: its colour file
// only, or its colour to the colour file and its coverage to the mask file. A failure is
// remembered in studio.ok.
void studioSave(Studio& studio, const segments::CuePicture& picture, const Image& im,
                JpegKind kind);
void studioSaveMasked(Studio& studio, const segments::CuePicture& picture, const Image& im);

// Coverage of a shape given by its signed distance (negative inside), antialiased over a pixel.
Mask maskFromDistance(int w, int h, const std::function<float(float x, float y)>& distance);

inline float sdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
// Close enough to the true distance for antialiasing and soft edges.
inline float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}
inline float sdBox(float x, float y, float cx, float cy, float hw, float hh, float round = 0) {
    float dx = std::fabs(x - cx) - hw + round, dy = std::fabs(y - cy) - hh + round;
    float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - round;
}
inline float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(px - ex * t, py - ey * t) - r;
}

// The picture groups; each writes its files through the studio.
void makeTitlePictures(Studio& studio);
void makeCreditPictures(Studio& studio);
void makeGreetingPictures(Studio& studio);
void makeVersusPictures(Studio& studio);
void makeFinalePictures(Studio& studio);

// The show's lettering styles.
inline TextStyle styleGold(FontId font = FontId::Gothic) {
    TextStyle s;
    s.font = font;
    s.top = {1.0f, 0.97f, 0.70f};
    s.bottom = {0.95f, 0.42f, 0.05f};
    s.outline = 0.045f;
    s.outlineColour = {0.16f, 0.05f, 0.0f};
    s.glow = 0.12f;
    s.glowColour = {1.0f, 0.55f, 0.1f};
    s.glowStrength = 1.2f;
    s.shadowX = 0.04f;
    s.shadowY = 0.05f;
    s.shadowBlur = 0.03f;
    s.shadowOpacity = 0.7f;
    s.gloss = 0.55f;
    return s;
}

inline TextStyle styleChrome(FontId font = FontId::Gothic) {
    TextStyle s;
    s.font = font;
    s.top = {0.95f, 0.98f, 1.0f};
    s.bottom = {0.25f, 0.45f, 0.85f};
    s.outline = 0.04f;
    s.outlineColour = {0.02f, 0.04f, 0.14f};
    s.glow = 0.12f;
    s.glowColour = {0.3f, 0.75f, 1.0f};
    s.glowStrength = 1.1f;
    s.shadowX = 0.03f;
    s.shadowY = 0.04f;
    s.shadowBlur = 0.03f;
    s.shadowOpacity = 0.6f;
    s.gloss = 0.4f;
    return s;
}

// Glowing letters for pictures that are added onto the frame (dark is nothing).
inline TextStyle styleNeon(Rgb core, Rgb halo, FontId font = FontId::Gothic) {
    TextStyle s;
    s.font = font;
    s.top = rgbMix(core, {1, 1, 1}, 0.6f);
    s.bottom = core;
    s.outline = 0.025f;
    s.outlineColour = rgbScale(halo, 0.9f);
    s.glow = 0.16f;
    s.glowColour = halo;
    s.glowStrength = 1.3f;
    return s;
}

// Fills a shape given by its signed distance with a vertical gradient from y0 to y1.
void paintShape(Image& d, const std::function<float(float, float)>& distance, Rgb top, Rgb bottom,
                float y0, float y1);
// A penguin's head centred on (cx, hy), about 130 u tall; frown tilts the brows.
void paintPenguinHead(Image& d, float cx, float hy, float u, float frown);
// A glossy glass marble, lit from the upper left.
void paintMarble(Image& im, float cx, float cy, float r, Rgb base, uint32_t seed);
// Light rays from a centre: count rays, each fading with distance.
void addStarburst(Image& im, float cx, float cy, float radius, int rays, Rgb colour,
                  float sharpness, uint32_t seed);

} // namespace pictures
