// The versus screen (the penguin against the blue screen) and the fight's health bars that
// segment 5 drops over its scene.
#include "noise.h"
#include "studio.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

constexpr float twoPi = 6.2831853f;

// Scrolls both ways and repeats, so every term has a whole number of periods across 512.
void makeBackground(Studio& st) {
    Image tex = imageMake(512, 512);
    imageFill(tex, [](float x, float y) {
        float u = x / 512, v = y / 512;
        float n = noise::value(u * 8, v * 8, 8, 61, hashNoise) * 0.6f +
                  noise::value(u * 16, v * 16, 16, 62, hashNoise) * 0.4f;
        float stripes = 0.5f + 0.5f * std::sin(twoPi * (u + v) * 6 + n * 2.5f);
        float diamonds =
            std::fabs(std::sin(twoPi * (u - v) * 4)) * std::fabs(std::sin(twoPi * (u + v) * 4));
        float grid = std::pow(1 - diamonds, 14.0f);
        Rgb deep = rgbHex(0x1a0630), warm = rgbHex(0x8a1050), cool = rgbHex(0x203090);
        Rgb c = rgbMix(rgbMix(deep, cool, n), warm, stripes * 0.55f);
        return rgbMix(c, rgbHex(0xffa0e0), grid * 0.5f);
    });
    studioSave(st, segments::segment4Cues.pictures.vsBack1, tex, JpegKind::Opaque);
}

// The glow layer is its own mask: its blue is its opacity, so it is painted in blue-whites.
void makeGlow(Studio& st) {
    Image d = designCanvas(2, 2, {0, 0, 0, 1});
    float w = float(d.w), h = float(d.h);
    addStarburst(d, w / 2, h / 2, w * 0.55f, 48, {0.35f, 0.45f, 0.7f}, 30, 17);
    imageAddGlow(d, w / 2, h / 2, h * 0.5f, {0.25f, 0.3f, 0.55f}, 2);
    Mask streak = maskFromDistance(
        d.w, d.h, [&](float x, float y) { return sdEllipse(x, y, w / 2, h / 2, w * 0.48f, 6); });
    imageAddMask(d, maskBlur(streak, 18), 0, 0, {0.5f, 0.7f, 1.0f}, 1.5f);
    imageAddMask(d, streak, 0, 0, {0.8f, 0.9f, 1.0f}, 0.8f);
    for (float side : {-1.0f, 1.0f}) {
        Mask bolt = maskFromDistance(d.w, d.h, [&](float x, float y) {
            float t = y / h;
            float zig = std::fabs(std::fmod(t * 9 + 10, 2.0f) - 1) * 2 - 1;
            float bx = w / 2 + side * (w * 0.36f + zig * w * 0.025f);
            return std::fabs(x - bx) - 3;
        });
        imageAddMask(d, maskBlur(bolt, 16), 0, 0, {0.4f, 0.6f, 1.0f}, 1.2f);
        imageAddMask(d, bolt, 0, 0, {0.7f, 0.8f, 1.0f}, 0.7f);
    }
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::segment4Cues.pictures.vsBack2, tex, JpegKind::Opaque);
}

// Opponent one: the penguin with a fighter's headband, on a fiery disc.
void makePenguinFighter(Studio& st) {
    Image d = designCanvas(0.8f, 16.0f / 15);
    float w = float(d.w), h = float(d.h), cx = w / 2, cy = h * 0.5f, u = h / 300;
    Mask disc = maskFromDistance(d.w, d.h,
                                 [&](float x, float y) { return sdCircle(x, y, cx, cy, 118 * u); });
    imageOverMask(d, maskBlur(maskGrow(disc, 14 * u), 14 * u), 0, 0, {1.0f, 0.4f, 0.05f}, 0.9f);
    imageOverMaskShaded(d, disc, 0, 0, [&](float x, float y) {
        float r = std::hypot(x - cx, y - cy) / (118 * u);
        float a = std::atan2(y - cy, x - cx);
        float flame = 0.5f + 0.5f * std::sin(a * 11 + fbm(x / w * 6, y / h * 6, 5) * 6);
        return rgbMix(rgbHex(0xffe070), rgbHex(0xc01000),
                      std::clamp(r * 0.8f + flame * 0.3f, 0.0f, 1.0f));
    });
    // Shoulders and the white chest.
    paintShape(
        d, [&](float x, float y) { return sdEllipse(x, y, cx, cy + 112 * u, 96 * u, 60 * u); },
        rgbHex(0x404858), rgbHex(0x080a10), cy + 60 * u, cy + 150 * u);
    paintShape(
        d, [&](float x, float y) { return sdEllipse(x, y, cx, cy + 120 * u, 52 * u, 50 * u); },
        {1, 1, 1}, rgbHex(0xb0b8c8), cy + 70 * u, cy + 150 * u);
    paintPenguinHead(d, cx, cy + 4 * u, u * 1.05f, 6);
    // The headband, its knot and tails flying to the right.
    paintShape(
        d,
        [&](float x, float y) {
            float band = std::fabs(y - (cy - 44 * u + (x - cx) * 0.06f)) - 7 * u;
            return std::max(band, sdEllipse(x, y, cx, cy + 4 * u, 61 * u, 70 * u));
        },
        rgbHex(0xff4050), rgbHex(0xa00010), cy - 52 * u, cy - 36 * u);
    for (float k : {0.0f, 1.0f})
        paintShape(
            d,
            [&](float x, float y) {
                return sdSegment(x, y, cx + 58 * u, cy - 40 * u, cx + 100 * u,
                                 cy - 58 * u + k * 34 * u, 5 * u);
            },
            rgbHex(0xff4050), rgbHex(0xa00010), cy - 60 * u, cy - 20 * u);
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSaveMasked(st, segments::segment4Cues.pictures.vs1, tex);
}

