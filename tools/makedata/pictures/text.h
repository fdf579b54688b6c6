// Lettering for the show's pictures: Debian's fonts through FreeType, set into coverage masks and
// painted with a demo's finish (gradient fill, outline, glow, drop shadow, gloss).
#pragma once

#include "raster.h"

#include <array>
#include <string>
#include <vector>

namespace pictures {

enum class FontId { Gothic, GothicBook, Script, Bookman, Narrow, Sans, Mono, Count };

struct FontFace {
    void* face = nullptr; // FT_Face
    std::string file;
};

// Owns the FreeType library and one face per FontId; faces fall back to DejaVu when missing.
struct Fonts {
    void* library = nullptr; // FT_Library
    std::array<FontFace, size_t(FontId::Count)> faces;
    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts();
};

// Loads every face; false (with the reason on stderr) when no usable font exists.
bool fontsOpen(Fonts& fonts);

struct TextRun {
    Mask ink;        // coverage, tight around the ink
    float width = 0; // ink width and height in pixels
    float height = 0;
};

// Sets one line at the given pixel size; tracking adds that fraction of the size between glyphs.
TextRun textSet(Fonts& fonts, FontId font, const std::string& text, float size, float tracking = 0);

struct TextStyle {
    FontId font = FontId::Gothic;
    float tracking = 0;
    Rgb top{1, 1, 1}; // fill gradient from the ink's top to its bottom
    Rgb bottom{1, 1, 1};
    // Effects are fractions of the type size, so a style looks the same at any size.
    float outline = 0;
    Rgb outlineColour{0, 0, 0};
    float glow = 0; // blur radius of the halo around the outlined shape
    Rgb glowColour{1, 1, 1};
    float glowStrength = 1;
    float shadowX = 0, shadowY = 0, shadowBlur = 0, shadowOpacity = 0;
    float gloss = 0; // white sheen over the upper half of the letters
};

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

// Largest size at which the line's ink fits inside w × h.
float textFitSize(Fonts& fonts, const TextStyle& style, const std::string& text, float w, float h);
// Draws one line with its ink centred on (cx, cy) at the given size.
void textDraw(Image& dst, Fonts& fonts, const TextStyle& style, const std::string& text, float cx,
              float cy, float size);
// Fits a line into the box (keeping room for the outline and glow) and centres it there;
// returns the size used. align -1 puts it against the left edge, 1 against the right.
float textDrawBox(Image& dst, Fonts& fonts, const TextStyle& style, const std::string& text,
                  Box box, int align = 0, float maxSize = 1e9f);

// Stacks lines evenly in a box, all at the largest size at which every one fits its slot.
float textBlock(Image& dst, Fonts& fonts, const TextStyle& style,
                const std::vector<std::string>& lines, Box box, int align = 0,
                float maxSize = 1e9f);

} // namespace pictures
