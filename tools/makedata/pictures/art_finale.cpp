// The pictures of the last segments: the zebra cover, the explosion and the iris ring.
#include "studio.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// Covers the screen at the end of segment 5 and is then added over segment 6's first seconds.
void makeZebra(Studio& st) {
    Image d = designCanvas(2, 2);
    float w = float(d.w), h = float(d.h);
    imageFill(d, [&](float x, float y) {
        float u = x / h, v = y / h;
        float warp = fbm(u * 1.2f, v * 1.2f, 501, 3) * 2.2f;
        float bend = std::sin(v * 5 + warp) * 0.35f;
        float stripe = std::sin((u * 1.2f + bend + warp * 0.4f) * 38);
        float ink = smoothstep(-0.15f, 0.15f, stripe);
        float light =
            0.75f + 0.25f * std::cos((u - w / h / 2) * 2.2f) * std::cos((v - 0.5f) * 2.6f);
        Rgb pale = rgbMix(rgbHex(0xfff4e0), rgbHex(0xe0e8ff), v);
        Rgb dark = rgbMix(rgbHex(0x100818), rgbHex(0x200a30), u / (w / h));
        return rgbScale(rgbMix(dark, pale, ink), light);
    });
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::segment5Cues.pictures.zembra, tex, JpegKind::Opaque);
}

// Ten copies are added over the scene: a fireball that fades to black before its edges.
void makeExplosion(Studio& st) {
    Image d = imageMake(512, 512, {0, 0, 0, 1});
    float c = 256;
    imageFill(d, [&](float x, float y) {
        float dx = (x - c) / c, dy = (y - c) / c;
        float r = std::hypot(dx, dy);
        float a = std::atan2(dy, dx);
        float turb = fbm(dx * 3 + 10, dy * 3 + 10, 901, 5);
        float lobes = 0.08f * std::sin(a * 7 + turb * 4);
        float heat = std::clamp(1 - (r + lobes) / (0.7f + 0.3f * turb), 0.0f, 1.0f);
        heat = std::pow(heat, 1.3f) * (0.6f + 0.6f * turb);
        Rgb col =
            heat < 0.33f ? rgbMix({0, 0, 0}, {0.8f, 0.1f, 0.02f}, heat / 0.33f)
            : heat < 0.66f
                ? rgbMix({0.8f, 0.1f, 0.02f}, {1.0f, 0.6f, 0.1f}, (heat - 0.33f) / 0.33f)
                : rgbMix({1.0f, 0.6f, 0.1f}, {1, 1, 0.85f}, std::min(1.0f, (heat - 0.66f) / 0.34f));
        return rgbScale(col, 0.8f);
    });
    addStarburst(d, c, c, c * 0.98f, 22, {0.5f, 0.3f, 0.08f}, 16, 93);
    imageAddGlow(d, c, c, c * 0.45f, {0.9f, 0.75f, 0.45f}, 2.5f);
    for (Pixel& p : d.px)
        p.a = 1;
    // Nothing may reach the quad's border, or the copies would show their edges.
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
            float k = smoothstep(1.0f, 0.8f, r);
            Pixel& p = at(d, x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
    imageClamp(d);
    Image tex = imageResample(d, 256, 256);
    studioSave(st, segments::segment5Cues.pictures.explosion, tex, JpegKind::Opaque);
}

// The iris: at full screen a round opening in the middle shows the scene; around it the ring of
// an aperture, lit from the opening. The screen's 4:3 is undone so the opening is round. The
// segment draws it from seven times the screen's size (when the iris starts to close) down to
// the screen's size: the opening is as small as it can be while, seven times larger, it still
// clears the screen's corners, so the iris comes in from the corners and ends nearly shut.
void makeIris(Studio& st) {
    Image d = designCanvas(2, 2);
    float w = float(d.w), h = float(d.h), cx = w / 2, cy = h / 2;
    const float cornerDistance = std::hypot(w / 2, h / 2);
    float hole = cornerDistance / 7 * 1.1f;
    imageFill(d, [&](float x, float y) {
        float r = std::max(hole, std::hypot(x - cx, y - cy));
        float a = std::atan2(y - cy, x - cx);
        float t = (r - hole) / (hole * 0.9f);
        float blade = std::fmod(a / 6.2831853f * 9 + t * 0.9f + 10, 1.0f);
        float bladeShade =
            0.55f + 0.45f * smoothstep(0.0f, 0.9f, blade) - 0.5f * smoothstep(0.93f, 1.0f, blade);
        Rgb metal = rgbMix(rgbHex(0x8090b0), rgbHex(0x202838), std::clamp(t, 0.0f, 1.0f));
        Rgb c = rgbScale(metal, bladeShade);
        float rim =
            std::exp(-std::fabs(r - hole * 1.9f) / 6) + std::exp(-std::fabs(r - hole * 2.05f) / 3);
        c = rgbMix(c, rgbHex(0xffc060), std::min(1.0f, rim));
        float fade = smoothstep(hole * 2.0f, hole * 2.6f, r);
        c = rgbMix(c, rgbHex(0x000000), fade);
        float lit = std::exp(-(r - hole) / 22);
        return rgbMix(c, rgbHex(0xfff0c0), lit * 0.8f);
    });
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            float r = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            at(d, x, y).a = smoothstep(hole - 3, hole + 3, r);
        }
    // Keep the premultiplied colour consistent with the new coverage.
    for (Pixel& p : d.px) {
        p.r *= p.a;
        p.g *= p.a;
        p.b *= p.a;
    }
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSaveMasked(st, segments::segment7Cues.pictures.ring, tex);
}

} // namespace

void makeFinalePictures(Studio& st) {
    makeZebra(st);
    makeExplosion(st);
    makeIris(st);
}

} // namespace pictures