// Opponent two: a sulking monitor with a blue screen, on a stand, in an electric glow.
void makeBlueScreen(Studio& st) {
    Image d = designCanvas(0.8f, 1.6f);
    float w = float(d.w), h = float(d.h), cx = w / 2, u = w / 300;
    float my = h * 0.36f;
    Mask body = maskFromDistance(d.w, d.h, [&](float x, float y) {
        float monitor = sdBox(x, y, cx, my, 120 * u, 100 * u, 14 * u);
        float neck = sdBox(x, y, cx, my + 140 * u, 22 * u, 44 * u);
        float foot = sdEllipse(x, y, cx, my + 190 * u, 90 * u, 18 * u);
        return std::min(monitor, std::min(neck, foot));
    });
    imageOverMask(d, maskBlur(maskGrow(body, 10 * u), 18 * u), 0, 0, {0.2f, 0.5f, 1.0f}, 0.9f);
    imageOverMaskShaded(d, body, 0, 0, [&](float, float y) {
        return rgbMix(rgbHex(0xe8e8f0), rgbHex(0x707888),
                      std::clamp((y - my + 100 * u) / (300 * u), 0.0f, 1.0f));
    });
    Mask screen = maskFromDistance(d.w, d.h, [&](float x, float y) {
        return sdBox(x, y, cx, my - 6 * u, 100 * u, 78 * u, 8 * u);
    });
    imageOverMaskShaded(d, screen, 0, 0, [&](float x, float y) {
        float scan = 0.9f + 0.1f * std::sin(y * 0.9f);
        float vignette =
            1 - 0.4f * std::pow(std::hypot((x - cx) / (110 * u), (y - my) / (90 * u)), 2.0f);
        return rgbScale(rgbHex(0x1840c0), scan * std::max(0.3f, vignette));
    });
    TextStyle face = styleChrome(FontId::Sans);
    face.top = {1, 1, 1};
    face.bottom = {0.85f, 0.9f, 1};
    face.glow = 0.05f;
    face.gloss = 0;
    face.shadowOpacity = 0;
    textDrawBox(d, st.fonts, face, ":(", {cx - 80 * u, my - 72 * u, 70 * u, 90 * u});
    for (int i = 0; i < 4; ++i) {
        float ly = my + 30 * u + float(i) * 12 * u, len = (140 - float(i * 23 % 60)) * u;
        Mask line = maskFromDistance(d.w, d.h, [&](float x, float y) {
            return sdBox(x, y, cx - 82 * u + len / 2, ly, len / 2, 3 * u, 2 * u);
        });
        imageOverMask(d, line, 0, 0, {0.85f, 0.9f, 1.0f}, 0.85f);
    }
    // Two fists raised at the sides.
    for (float side : {-1.0f, 1.0f}) {
        paintShape(
            d,
            [&](float x, float y) {
                return sdSegment(x, y, cx + side * 118 * u, my + 40 * u, cx + side * 138 * u,
                                 my - 70 * u, 8 * u);
            },
            rgbHex(0xd0d0d8), rgbHex(0x808090), my - 70 * u, my + 40 * u);
        paintShape(
            d,
            [&](float x, float y) {
                return sdCircle(x, y, cx + side * 140 * u, my - 84 * u, 18 * u);
            },
            rgbHex(0xf0f0f8), rgbHex(0x9098a8), my - 100 * u, my - 66 * u);
    }
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSaveMasked(st, segments::segment4Cues.pictures.vs2, tex);
}

