// The credits over scene2: role cards (text pictures), what made each part (name pictures) and the
// painter's portrait. Each band is laid out for the quad that shows it; several quads run past the
// right edge of the screen, so their bands keep to the visible part, with room for the slide's
// offset, which rests a little past zero.
#include "studio.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

struct Role {
    const char* caption;
    const char* word;
};

// One role card: a small script caption, the role in gold and a glowing rule under it.
// visible is the share of the quad's width that is on screen at rest.
Image roleCard(Studio& st, float ndcW, float ndcH, const Role& role, float visible,
               float topKeep = 0) {
    Image d = designCanvas(ndcW, ndcH);
    float w = float(d.w) * visible, top = float(d.h) * topKeep, h = float(d.h) - top;
    TextStyle caption = styleNeon({0.9f, 0.97f, 1.0f}, {0.2f, 0.5f, 1.0f}, FontId::Script);
    caption.outline = 0.03f;
    caption.outlineColour = {0.02f, 0.04f, 0.15f};
    textDrawBox(d, st.fonts, caption, role.caption,
                {w * 0.1f, top + h * 0.12f, w * 0.8f, h * 0.25f});
    TextStyle word = styleGold();
    word.tracking = 0.05f;
    textDrawBox(d, st.fonts, word, role.word, {w * 0.04f, top + h * 0.36f, w * 0.92f, h * 0.38f});
    Mask rule = maskFromDistance(d.w, d.h, [&](float x, float y) {
        return sdSegment(x, y, w * 0.18f, top + h * 0.82f, w * 0.82f, top + h * 0.82f, 3);
    });
    imageOverMask(d, maskBlur(rule, 14), 0, 0, {0.3f, 0.7f, 1.0f}, 0.8f);
    imageOverMask(d, rule, 0, 0, {0.85f, 0.95f, 1.0f});
    return d;
}

// What made a part: a headline and lines under it.
Image madeOf(Studio& st, float ndcW, float ndcH, const std::string& headline,
             const std::vector<std::string>& lines, float visible, float topKeep = 0,
             float bottomKeep = 0) {
    Image d = designCanvas(ndcW, ndcH);
    float w = float(d.w) * visible, top = float(d.h) * topKeep;
    float h = float(d.h) * (1 - bottomKeep) - top;
    TextStyle head = styleChrome();
    head.tracking = 0.04f;
    textDrawBox(d, st.fonts, head, headline, {w * 0.06f, top + h * 0.04f, w * 0.88f, h * 0.3f});
    TextStyle body = styleChrome(FontId::Narrow);
    body.top = {1, 1, 1};
    body.bottom = {0.7f, 0.85f, 1.0f};
    body.glow = 0.1f;
    body.glowColour = {0.1f, 0.3f, 0.8f};
    body.gloss = 0;
    textBlock(d, st.fonts, body, lines, {w * 0.06f, top + h * 0.36f, w * 0.88f, h * 0.6f});
    return d;
}

void makeTextCards(Studio& st) {
    {
        Image tex = imageMake(512, 512);
        bandPlace(tex, roleCard(st, 0.8f, 0.8f, {"the show's", "CODE"}, 1), 0, 0.6f);
        bandPlace(tex, roleCard(st, 0.8f, 0.8f, {"the show's", "MUSIC"}, 1), 0.6f, 1);
        imageClamp(tex);
        studioSaveMasked(st, "text1.jpg", "text1-mask.jpg", tex);
    }
    {
        Image tex = imageMake(512, 512);
        bandPlace(tex, roleCard(st, 0.8f, 0.8f, {"the show's", "PICTURES"}, 0.82f), 0, 0.6f);
        bandPlace(tex, roleCard(st, 0.8f, 0.8f, {"the show's", "SCENES"}, 0.82f, 0.125f), 0.6f, 1);
        imageClamp(tex);
        studioSaveMasked(st, "text2.jpg", "text2-mask.jpg", tex);
    }
    {
        Image tex = imageMake(512, 512);
        bandPlace(tex, roleCard(st, 1, 1, {"and its", "TOOLS"}, 1), 0, 0.45f);
        bandPlace(tex, roleCard(st, 1, 1, {"all of it", "BUILT ON"}, 1), 0.45f, 1);
        imageClamp(tex);
        studioSaveMasked(st, "text3.jpg", "text3-mask.jpg", tex);
    }
}

