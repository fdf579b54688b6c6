/*
 * Turns strings into glyph coverage masks with FreeType and paints those masks onto images in
 * layers. fontsOpen must succeed first, because setting text uses the stored faces unchecked.
 * Measuring and drawing share one path: textSet renders a line, textFitSize scales a trial run of
 * it to a box, and textDrawBox and textBlock choose a size and position before textDraw composites
 * the result. Each textSet call changes the size and glyph slot of the face held in Fonts, so two
 * calls must not use the same face at once.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace pictures {

namespace {

const char* const fontDirs[] = {"/usr/share/fonts/opentype/urw-base35",
                                "/usr/share/fonts/truetype/urw-base35",
                                "/usr/share/fonts/truetype/dejavu"};

// The fallback is looked up in the same directories, and only when the wanted file is in none of
// them; a wanted file that exists but fails to load is an error.
struct FontChoice {
    const char* wanted;
    const char* fallback;
};

// Indexed by FontId.
const FontChoice fontChoices[] = {
    {"URWGothic-Demi.otf", "DejaVuSans-Bold.ttf"},
    {"URWGothic-Book.otf", "DejaVuSans.ttf"},
    {"Z003-MediumItalic.otf", "DejaVuSerif-Bold.ttf"},
    {"URWBookman-Demi.otf", "DejaVuSerif-Bold.ttf"},
    {"NimbusSansNarrow-Bold.otf", "DejaVuSans-Bold.ttf"},
    {"NimbusSans-Bold.otf", "DejaVuSans-Bold.ttf"},
    {"NimbusMonoPS-Bold.otf", "DejaVuSansMono-Bold.ttf"},
};

std::string findFont(const char* name) {
    for (const char* dir : fontDirs) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        // With an error code, a directory that cannot be read counts as a miss instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            return p.string();
    }
    return {};
}

FT_Face faceOf(Fonts& fonts, FontId id) {
    return FT_Face(fonts.faces[size_t(id)].face);
}

// Decodes UTF-8 into code points; stray bytes become '?'.
std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 110 means one, 1110
        // two, 11110 three. A sequence running past the end of the string is replaced one byte at
        // a time.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, and each further byte adds six bits: C3 A9 gives
        // 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3fu >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (uint8_t(s[i + size_t(k)]) & 0x3fu);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

} // namespace

Fonts::~Fonts() {
    // Faces go before the library that owns them, since closing the library would leave their
    // handles dangling. The null checks cover a Fonts that was never opened or only partly opened.
    for (FontFace& f : faces)
        if (f.face)
            FT_Done_Face(FT_Face(f.face));
    if (library)
        FT_Done_FreeType(FT_Library(library));
}

bool fontsOpen(Fonts& fonts) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "makedata: FreeType does not start\n");
        return false;
    }
    // Stored before any face loads, so the destructor also cleans up after an early return.
    fonts.library = lib;
    for (size_t i = 0; i < fonts.faces.size(); ++i) {
        std::string file = findFont(fontChoices[i].wanted);
        if (file.empty()) {
            std::fprintf(stderr, "makedata: font %s missing, using %s\n", fontChoices[i].wanted,
                         fontChoices[i].fallback);
            file = findFont(fontChoices[i].fallback);
        }
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "makedata: no usable font for %s\n", fontChoices[i].wanted);
            return false;
        }
        fonts.faces[i] = {face, file};
    }
    return true;
}

TextRun textSet(Fonts& fonts, FontId font, const std::string& text, float size, float tracking) {
    FT_Face face = faceOf(fonts, font);
    // At 72 dpi a point is a pixel, so the size in 1/64 units is simply size * 64.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
    struct Placed {
        int x, y, w, h;
        std::vector<uint8_t> bits;
    };
    std::vector<Placed> glyphs;
    float pen = 0;
    FT_UInt previous = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
    for (uint32_t cp : codePoints(text)) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Glyph index 0 stands for a missing character and takes no part in kerning. Kerning and
        // advances are in 1/64 pixel, hence the division.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &k);
            pen += float(k.x) / 64.0f;
        }
        previous = index;
        // Without hinting, outlines scale evenly with size, which lets textFitSize extrapolate
        // from one trial size.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        FT_GlyphSlot g = face->glyph;
        // The pen stays fractional and only the placement is rounded, so rounding errors do not
        // build up along the line. FreeType measures bitmap_top upwards from the baseline; the
        // negation makes y run down.
        Placed p{int(std::lround(pen)) + g->bitmap_left,
                 -g->bitmap_top,
                 int(g->bitmap.width),
                 int(g->bitmap.rows),
                 {}};
        // The next load overwrites the slot's bitmap, so it is copied here, row by row because the
        // pitch may exceed the width.
        for (int r = 0; r < p.h; ++r) {
            const uint8_t* row = g->bitmap.buffer + r * g->bitmap.pitch;
            p.bits.insert(p.bits.end(), row, row + p.w);
        }
        // Spaces have no bitmap: they move the pen but do not widen the ink bounds.
        if (p.w > 0 && p.h > 0) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x + p.w);
            maxY = std::max(maxY, p.y + p.h);
            glyphs.push_back(std::move(p));
        }
        pen += float(g->advance.x) / 64.0f + tracking * size;
    }
    TextRun run;
    if (glyphs.empty())
        return run;
    run.ink = maskMake(maxX - minX, maxY - minY);
    for (const Placed& p : glyphs)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                float& d = at(run.ink, p.x - minX + x, p.y - minY + y);
                // Where neighbouring glyphs overlap, the stronger coverage wins, so the value
                // stays within 1.
                d = std::max(d, float(p.bits[size_t(y * p.w + x)]) / 255.0f);
            }
    run.width = float(run.ink.w);
    run.height = float(run.ink.h);
    return run;
}

namespace {

float styleMargin(const TextStyle& s, float scale) {
    return (s.outline + s.glow * 1.5f) * scale +
           std::max(std::fabs(s.shadowX), std::fabs(s.shadowY)) * scale + s.shadowBlur * scale;
}

} // namespace

float textFitSize(Fonts& fonts, const TextStyle& style, const std::string& text, float w, float h) {
    const float probe = 100;
    TextRun run = textSet(fonts, style.font, text, probe, style.tracking);
    if (run.width <= 0)
        return probe;
    // The effects scale with the size, so they take their share of the room too.
    float margin = 2 * (style.outline + style.glow * 1.6f);
    // Ink and margin both grow in proportion to size. If the ink is 400 wide at 100 and margin is
    // 0.474, a width of 447.4 allows 447.4 / (4 + 0.474) = 100. The shadow is not counted.
    float size = std::min(w / (run.width / probe + margin), h / (run.height / probe + margin));
    return std::max(1.0f, size);
}

void textDraw(Image& dst, Fonts& fonts, const TextStyle& s, const std::string& text, float cx,
              float cy, float size) {
    TextRun run = textSet(fonts, s.font, text, size, s.tracking);
    if (run.width <= 0)
        return;
    int pad = int(std::ceil(styleMargin(s, size) + 4));
    Mask ink = maskPad(run.ink, pad);
    // Taking the padding off again keeps the ink itself, not the padded mask, centred on the
    // point.
    int ox = int(std::lround(cx - run.width / 2)) - pad;
    int oy = int(std::lround(cy - run.height / 2)) - pad;
    // Shadow and halo are made from the outlined shape, so they start at the outline's edge. The
    // layers go on from back to front.
    Mask shape = s.outline > 0 ? maskGrow(ink, s.outline * size) : ink;
    if (s.shadowOpacity > 0) {
        Mask shadow = s.shadowBlur > 0 ? maskBlur(shape, s.shadowBlur * size) : shape;
        imageOverMask(dst, shadow, ox + int(std::lround(s.shadowX * size)),
                      oy + int(std::lround(s.shadowY * size)), {0, 0, 0}, s.shadowOpacity);
    }
    if (s.glow > 0) {
        Mask halo = maskBlur(shape, s.glow * size);
        // The gain is clamped before the 0.75 ceiling: at strength 1.2, a blurred 0.5 becomes 0.45
        // and a 0.9 becomes 0.75.
        for (float& v : halo.v)
            v = std::min(1.0f, v * s.glowStrength) * 0.75f;
        imageOverMask(dst, halo, ox, oy, s.glowColour);
    }
    if (s.outline > 0)
        imageOverMask(dst, shape, ox, oy, s.outlineColour);
    float top = float(oy + pad), height = std::max(1.0f, run.height);
    imageOverMaskShaded(dst, ink, ox, oy, [&](float, float y) {
        return rgbMix(s.top, s.bottom, std::clamp((y - top) / height, 0.0f, 1.0f));
    });
    if (s.gloss > 0) {
        Mask sheen = ink;
        for (int y = 0; y < sheen.h; ++y) {
            float t = (float(y - pad) + 0.5f) / height;
            // The sheen falls from 0.85 of the gloss at the ink's top to 0.25 of it at 45% of the
            // height, then stops abruptly.
            float k = t < 0.45f ? s.gloss * (1 - t / 0.45f) * 0.6f + s.gloss * 0.25f : 0;
            for (int x = 0; x < sheen.w; ++x)
                at(sheen, x, y) *= k;
        }
        imageOverMask(dst, sheen, ox, oy, {1, 1, 1});
    }
}

float textDrawBox(Image& dst, Fonts& fonts, const TextStyle& style, const std::string& text,
                  Box box, int align, float maxSize) {
    float size = std::min(maxSize, textFitSize(fonts, style, text, box.w, box.h));
    // Set again at the final size, because maxSize may have lowered it and side alignment needs
    // the real ink width.
    TextRun run = textSet(fonts, style.font, text, size, style.tracking);
    float margin = (style.outline + style.glow * 1.6f) * size;
    float cx = box.x + box.w / 2;
    if (align < 0)
        cx = box.x + margin + run.width / 2;
    else if (align > 0)
        cx = box.x + box.w - margin - run.width / 2;
    textDraw(dst, fonts, style, text, cx, box.y + box.h / 2, size);
    return size;
}

float textBlock(Image& dst, Fonts& fonts, const TextStyle& style,
                const std::vector<std::string>& lines, Box box, int align, float maxSize) {
    if (lines.empty())
        return 0;
    float slot = box.h / float(lines.size());
    float size = maxSize;
    for (const std::string& line : lines)
        size = std::min(size, textFitSize(fonts, style, line, box.w, slot));
    // The common size is no larger than any line's own fit, so textDrawBox keeps it: fits of 40,
    // 55 and 48 all draw at 40. Each line's ink is centred in its slot, so baselines need not be
    // evenly spaced.
    for (size_t i = 0; i < lines.size(); ++i)
        textDrawBox(dst, fonts, style, lines[i], {box.x, box.y + slot * float(i), box.w, slot},
                    align, size);
    return size;
}

} // namespace pictures
