// Greetings: the pictures flashed over the tunnel (added onto it, so black is nothing) and the two
// pages that scroll up at the start of the last segment.
#include "studio.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

struct Greeting {
    const char* name;
    const char* line;
    // Share of the 1.2 × 1.2 quad that is on screen: from the left, and from the bottom.
    float visibleX = 1;
    float visibleY = 1;
};

// The tunnel's rings and lights are orange and gold, and these pictures are added onto it:
// only cool hues and near-white letters stay apart from them where a ring passes behind.
const Rgb greetHues[] = {{0.2f, 0.75f, 1.0f}, {1.0f, 0.25f, 0.75f}, {0.3f, 1.0f, 0.55f},
                         {0.6f, 0.45f, 1.0f}, {0.15f, 1.0f, 0.9f},  {0.9f, 0.35f, 1.0f}};

Image greetHalf(Studio& st, const Greeting& g, Rgb hue, uint32_t seed) {
    Image d = designCanvas(1.2f, 1.2f, {0, 0, 0, 1});
    float w = float(d.w) * g.visibleX, top = float(d.h) * (1 - g.visibleY);
    float h = float(d.h) - top;
    float cx = w * 0.5f, cy = top + h * 0.52f;
    addStarburst(d, cx, cy, std::min(w, h) * 0.5f, 14, rgbScale(hue, 0.45f), 12, seed);
    Mask ring = maskFromDistance(d.w, d.h, [&](float x, float y) {
        return std::fabs(sdEllipse(x, y, cx, cy, w * 0.44f, h * 0.36f)) - 2.5f;
    });
    imageAddMask(d, maskBlur(ring, 12), 0, 0, hue, 0.9f);
    imageAddMask(d, ring, 0, 0, rgbScale(rgbMix(hue, {1, 1, 1}, 0.4f), 0.7f));
    TextStyle caption = styleNeon({0.9f, 0.9f, 1.0f}, {0.3f, 0.4f, 1.0f}, FontId::Script);
    textDrawBox(d, st.fonts, caption, "greetings to",
                {cx - w * 0.3f, top + h * 0.2f, w * 0.6f, h * 0.16f});
    // Near-white cores with a tight halo: letters that saturate to white read against a ring.
    TextStyle name = styleNeon(rgbMix(hue, {1, 1, 1}, 0.55f), hue);
    name.tracking = 0.04f;
    name.glow = 0.1f;
    textDrawBox(d, st.fonts, name, g.name, {w * 0.1f, top + h * 0.38f, w * 0.8f, h * 0.26f});
    TextStyle line = styleNeon({1.0f, 1.0f, 1.0f}, rgbScale(hue, 0.7f), FontId::Sans);
    line.top = {1, 1, 1};
    line.glow = 0.08f;
    textDrawBox(d, st.fonts, line, g.line, {w * 0.12f, top + h * 0.65f, w * 0.76f, h * 0.13f});
    imageClamp(d);
    return d;
}

struct GreetPicture {
    segments::CuePicture file;
    Greeting lower, upper;
};

void makeTunnelGreetings(Studio& st) {
    const GreetPicture pictures[] = {
        {segments::segment3Cues.pictures.greetz,
         {"DEBIAN", "for the whole toolbox", 0.83f, 0.83f},
         {"GCC", "for every build", 1, 1}},
        {segments::segment3Cues.pictures.greetz1,
         {"FREEGLUT", "for windows and keys", 0.83f, 1},
         {"SDL", "for the sound", 1, 0.67f}},
        {segments::segment3Cues.pictures.greetz2,
         {"LIBJPEG-TURBO", "for every picture", 1, 1},
         {"CMAKE", "for the builds", 1, 1}},
        {segments::segment3Cues.pictures.greetz3,
         {"GOOGLETEST", "for the safety net", 1, 1},
         {"THE TRACKERS", "FT2, OpenMPT and libxmp", 1, 1}},
        {segments::segment3Cues.pictures.greetz5,
         {"MESA 3D", "for OpenGL everywhere", 1, 1},
         {"FREETYPE", "for every letter", 0.75f, 1}},
        // The lower greeting arrives while THANKS still stands above it: it keeps to the lower
        // part of its quad, clear of the title's lines.
        {segments::segment3Cues.pictures.greetz6,
         {"THE LINUX KERNEL", "the penguin's heart", 1, 0.66f},
         {"THE DEMOSCENE", "for decades of wonders", 1, 1}},
    };
    uint32_t seed = 40;
    size_t hue = 0;
    for (const GreetPicture& p : pictures) {
        Image tex = imageMake(512, 512, {0, 0, 0, 1});
        bandPlace(tex, greetHalf(st, p.lower, greetHues[hue++ % 6], seed++), 0, 0.5f);
        bandPlace(tex, greetHalf(st, p.upper, greetHues[hue++ % 6], seed++), 0.5f, 1);
        studioSave(st, p.file, tex, JpegKind::Opaque);
    }
}