void makeNameCards(Studio& st) {
    {
        Image tex = imageMake(512, 512);
        bandPlace(tex,
                  madeOf(st, 1, 1.2f, "C++20",
                         {"OpenGL 1.1 and freeglut", "its own scene engine",
                          "its own XM music engine", "SDL2 for the sound card"},
                         0.86f, 0.12f, 0.12f),
                  0, 1);
        imageClamp(tex);
        studioSaveMasked(st, "name1.jpg", "name1-mask.jpg", tex);
    }
    {
        // The upper card is shown from v 0.45 to 1.05: its last twentieth wraps onto the
        // texture's bottom rows, which the lower card leaves empty.
        Image tex = imageMake(512, 512);
        bandPlace(tex,
                  madeOf(st, 0.8f, 0.8f * 0.55f / 0.6f, "7 XM SONGS",
                         {"composed by makedata", "played by our own", "256-voice mixer"}, 0.8f,
                         0.1f),
                  0.45f, 1);
        bandPlace(tex,
                  madeOf(st, 0.8f, 0.8f, "6 SCENES",
                         {"lathes, tubes, terrain", "sprites and particles", "grown by makedata"},
                         1, 0, 0.15f),
                  0, 0.45f);
        imageClamp(tex);
        studioSaveMasked(st, "name2.jpg", "name2-mask.jpg", tex);
    }
    {
        Image tex = imageMake(512, 512);
        bandPlace(tex,
                  madeOf(st, 0.9f, 0.8f, "MAKEDATA",
                         {"songs, pictures and scenes", "an XM renderer, a show capture",
                          "the twirlo plug-in and its host"},
                         0.84f),
                  0.35f, 0.95f);
        bandPlace(tex,
                  madeOf(st, 0.8f, 0.7f, "DEBIAN",
                         {"GCC, CMake, Mesa", "SDL2, FreeType", "libjpeg-turbo, GoogleTest"}, 1),
                  0, 0.35f);
        imageClamp(tex);
        studioSaveMasked(st, "name3.jpg", "name3-mask.jpg", tex);
    }
    {
        Image tex = imageMake(512, 512);
        bandPlace(tex,
                  madeOf(st, 0.8f, 0.8f * 0.9f, "PAINTED IN CODE",
                         {"letters set by FreeType", "URW and DejaVu fonts", "packed by TurboJPEG"},
                         1),
                  0.1f, 1);
        imageClamp(tex);
        studioSaveMasked(st, "name4.jpg", "name4-mask.jpg", tex);
    }
}

// The painter: a penguin in a beret, in a gold medallion.
void makePortrait(Studio& st) {
    Image d = designCanvas(0.8f, 0.8f * 0.9f);
    float w = float(d.w), h = float(d.h);
    float cx = w * 0.5f, cy = h * 0.47f, r = h * 0.4f, u = r / 100;
    auto shape = [&](const std::function<float(float, float)>& sd, Rgb top, Rgb bottom, float y0,
                     float y1) { paintShape(d, sd, top, bottom, y0, y1); };
    Mask disc =
        maskFromDistance(d.w, d.h, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); });
    imageOverMask(d, maskBlur(maskGrow(disc, 6 * u), 10 * u), 0, 0, {1.0f, 0.6f, 0.1f}, 0.8f);
    shape([&](float x, float y) { return sdCircle(x, y, cx, cy, r); }, rgbHex(0xfff0a0),
          rgbHex(0xa05000), cy - r, cy + r);
    shape([&](float x, float y) { return sdCircle(x, y, cx, cy, r * 0.9f); }, rgbHex(0x60c0ff),
          rgbHex(0x102070), cy - r, cy + r);
    for (int i = 0; i < 9; ++i) {
        float a = float(i) / 9 * 6.2832f;
        imageAddGlow(d, cx + std::cos(a) * r * 0.6f, cy + std::sin(a) * r * 0.6f, 14 * u,
                     {0.15f, 0.25f, 0.4f}, 2);
    }
    float hy = cy + 12 * u;
    paintPenguinHead(d, cx, hy, u, 2);
    // The beret, tilted over one eye.
    shape(
        [&](float x, float y) {
            float rx = x - (cx + 10 * u), ry = y - (hy - 56 * u);
            float c = std::cos(-0.25f), s = std::sin(-0.25f);
            return sdEllipse(rx * c - ry * s, rx * s + ry * c, 0, 0, 56 * u, 20 * u);
        },
        rgbHex(0xff5060), rgbHex(0x900020), hy - 76 * u, hy - 36 * u);
    shape([&](float x, float y) { return sdCircle(x, y, cx + 4 * u, hy - 78 * u, 6 * u); },
          rgbHex(0xff5060), rgbHex(0x900020), hy - 84 * u, hy - 72 * u);
    // A brush held up beside the face.
    shape(
        [&](float x, float y) {
            return sdSegment(x, y, cx + 70 * u, hy + 70 * u, cx + 92 * u, hy - 10 * u, 4 * u);
        },
        rgbHex(0xc08040), rgbHex(0x603010), hy - 10 * u, hy + 70 * u);
    shape(
        [&](float x, float y) { return sdEllipse(x, y, cx + 95 * u, hy - 22 * u, 7 * u, 14 * u); },
        rgbHex(0x80ffb0), rgbHex(0x00a060), hy - 36 * u, hy - 8 * u);
    TextStyle label = styleNeon({1.0f, 0.95f, 0.8f}, {1.0f, 0.5f, 0.1f}, FontId::Script);
    label.outline = 0.04f;
    label.outlineColour = {0.2f, 0.05f, 0};
    textDrawBox(d, st.fonts, label, "the painter",
                {w * 0.25f, cy + r * 0.9f, w * 0.5f, h - (cy + r * 0.9f)});
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0.1f, 1);
    studioSaveMasked(st, "pimpo.jpg", "pimpo-mask.jpg", tex);
}

} // namespace

