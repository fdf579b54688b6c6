// The credits over scene2: role cards (text pictures), what made each part (name pictures) and the
// painter's portrait. Each band is laid out for the quad that shows it: where a quad runs to or
// past the screen's edge, its lettering keeps clear of that side by a margin, and every card
// sits on a soft dark shadow so it reads over the marbles passing under it.
#include "studio.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

// Distance kept from the screen's edges, in screen units.
constexpr float edgeMargin = 0.15f;

// The planetarium's marbles stay in a band across the middle of the frame (the scene keeps them
// within 0.3 of its centre line): a card above it letters only from here up, one below it only
// from minus this down, so no lettering at rest crosses a marble (the scene also keeps the
// marbles clear of the cards that slide across the band).
constexpr float marbleBand = 0.45f;
// What a card whose quad rests at y (bottom) to y + h keeps clear so that its lettering stays out
// of the marbles' band: above it for a card on the top half, below it for one on the bottom half.
constexpr float clearBelow(float y) {
    return marbleBand - y;
}
constexpr float clearAbove(float y, float h) {
    return y + h + marbleBand;
}

// What of a card's quad its lettering keeps clear of, in screen units from each side: the part
// that lies off screen at rest (the slide rests a little past zero) plus the margin.
struct Clear {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// The area of a design canvas that a card may letter.
struct Area {
    float x = 0, y = 0, w = 0, h = 0;
};

Area clearArea(const Image& d, float ndcW, float ndcH, Clear c) {
    float sx = float(d.w) / ndcW, sy = float(d.h) / ndcH;
    Area a{c.left * sx, c.top * sy, 0, 0};
    a.w = float(d.w) - a.x - c.right * sx;
    a.h = float(d.h) - a.y - c.bottom * sy;
    return a;
}

// A dark, soft shadow under everything painted so far, grown round the lettering and kept
// inside the card's area, so that it neither reaches the screen's edge nor bleeds into the
// texture's other bands.
void shadowUnder(Image& d, Area a) {
    Mask cover = maskMake(d.w, d.h);
    for (size_t i = 0; i < d.px.size(); ++i)
        cover.v[i] = d.px[i].a;
    const float grow = 14 * designScale;
    Mask shadow = maskBlur(maskGrow(cover, grow), grow);
    const Rgb ink{0.0f, 0.01f, 0.05f};
    const float opacity = 0.75f;
    for (size_t i = 0; i < d.px.size(); ++i) {
        float x = float(i % size_t(d.w)) + 0.5f, y = float(i / size_t(d.w)) + 0.5f;
        float inside = std::min({x - a.x, a.x + a.w - x, y - a.y, a.y + a.h - y});
        Pixel& p = d.px[i];
        float under =
            (1 - p.a) * std::min(1.0f, shadow.v[i]) * opacity * smoothstep(0.0f, grow, inside);
        p.r += under * ink.r;
        p.g += under * ink.g;
        p.b += under * ink.b;
        p.a += under;
    }
}

struct Role {
    const char* caption;
    const char* word;
};

// One role card: a small script caption, the role in gold and a glowing rule under it.
Image roleCard(Studio& st, float ndcW, float ndcH, const Role& role, Clear clear = {}) {
    Image d = designCanvas(ndcW, ndcH);
    Area a = clearArea(d, ndcW, ndcH, clear);
    TextStyle caption = styleNeon({0.9f, 0.97f, 1.0f}, {0.2f, 0.5f, 1.0f}, FontId::Script);
    caption.outline = 0.03f;
    caption.outlineColour = {0.02f, 0.04f, 0.15f};
    textDrawBox(d, st.fonts, caption, role.caption,
                {a.x + a.w * 0.1f, a.y + a.h * 0.12f, a.w * 0.8f, a.h * 0.25f});
    TextStyle word = styleGold();
    word.tracking = 0.05f;
    textDrawBox(d, st.fonts, word, role.word,
                {a.x + a.w * 0.04f, a.y + a.h * 0.36f, a.w * 0.92f, a.h * 0.38f});
    Mask rule = maskFromDistance(d.w, d.h, [&](float x, float y) {
        float ry = a.y + a.h * 0.82f;
        return sdSegment(x, y, a.x + a.w * 0.18f, ry, a.x + a.w * 0.82f, ry, 3);
    });
    imageOverMask(d, maskBlur(rule, 14), 0, 0, {0.3f, 0.7f, 1.0f}, 0.8f);
    imageOverMask(d, rule, 0, 0, {0.85f, 0.95f, 1.0f});
    shadowUnder(d, a);
    return d;
}

// What made a part: a headline and lines under it.
Image madeOf(Studio& st, float ndcW, float ndcH, const std::string& headline,
             const std::vector<std::string>& lines, Clear clear = {}) {
    Image d = designCanvas(ndcW, ndcH);
    Area a = clearArea(d, ndcW, ndcH, clear);
    TextStyle head = styleChrome();
    head.tracking = 0.04f;
    textDrawBox(d, st.fonts, head, headline,
                {a.x + a.w * 0.06f, a.y + a.h * 0.04f, a.w * 0.88f, a.h * 0.3f});
    TextStyle body = styleChrome(FontId::Narrow);
    body.top = {1, 1, 1};
    body.bottom = {0.7f, 0.85f, 1.0f};
    body.glow = 0.1f;
    body.glowColour = {0.1f, 0.3f, 0.8f};
    body.gloss = 0;
    textBlock(d, st.fonts, body, lines,
              {a.x + a.w * 0.06f, a.y + a.h * 0.36f, a.w * 0.88f, a.h * 0.6f});
    shadowUnder(d, a);
    return d;
}

// Comments give each card's quad at rest, (x, y, w, h) on screen.
void makeTextCards(Studio& st) {
    const float m = edgeMargin;
    {
        Image tex = imageMake(512, 512);
        // (-0.9, -1, 0.8, 0.8) and (-1, -0.9, 0.8, 0.8)
        bandPlace(tex,
                  roleCard(st, 0.8f, 0.8f, {"the show's", "CODE"}, {0, 0, clearAbove(-1, 0.8f), m}),
                  0, 0.6f);
        bandPlace(
            tex,
            roleCard(st, 0.8f, 0.8f, {"the show's", "MUSIC"}, {m, 0, clearAbove(-0.9f, 0.8f), 0}),
            0.6f, 1);
        imageClamp(tex);
        studioSaveMasked(st, segments::segment2Cues.pictures.text1, tex);
    }
    {
        Image tex = imageMake(512, 512);
        // (0.3, 0.1, 0.8, 0.8) and (0.3, 0.3, 0.8, 0.8)
        bandPlace(tex,
                  roleCard(st, 0.8f, 0.8f, {"the show's", "PICTURES"},
                           {0, 0.1f + m, 0, clearBelow(0.1f)}),
                  0, 0.6f);
        bandPlace(tex,
                  roleCard(st, 0.8f, 0.8f, {"the show's", "SCENES"},
                           {0, 0.1f + m, 0.1f + m, clearBelow(0.3f)}),
                  0.6f, 1);
        imageClamp(tex);
        studioSaveMasked(st, segments::segment2Cues.pictures.text2, tex);
    }
    {
        Image tex = imageMake(512, 512);
        // (-0.9, -0.1, 1, 1) and (-1, -1, 1, 1)
        bandPlace(tex, roleCard(st, 1, 1, {"and its", "TOOLS"}, {0, 0, 0, clearBelow(-0.1f)}), 0,
                  0.45f);
        bandPlace(tex, roleCard(st, 1, 1, {"all of it", "BUILT ON"}, {m, 0, clearAbove(-1, 1), m}),
                  0.45f, 1);
        imageClamp(tex);
        studioSaveMasked(st, segments::segment2Cues.pictures.text3, tex);
    }
}

void makeNameCards(Studio& st) {
    const float m = edgeMargin;
    {
        // (0.1, -0.2, 1, 1.2)
        Image tex = imageMake(512, 512);
        bandPlace(tex,
                  madeOf(st, 1, 1.2f, "C++20",
                         {"OpenGL 1.1 and freeglut", "its own scene engine",
                          "its own XM music engine", "SDL2 for the sound card"},
                         {0, 0.1f + m, 0.14f, clearBelow(-0.2f)}),
                  0, 1);
        imageClamp(tex);
        studioSaveMasked(st, segments::segment2Cues.pictures.name1, tex);
    }
    {
        // The upper card is shown from v 0.45 to 1.05: its last twentieth wraps onto the
        // texture's bottom rows, which the lower card leaves empty.
        Image tex = imageMake(512, 512);
        const float upperH = 0.8f * 0.55f / 0.6f;
        // (0.3, 0.3, 0.8, 0.8): the card's top stands above the screen's.
        bandPlace(tex,
                  madeOf(st, 0.8f, upperH, "7 XM SONGS",
                         {"composed by makedata", "played by our own", "256-voice mixer"},
                         {0, 0.1f + m, 0.3f + upperH - 1 + m, clearBelow(0.3f)}),
                  0.45f, 1);
        // (-1, -0.9, 0.8, 0.8)
        bandPlace(tex,
                  madeOf(st, 0.8f, 0.8f, "6 SCENES",
                         {"lathes, tubes, terrain", "sprites and particles", "grown by makedata"},
                         {m, 0, clearAbove(-0.9f, 0.8f), 0.12f}),
                  0, 0.45f);
        imageClamp(tex);
        studioSaveMasked(st, segments::segment2Cues.pictures.name2, tex);
    }
    {
        Image tex = imageMake(512, 512);
        // (0.2, -1, 0.9, 0.8)
        bandPlace(tex,
                  madeOf(st, 0.9f, 0.8f, "MAKEDATA",
                         {"songs, pictures and scenes", "an XM renderer, a show capture",
                          "the twirlo plug-in and its host"},
                         {0, 0.1f + m, clearAbove(-1, 0.8f), m}),
                  0.35f, 0.95f);
        // (0.2, 0.1, 0.8, 0.7)
        bandPlace(tex,
                  madeOf(st, 0.8f, 0.7f, "DEBIAN",
                         {"GCC, CMake, Mesa", "SDL2, FreeType", "libjpeg-turbo, GoogleTest"},
                         {0, m, 0, clearBelow(0.1f)}),
                  0, 0.35f);
        imageClamp(tex);
        studioSaveMasked(st, segments::segment2Cues.pictures.name3, tex);
    }
    {
        Image tex = imageMake(512, 512);
        // (-0.9, -1, 0.8, 0.8), showing v 0.1 to 1
        bandPlace(tex,
                  madeOf(st, 0.8f, 0.8f * 0.9f, "PAINTED IN CODE",
                         {"letters set by FreeType", "URW and DejaVu fonts", "packed by TurboJPEG"},
                         // drawn 0.8 high on screen: the card's units are 0.9 of the screen's
                         {0, 0, 0.9f * clearAbove(-1, 0.8f), m}),
                  0.1f, 1);
        imageClamp(tex);
        studioSaveMasked(st, segments::segment2Cues.pictures.name4, tex);
    }
}

// The painter: a penguin in a beret, in a gold medallion.
void makePortrait(Studio& st) {
    // (0, -1, 0.8, 0.8), showing v 0.1 to 1: the label keeps clear of the screen's bottom, and
    // the medallion of the marbles' band above.
    Image d = designCanvas(0.8f, 0.8f * 0.9f);
    float w = float(d.w), h = float(d.h) * (1 - edgeMargin / (0.8f * 0.9f));
    const float above = float(d.h) * clearAbove(-1, 0.8f) / 0.8f;
    float cy = above + (h - above) * 0.47f, r = (h - above) * 0.4f, cx = w * 0.5f, u = r / 100;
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
    shadowUnder(d, {0, above, w, h - above});
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0.1f, 1);
    studioSaveMasked(st, segments::segment2Cues.pictures.pimpo, tex);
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