void makeThanks(Studio& st) {
    // The quad runs 0.1 past the top of the screen, and the last greeting shares its lower part.
    Image d = designCanvas(1.2f, 1.2f, {0, 0, 0, 1});
    float w = float(d.w), h = float(d.h), cy = h * 0.36f;
    // Cool light and near-white letters, as the greetings: it shows over the amber stretch of
    // the tunnel, where warm letters would sink into the stripes and hoops.
    addStarburst(d, w / 2, cy, w * 0.42f, 18, {0.2f, 0.5f, 0.9f}, 10, 77);
    imageAddGlow(d, w / 2, cy, w * 0.4f, {0.05f, 0.12f, 0.3f}, 1.5f);
    TextStyle big = styleNeon({1.0f, 0.97f, 0.9f}, {0.3f, 0.6f, 1.0f});
    big.tracking = 0.06f;
    textDrawBox(d, st.fonts, big, "THANKS", {w * 0.1f, h * 0.2f, w * 0.8f, h * 0.26f});
    TextStyle script = styleNeon({0.9f, 0.95f, 1.0f}, {0.3f, 0.5f, 1.0f}, FontId::Script);
    textBlock(d, st.fonts, script, {"to everyone who writes", "and shares free software"},
              {w * 0.12f, h * 0.46f, w * 0.76f, h * 0.2f});
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::segment3Cues.pictures.thanks, tex, JpegKind::Opaque);
}

struct PageEntry {
    const char* head;
    const char* line;
};

// An opaque page that scrolls up over black. The segment's two page quads leave a tenth of a
// page between them, so the lettering runs from each page's very top to its very bottom and the
// entries follow each other across the join nearly as they do on a page. Lettered straight on
// black: nothing marks where one page ends and the next begins.
Image greetPage(Studio& st, const char* title, const char* titleLine,
                const std::vector<PageEntry>& entries, bool finale) {
    Image d = designCanvas(1.4f, 2.0f, {0, 0, 0, 1});
    float w = float(d.w), h = float(d.h);
    const float edge = h * 0.012f; // room for the letters' glow at the page's top and bottom
    float y = edge;
    auto gem = [&](float gy) {
        imageAddGlow(d, w / 2, gy, 40, {0.3f, 0.5f, 1.0f}, 2);
        imageAddGlow(d, w / 2, gy, 10, {1, 1, 1}, 1);
    };
    if (title) {
        TextStyle t = styleGold();
        t.tracking = 0.05f;
        textDrawBox(d, st.fonts, t, title, {w * 0.08f, y, w * 0.84f, h * 0.12f});
        TextStyle s = styleNeon({0.9f, 0.95f, 1.0f}, {0.3f, 0.5f, 1.0f}, FontId::Script);
        textDrawBox(d, st.fonts, s, titleLine, {w * 0.12f, y + h * 0.12f, w * 0.76f, h * 0.07f});
        y += h * 0.22f;
        gem(y - h * 0.01f);
    }
    // Slots from the first head's top to the last line's foot (a slot's head starts 0.08 into
    // it, its line ends 0.82 into it).
    const float foot = finale ? h * 0.66f : h - edge;
    const float slot = (foot - y) / (float(entries.size()) - 1 + 0.82f - 0.08f);
    y -= slot * 0.08f;
    TextStyle head = styleChrome();
    TextStyle line = styleChrome(FontId::Bookman);
    line.top = {0.95f, 0.9f, 0.8f};
    line.bottom = {0.85f, 0.6f, 0.35f};
    line.glowColour = {0.8f, 0.4f, 0.1f};
    line.glow = 0.08f;
    line.gloss = 0;
    float headSize = 1e9f, lineSize = 1e9f;
    for (const PageEntry& e : entries) {
        headSize = std::min(headSize, textFitSize(st.fonts, head, e.head, w * 0.84f, slot * 0.42f));
        lineSize = std::min(lineSize, textFitSize(st.fonts, line, e.line, w * 0.7f, slot * 0.3f));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        float sy = y + slot * float(i);
        textDrawBox(d, st.fonts, head, entries[i].head,
                    {w * 0.08f, sy + slot * 0.08f, w * 0.84f, slot * 0.42f}, 0, headSize);
        textDrawBox(d, st.fonts, line, entries[i].line,
                    {w * 0.15f, sy + slot * 0.52f, w * 0.7f, slot * 0.3f}, 0, lineSize);
        if (i + 1 < entries.size())
            gem(sy + slot * 0.95f);
    }
    if (finale) {
        float fy = h * 0.7f;
        TextStyle t = styleGold();
        textBlock(d, st.fonts, t, {"THANKS FOR", "WATCHING"},
                  {w * 0.08f, fy, w * 0.84f, h * 0.18f});
        TextStyle s = styleNeon({0.9f, 0.95f, 1.0f}, {0.3f, 0.5f, 1.0f}, FontId::Script);
        textDrawBox(d, st.fonts, s, "Linux does it better ;)",
                    {w * 0.1f, fy + h * 0.19f, w * 0.8f, h * 0.08f});
    }
    imageClamp(d);
    return d;
}

void makeGreetPages(Studio& st) {
    Image page1 = greetPage(st, "GREETINGS", "to the demoscene at large",
                            {{"ALL THE CODERS", "of intros big and tiny"},
                             {"THE TRACKERS", "and chip musicians"},
                             {"THE PIXEL ARTISTS", "ANSI and ASCII too"},
                             {"THE PARTY CREWS", "and their sleepless nights"}},
                            false);
    Image tex = imageMake(512, 512);
    bandPlace(tex, page1, 0, 1);
    studioSave(st, segments::segment7Cues.pictures.greets1, tex, JpegKind::Opaque);
    Image page2 = greetPage(st, nullptr, nullptr,
                            {{"FREE SOFTWARE", "everyone who shares code"},
                             {"LINUX HACKERS", "from kernel to desktop"},
                             {"DEBIAN PEOPLE", "who package it all"}},
                            true);
    bandPlace(tex, page2, 0, 1);
    studioSave(st, segments::segment7Cues.pictures.greets2, tex, JpegKind::Opaque);
}

} // namespace

void makeGreetingPictures(Studio& st) {
    makeTunnelGreetings(st);
    makeThanks(st);
    makeGreetPages(st);
}

} // namespace pictures