// Sixteen copies of each line are added together, so the letters are dim: one copy is a ghost,
// all sixteen on each other burn white. Blue is the opacity, so they are blue-white.
void makeVersusText(Studio& st) {
    Image tex = imageMake(512, 512, {0, 0, 0, 1});
    auto line = [&](const char* text, float v0, float v1) {
        Image d = designCanvas(0.8f, 0.31875f, {0, 0, 0, 1});
        TextStyle s = styleNeon({0.85f, 0.9f, 1.0f}, {0.35f, 0.45f, 1.0f});
        s.tracking = 0.05f;
        textDrawBox(d, st.fonts, s, text, {0, 0, float(d.w), float(d.h)});
        imageClamp(d);
        for (Pixel& p : d.px) {
            p.r *= 0.34f;
            p.g *= 0.34f;
            p.b *= 0.36f;
        }
        bandPlace(tex, d, v0, v1);
    };
    line("THE PENGUIN", 0.8f, 1.0f);
    line("VERSUS", 0.0f, 0.25f);
    line("THE BLUE SCREEN", 0.55f, 0.8f);
    studioSave(st, segments::segment4Cues.pictures.vsText, tex, JpegKind::Opaque);
}

// The bar at v 0 … 0.28, anchored at u = 0 (the right bar shows it mirrored), and the two
// fighters' names over the bars. The name quads run to the screen's top (one past it), so both
// names are set in one strip of the screen: clear of the top edge by more than a twentieth of
// the frame, on one line with each other, and only just touching the bars' frames below.
void makeBars(Studio& st) {
    Image tex = imageMake(512, 512);
    {
        Image d = designCanvas(0.8f, 0.25f);
        float w = float(d.w), h = float(d.h);
        Mask frame = maskFromDistance(d.w, d.h, [&](float x, float y) {
            return sdBox(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 10, h * 0.3f);
        });
        imageOverMaskShaded(d, frame, 0, 0, [&](float, float y) {
            return rgbMix(rgbHex(0xf0f4ff), rgbHex(0x404860), y / h);
        });
        Mask fill = maskFromDistance(d.w, d.h, [&](float x, float y) {
            return sdBox(x, y, w / 2, h / 2, w / 2 - 16, h / 2 - 20, h * 0.2f);
        });
        imageOverMaskShaded(d, fill, 0, 0, [&](float x, float y) {
            Rgb c = rgbMix(rgbHex(0xff2010), rgbHex(0xffe020), x / w);
            float gloss = y < h * 0.45f ? 0.45f * (1 - y / (h * 0.45f)) : 0;
            float tick = std::fmod(x, w / 12) < 4 ? 0.35f : 0;
            return rgbMix(rgbScale(c, 1 - tick - 0.35f * std::max(0.0f, y / h - 0.5f)), {1, 1, 1},
                          gloss);
        });
        bandPlace(tex, d, 0, 0.28f);
    }
    // The names' strip on screen (bars at rest), top and bottom in screen units.
    const float stripTop = 0.895f, stripBottom = 0.765f;
    auto label = [&](const char* name, float quadY, float ndcH, float v0, float v1, int align) {
        Image d = designCanvas(0.9f, ndcH);
        float w = float(d.w), h = float(d.h);
        auto row = [&](float screenY) { return (quadY + ndcH - screenY) / ndcH * h; };
        TextStyle s = styleGold();
        s.tracking = 0.05f;
        float inset = w * 0.12f / 0.9f, y0 = row(stripTop), y1 = row(stripBottom);
        Box box = align < 0 ? Box{inset, y0, w * 0.78f, y1 - y0}
                            : Box{w - inset - w * 0.78f, y0, w * 0.78f, y1 - y0};
        textDrawBox(d, st.fonts, s, name, box, align);
        bandPlace(tex, d, v0, v1);
    };
    label("BLUE SCREEN", 0.64f, 0.35f, 0.28f, 0.585f, 1);
    label("PENGUIN", 0.65f, 0.37f, 0.59f, 0.905f, -1);
    imageClamp(tex);
    studioSaveMasked(st, segments::segment5Cues.pictures.bars, tex);
}

} // namespace

void makeVersusPictures(Studio& st) {
    makeBackground(st);
    makeGlow(st);
    makePenguinFighter(st);
    makeBlueScreen(st);
    makeVersusText(st);
    makeBars(st);
}

} // namespace pictures