void paintShape(Image& d, const std::function<float(float, float)>& distance, Rgb top, Rgb bottom,
                float y0, float y1) {
    Mask m = maskFromDistance(d.w, d.h, distance);
    imageOverMaskShaded(d, m, 0, 0, [&](float, float y) {
        return rgbMix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
    });
}

void paintPenguinHead(Image& d, float cx, float hy, float u, float frown) {
    auto shape = [&](const std::function<float(float, float)>& sd, Rgb top, Rgb bottom, float y0,
                     float y1) { paintShape(d, sd, top, bottom, y0, y1); };
    shape([&](float x, float y) { return sdEllipse(x, y, cx, hy, 58 * u, 64 * u); },
          rgbHex(0x404858), rgbHex(0x080a10), hy - 64 * u, hy + 64 * u);
    shape(
        [&](float x, float y) {
            return std::min(sdCircle(x, y, cx - 20 * u, hy + 4 * u, 28 * u),
                            sdCircle(x, y, cx + 20 * u, hy + 4 * u, 28 * u));
        },
        {1, 1, 1}, rgbHex(0xc8d0e0), hy - 24 * u, hy + 32 * u);
    for (float side : {-1.0f, 1.0f}) {
        float ex = cx + side * 19 * u, ey = hy - 2 * u;
        shape([&](float x, float y) { return sdCircle(x, y, ex, ey, 11 * u); }, {1, 1, 1},
              {0.9f, 0.9f, 0.95f}, ey - 11 * u, ey + 11 * u);
        shape(
            [&](float x, float y) { return sdCircle(x, y, ex + side * 2 * u, ey + 2 * u, 6 * u); },
            rgbHex(0x203040), {0, 0, 0}, ey, ey + 8 * u);
        imageAddGlow(d, ex + side * 2 * u - 2 * u, ey - 1 * u, 2.5f * u, {1, 1, 1}, 0.5f);
        shape(
            [&](float x, float y) {
                return sdSegment(x, y, ex - 9 * u, ey - 17 * u + side * frown * u, ex + 9 * u,
                                 ey - 17 * u - side * frown * u, 2.2f * u);
            },
            rgbHex(0x101010), rgbHex(0x101010), 0, 1);
    }
    shape([&](float x, float y) { return sdEllipse(x, y, cx, hy + 22 * u, 16 * u, 8 * u); },
          rgbHex(0xffd040), rgbHex(0xe07000), hy + 14 * u, hy + 30 * u);
}

void makeCreditPictures(Studio& st) {
    makeTextCards(st);
    makeNameCards(st);
    makePortrait(st);
}

} // namespace pictures
