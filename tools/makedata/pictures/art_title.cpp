// The loading screen, the title bands, the pictures around the title and the zooms of the tunnel.
#include "studio.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

constexpr float pi = 3.14159265f;

// This string and the show title below each go onto three pictures, so a change of wording here
// moves through all of them and has to suit boxes of very different widths.
const char* const productionName = "OPEN CIRCUIT";
const char* const showTitle = "MARBLOZ";

void addLine(Image& im, float y, float thickness, Rgb colour) {
    Mask m = maskFromDistance(im.w, im.h,
                              [&](float, float py) { return std::fabs(py - y) - thickness; });
    imageAddMask(im, maskBlur(m, thickness * 3), 0, 0, colour, 1.5f);
    imageAddMask(im, m, 0, 0, rgbMix(colour, {1, 1, 1}, 0.5f));
}

// Positions are divided by the canvas size, so the clouds keep their layout at any resolution. One
// noise value does two jobs: it blends the two darker colours and it bends the sine pattern that
// mixes in the third, which never weighs more than 0.45.
Rgb deepSpace(float x, float y, float w, float h, uint32_t seed) {
    float n = fbm(x / w * 4, y / h * 3, seed, 5);
    float v = 0.5f + 0.5f * std::sin(x / w * 9 + n * 6) * std::cos(y / h * 7 - n * 4);
    Rgb a = rgbHex(0x05061a), b = rgbHex(0x1a1050), c = rgbHex(0x0b2a55);
    return rgbMix(rgbMix(a, b, n), c, v * 0.45f);
}

void makeLoading(Studio& st) {
    // The heights and dot spacing below are plain canvas pixels, while the widths follow w. The
    // last box ends at 465, so another canvas scale means laying these out again.
    Image d = designCanvas(2.0f, 1.0f);
    float w = float(d.w), h = float(d.h);
    imageFill(d, [&](float x, float y) { return deepSpace(x, y, w, h, 11); });
    addLine(d, 10, 2.5f, {0.2f, 0.6f, 1.0f});
    addLine(d, h - 10, 2.5f, {0.2f, 0.6f, 1.0f});
    TextStyle small = styleChrome(FontId::GothicBook);
    small.tracking = 0.25f;
    textDrawBox(d, st.fonts, small, productionName, {0, 40, w, 70});
    textDrawBox(d, st.fonts, styleGold(), "LOADING", {w * 0.15f, 110, w * 0.7f, 220});
    // Twelve dots centred on the screen: the offset runs from -5.5 to 5.5 steps of 44 pixels. They
    // brighten from 0.25 on the left to 1 on the right, like a progress bar filling up.
    for (int i = 0; i < 12; ++i) {
        float x = w * 0.5f + (float(i) - 5.5f) * 44;
        float k = 0.25f + 0.75f * float(i) / 11;
        imageAddGlow(d, x, 350, 26, rgbScale({0.4f, 0.8f, 1.0f}, k), 2.5f);
        imageAddGlow(d, x, 350, 8, rgbScale({1, 1, 1}, k), 1.0f);
    }
    TextStyle script = styleNeon({0.9f, 0.85f, 1.0f}, {0.5f, 0.3f, 1.0f}, FontId::Script);
    textDrawBox(d, st.fonts, script, "Linux does it better ;)", {0, 385, w, 80});
    Image tex = imageMake(512, 256);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::loadingCues.pictures.loading, tex, JpegKind::Opaque);
}

void makeThink2(Studio& st) {
    Image d = designCanvas(2, 2);
    float w = float(d.w), h = float(d.h);
    imageFill(d, [&](float x, float y) {
        // The 0.75 makes up for the 4:3 screen, so the darkening is round. In a corner r is
        // hypot(0.5, 0.375) = 0.625, and times 1.6 that is exactly 1: the dark colour is reached
        // in full just at the corners.
        float r = std::hypot(x / w - 0.5f, (y / h - 0.5f) * 0.75f);
        Rgb c = deepSpace(x, y, w, h, 21);
        return rgbMix(rgbScale(c, 1.6f), {0.01f, 0.0f, 0.03f}, std::min(1.0f, r * 1.6f));
    });
    const Rgb hues[] = {rgbHex(0x3060ff), rgbHex(0xff4080), rgbHex(0x30d0a0), rgbHex(0xffb030),
                        rgbHex(0x9050ff)};
    for (int i = 0; i < 46; ++i) {
        // Marbles are strewn on an ellipse around the lettering. With noise from 0 to 1, dist runs
        // from 0.36 to 0.96, so centres lie about 0.2 to 0.53 of the width from the middle; some
        // fall off the canvas and paintMarble clips them. The second argument tells the draws for
        // one marble apart, so each needs its own number.
        float a = hashNoise(i, 1, 7) * 2 * pi;
        float dist = 0.36f + 0.6f * hashNoise(i, 2, 7);
        float cx = w * 0.5f + std::cos(a) * dist * w * 0.55f;
        float cy = h * 0.5f + std::sin(a) * dist * h * 0.55f;
        // Multiplying two noise values favours small results, so most radii stay near 26 and few
        // come close to 86.
        float r = 26 + 60 * hashNoise(i, 3, 7) * hashNoise(i, 4, 7);
        paintMarble(d, cx, cy, r, hues[i % 5], uint32_t(i));
    }
    imageAddGlow(d, w * 0.5f, h * 0.52f, w * 0.45f, {0.25f, 0.12f, 0.35f}, 1.5f);
    TextStyle think = styleNeon({0.85f, 0.95f, 1.0f}, {0.2f, 0.6f, 1.0f}, FontId::Script);
    think.shadowOpacity = 0.7f;
    think.shadowX = think.shadowY = 0.04f;
    think.shadowBlur = 0.04f;
    textDrawBox(d, st.fonts, think, "think", {w * 0.2f, h * 0.22f, w * 0.6f, h * 0.24f});
    textDrawBox(d, st.fonts, styleGold(), showTitle, {w * 0.08f, h * 0.43f, w * 0.84f, h * 0.3f});
    TextStyle sub = styleChrome(FontId::GothicBook);
    sub.tracking = 0.2f;
    textDrawBox(d, st.fonts, sub, productionName, {w * 0.3f, h * 0.74f, w * 0.4f, h * 0.07f});
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::loadingCues.pictures.think, tex, JpegKind::Opaque);
}

// The title picture: five bands, each laid out for the quad that shows it.
void makeTitleBands(Studio& st) {
    // Five bands share this texture, hence its larger size. Their v ranges meet at 0.35, 0.55,
    // 0.71 and 0.81 and fill it from 0 to 1, so widening one band takes room from its neighbour
    // and has to agree with the quad that shows it.
    Image tex = imageMake(1024, 1024);
    {
        // At rest the quad runs 0.4 past the right edge: the name keeps to the part on screen.
        Image d = designCanvas(1.8f, 0.6f);
        TextStyle s = styleChrome();
        s.tracking = 0.06f;
        // Of the quad's 1.8 units 1.4 are on screen; the box uses 1.35 of them and leaves 0.05 as
        // a margin.
        textDrawBox(d, st.fonts, s, productionName, {0, 0, float(d.w) * 1.35f / 1.8f, float(d.h)});
        bandPlace(tex, d, 0.81f, 1.0f);
    }
    {
        Image d = designCanvas(1.0f, 0.35f);
        TextStyle s = styleNeon({1.0f, 0.95f, 0.85f}, {1.0f, 0.5f, 0.2f}, FontId::Script);
        s.outlineColour = {0.3f, 0.08f, 0.0f};
        s.outline = 0.035f;
        s.shadowOpacity = 0.6f;
        s.shadowX = s.shadowY = 0.03f;
        s.shadowBlur = 0.03f;
        // On the right of its band (x 0.35 to 0.88 on screen at rest), clear of the hero's halo
        // on the pedestal in the middle of the frame, which it would cross as it slides.
        textDrawBox(d, st.fonts, s, "presents",
                    {float(d.w) * 0.45f, 0, float(d.w) * 0.53f, float(d.h)});
        bandPlace(tex, d, 0.71f, 0.81f);
    }
    {
        Image d = designCanvas(1.7f, 0.595f);
        TextStyle s = styleGold();
        s.tracking = 0.04f;
        textDrawBox(d, st.fonts, s, showTitle, {0, 0, float(d.w), float(d.h)});
        bandPlace(tex, d, 0.55f, 0.71f);
    }
    {
        // Two lines: on one, the letters of this long, flat band came out a few pixels high.
        Image d = designCanvas(1.0f, 0.2f);
        TextStyle s = styleChrome(FontId::Bookman);
        s.glow = 0.08f;
        textBlock(d, st.fonts, s, {"a real-time journey", "in OpenGL"},
                  {float(d.w) * 0.05f, 0, float(d.w) * 0.9f, float(d.h)});
        bandPlace(tex, d, 0.35f, 0.55f);
    }
    {
        // Fully grown, the quad runs 0.3 past the right edge.
        Image d = designCanvas(2.0f, 0.7f);
        // Here w is not the canvas width but its usable part: 1.7 of the 2.0 units stay on screen,
        // less a margin of 0.05. The boxes below are fractions of that.
        float h = float(d.h), w = float(d.w) * 1.65f / 2.0f;
        TextStyle big = styleGold();
        big.tracking = 0.08f;
        textDrawBox(d, st.fonts, big, "LINUX", {w * 0.05f, 0, w * 0.9f, h * 0.6f});
        TextStyle script = styleNeon({0.9f, 0.97f, 1.0f}, {0.2f, 0.55f, 1.0f}, FontId::Script);
        script.outline = 0.03f;
        script.outlineColour = {0.02f, 0.05f, 0.2f};
        textDrawBox(d, st.fonts, script, "does it better ;)",
                    {w * 0.1f, h * 0.56f, w * 0.8f, h * 0.42f});
        bandPlace(tex, d, 0.0f, 0.35f);
    }
    // One clamp on the finished texture serves all five bands, so it has to come after the last
    // bandPlace.
    imageClamp(tex);
    studioSaveMasked(st, segments::segment1Cues.pictures.title, tex);
}

// The warp into the tunnel: rings rushing out of a white core. It holds the screen for the
// credits' last second, so it is a title card for the greetings: lettered, it reads as a pause
// that was meant, not as a picture that froze.
void makeTransition(Studio& st) {
    Image d = designCanvas(2, 2);
    float w = float(d.w), h = float(d.h);
    imageFill(d, [&](float x, float y) {
        // Both axes are divided by half the height, so r is 1 at the top and bottom edges and the
        // rings are round on the canvas.
        float dx = (x - w / 2) / (h / 2), dy = (y - h / 2) / (h / 2);
        // The floor keeps 1 / r finite at the centre: depth stops at 50.
        float r = std::max(0.02f, std::hypot(dx, dy));
        float a = std::atan2(dy, dx);
        // The inverse of the radius acts as distance down a tunnel: equal steps in depth crowd
        // together towards the centre, which makes flat rings read as perspective.
        float depth = 1 / r;
        float rings = 0.5f + 0.5f * std::sin(depth * 9);
        // The angle's factor must be a whole number, or the spokes would break where atan2 jumps
        // from pi to -pi. The depth term twists them into a spiral.
        float spokes = 0.5f + 0.5f * std::sin(a * 12 + depth * 2.5f);
        // Both factors lie between 0 and 1, which the fractional power needs; a negative base
        // would give NaN.
        float tile = std::pow(rings * spokes, 0.7f);
        float core = std::exp(-r * 3.2f);
        Rgb wall = rgbMix(rgbHex(0x101a60), rgbHex(0x40b0ff), tile);
        wall = rgbScale(wall, std::min(1.0f, 0.25f + r * 0.7f));
        // The core is pure white while exp(-3.2 r) * 1.4 is at least 1, that is out to r of about
        // 0.105, and fades into the walls from there.
        return rgbMix(wall, {1, 1, 1}, std::min(1.0f, core * 1.4f));
    });
    addStarburst(d, w / 2, h / 2, w * 0.6f, 24, {0.5f, 0.8f, 1.0f}, 18, 5);
    // Clamped before the band is darkened: a pixel the starburst had pushed to 2 would otherwise
    // keep 0.4 at the band's middle instead of 0.2, and the burst would shine through behind the
    // letters.
    imageClamp(d);
    // A dark band across the middle carries the lettering.
    for (int y = 0; y < d.h; ++y) {
        // At 0.47 of the height k falls to 0.2; a distance of 0.16 of the height away it is back
        // to about 0.71.
        float k = 1 - 0.8f * std::exp(-std::pow((float(y) + 0.5f - h * 0.47f) / (h * 0.16f), 2.0f));
        for (int x = 0; x < d.w; ++x) {
            Pixel& p = at(d, x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
    }
    // Pale letters on a soft near-black halo: a blue glow would sink into the blue walls.
    TextStyle script = styleNeon({1.0f, 1.0f, 1.0f}, {0.0f, 0.01f, 0.05f}, FontId::Script);
    script.bottom = {1.0f, 0.92f, 0.7f};
    script.outline = 0.05f;
    script.outlineColour = {0.0f, 0.01f, 0.06f};
    script.glow = 0.2f;
    script.glowStrength = 2.2f;
    textDrawBox(d, st.fonts, script, "into the tunnel for the",
                {w * 0.14f, h * 0.28f, w * 0.72f, h * 0.16f});
    TextStyle big = styleGold();
    big.tracking = 0.08f;
    textDrawBox(d, st.fonts, big, "GREETINGS", {w * 0.12f, h * 0.44f, w * 0.76f, h * 0.17f});
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::segment2Cues.pictures.transition, tex, JpegKind::Opaque);
}

// The zooms end with the picture's middle filling the screen for seconds: kept dark, it lets the
// tunnel and the greetings show through instead of a wash of light.
void darkenCentre(Image& im, float cx, float cy, float radius) {
    // Black out to 0.4 of the radius, then a smooth rise to the untouched picture at the full
    // radius. Only colour is scaled, not alpha. Callers run it after all painting, since a
    // starburst or glow added later would light the centre again.
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            float r = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            float k = smoothstep(radius * 0.4f, radius, r);
            Pixel& p = at(im, x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
}

// Zoomed out of the tunnel's centre and added onto it.
void makeThinkZoom(Studio& st) {
    // Opaque black is the neutral start for a picture that is added onto the scene: wherever
    // nothing is painted, nothing is added.
    Image d = designCanvas(2, 2, {0, 0, 0, 1});
    float w = float(d.w), h = float(d.h);
    addStarburst(d, w / 2, h / 2, h * 0.48f, 16, {1.0f, 0.55f, 0.15f}, 10, 3);
    imageAddGlow(d, w / 2, h / 2, h * 0.42f, {0.35f, 0.12f, 0.3f}, 1.6f);
    Mask ring = maskFromDistance(d.w, d.h, [&](float x, float y) {
        // The absolute value turns the disc's distance into a ring, five pixels to either side of
        // the circle.
        return std::fabs(sdCircle(x, y, w / 2, h / 2, h * 0.36f)) - 5;
    });
    imageAddMask(d, maskBlur(ring, 16), 0, 0, {0.3f, 0.6f, 1.0f}, 1.6f);
    imageAddMask(d, ring, 0, 0, {0.7f, 0.9f, 1.0f});
    TextStyle think = styleNeon({0.8f, 0.95f, 1.0f}, {0.2f, 0.5f, 1.0f}, FontId::Script);
    textDrawBox(d, st.fonts, think, "think", {w * 0.3f, h * 0.17f, w * 0.4f, h * 0.2f});
    TextStyle title = styleNeon({1.0f, 0.8f, 0.3f}, {1.0f, 0.4f, 0.05f});
    textDrawBox(d, st.fonts, title, showTitle, {w * 0.18f, h * 0.52f, w * 0.64f, h * 0.26f});
    darkenCentre(d, w / 2, h / 2, h * 0.06f);
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::segment3Cues.pictures.thinkZoom, tex, JpegKind::Opaque);
}

// A neon face with its hands to its cheeks, added onto the tunnel.
void makeScream(Studio& st) {
    // The figure is laid out in u, a hundredth of the height, on both axes, so its proportions do
    // not depend on the canvas size.
    Image d = designCanvas(2, 2, {0, 0, 0, 1});
    float w = float(d.w), h = float(d.h), cx = w / 2, cy = h * 0.5f, u = h / 100;
    Mask swirl = maskFromDistance(d.w, d.h, [&](float x, float y) {
        float r = std::hypot(x - cx, y - cy) / u;
        float a = std::atan2(y - cy, x - cx);
        float wave = std::sin(r * 0.55f + a * 3 + fbm(x / w * 3, y / h * 3, 9) * 5);
        // Lines appear where the wave is within 0.12 of zero; the factor 6 stretches that unitless
        // value towards pixels, for crisper edges. The last term grows inside radius 30 and
        // outweighs the lowest possible -0.72 from about 28.5 inwards, which keeps the swirl off
        // the face.
        return (std::fabs(wave) - 0.12f) * 6 + std::max(0.0f, 30 - r) * 0.5f;
    });
    for (size_t i = 0; i < swirl.v.size(); ++i) {
        float x = float(i % size_t(d.w)), y = float(i / size_t(d.w));
        float r = std::hypot(x - cx, y - cy) / u;
        // Leaves a faint ring: it fades in from radius 26 to 32 and out from 34 to 48, at 0.35 of
        // full strength at most.
        swirl.v[i] *= 0.35f * smoothstep(48, 34, r) * smoothstep(26, 32, r);
    }
    imageAddMask(d, swirl, 0, 0, {1.0f, 0.45f, 0.1f});
    addStarburst(d, cx, cy, h * 0.48f, 20, {0.2f, 0.6f, 1.0f}, 14, 8);
    // Takes a signed distance and draws only its outline, thick to either side of the zero line: a
    // wide coloured halo first, then a whitened core over it.
    auto neon = [&](const std::function<float(float, float)>& sd, Rgb c, float thick) {
        Mask line = maskFromDistance(d.w, d.h,
                                     [&](float x, float y) { return std::fabs(sd(x, y)) - thick; });
        imageAddMask(d, maskBlur(line, thick * 5), 0, 0, c, 2.0f);
        imageAddMask(d, line, 0, 0, rgbMix(c, {1, 1, 1}, 0.6f));
    };
    Rgb pink{1.0f, 0.25f, 0.7f}, cyan{0.2f, 0.9f, 1.0f}, gold{1.0f, 0.8f, 0.2f};
    // A head that narrows to the chin, as a scream draws the face long.
    neon(
        [&](float x, float y) {
            // The half-width shrinks from 17u at the centre line to 11.9u at 25u below it, while
            // the upper half stays a plain ellipse.
            float narrow = 1 - 0.3f * std::clamp((y - cy) / (25 * u), 0.0f, 1.0f);
            return sdEllipse(x, y, cx, cy - 2 * u, 17 * u * narrow, 25 * u);
        },
        pink, 0.9f * u);
    // Shoulders sweeping away below.
    for (float side : {-1.0f, 1.0f})
        neon(
            [&](float x, float y) {
                // t runs from 0 to 1 between 30u and 43u below the centre, and the curve moves
                // outwards from 10u to 34u. The square root is taken before t is tested, so it
                // needs its own guard against negative values.
                float t = (y - (cy + 30 * u)) / (13 * u);
                float bx = cx + side * (10 * u + 24 * u * std::sqrt(std::max(0.0f, t)));
                // The huge distance outside that span keeps the line from being drawn there.
                // Inside it, neon takes the absolute value once more, so the stroke reaches 0.1u +
                // 0.6u = 0.7u to each side, measured horizontally.
                return t < 0 || t > 1 ? 1e6f : std::fabs(x - bx) - 0.1f * u;
            },
            gold, 0.6f * u);
    for (float side : {-1.0f, 1.0f}) {
        neon(
            [&](float x, float y) {
                return sdEllipse(x, y, cx + side * 7 * u, cy - 9 * u, 3.6f * u, 5 * u);
            },
            cyan, 0.6f * u);
        neon([&](float x,
                 float y) { return sdCircle(x, y, cx + side * 7 * u, cy - 8 * u, 1.2f * u); },
             cyan, 0.6f * u);
        neon(
            [&](float x, float y) {
                // The point is moved to the hand's centre and turned, so the ellipse can stay
                // upright at the origin. Using side in the angle mirrors the hands, and both lean
                // in towards the head at the top.
                float rx = x - (cx + side * 15 * u), ry = y - (cy + 4 * u);
                float c = std::cos(side * 0.25f), s = std::sin(side * 0.25f);
                return sdEllipse(rx * c - ry * s, rx * s + ry * c, 0, 0, 4.5f * u, 13 * u);
            },
            gold, 0.6f * u);
    }
    // The mouth's lowest point is 21u below the centre and the chin's is 23u. With the strokes'
    // half-widths of 0.7u and 0.9u only 0.4u is left between the cores.
    neon([&](float x, float y) { return sdEllipse(x, y, cx, cy + 13 * u, 5 * u, 8 * u); }, pink,
         0.7f * u);
    darkenCentre(d, cx, cy, 5 * u);
    imageClamp(d);
    Image tex = imageMake(512, 512);
    bandPlace(tex, d, 0, 1);
    studioSave(st, segments::segment3Cues.pictures.scream, tex, JpegKind::Opaque);
}

} // namespace

// Paints a lit sphere over what is already there. Its box is clipped to the image, so a marble may
// lie partly or wholly outside; r must be above zero because positions are divided by it.
// Highlights can exceed 1, so the caller clamps afterwards.
void paintMarble(Image& im, float cx, float cy, float r, Rgb base, uint32_t seed) {
    int x0 = std::max(0, int(cx - r - 2)), x1 = std::min(im.w, int(cx + r + 2));
    int y0 = std::max(0, int(cy - r - 2)), y1 = std::min(im.h, int(cy + r + 2));
    // The light comes from the upper left, in front of the picture. The vector's length is already
    // almost 1, so it is used without normalising; other values would need to keep that.
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float px = (float(x) + 0.5f - cx) / r, py = (float(y) + 0.5f - cy) / r;
            float d2 = px * px + py * py;
            // Distance inside the edge in pixels plus a half, which softens the outline over one
            // pixel: 0.5 on the edge itself, 0.25 a quarter pixel outside.
            float cover = std::clamp((1 - std::sqrt(d2)) * r + 0.5f, 0.0f, 1.0f);
            if (cover <= 0)
                continue;
            // The height of the unit sphere at this point, which makes (px, py, pz) its surface
            // normal. Softened edge pixels lie just outside the disc, where the root would be of a
            // negative number.
            float pz = std::sqrt(std::max(0.0f, 1 - d2));
            float diffuse = std::max(0.0f, px * lx + py * ly + pz * lz);
            // The highlight uses the half vector between the light and a viewer looking straight
            // on at (0, 0, 1), hence only z grows by 1.
            float hx = lx, hy = ly, hz = lz + 1;
            float hn = std::sqrt(hx * hx + hy * hy + hz * hz);
            float specular = std::pow(std::max(0.0f, (px * hx + py * hy + pz * hz) / hn), 60.0f);
            float vein = std::sin((px * 3 + py * 2) * 2.2f + fbm(px * 2, py * 2, seed, 3) * 7);
            Rgb c = rgbScale(base, 0.18f + 0.8f * diffuse);
            c = rgbMix(c, rgbMix(base, {1, 1, 1}, 0.5f), 0.35f * smoothstep(0.6f, 1, vein));
            float rim = std::pow(1 - pz, 3.0f) * 0.5f;
            c = {c.r + specular + rim * base.r, c.g + specular + rim * base.g,
                 c.b + specular + rim * base.b};
            Pixel& p = at(im, x, y);
            // Blending for premultiplied colour: the old pixel keeps the share the marble leaves
            // uncovered, in alpha as in colour.
            p.r = c.r * cover + p.r * (1 - cover);
            p.g = c.g * cover + p.g * (1 - cover);
            p.b = c.b * cover + p.b * (1 - cover);
            p.a = cover + p.a * (1 - cover);
        }
}

// Adds light without clamping: at the centre the strength can reach 1 + 0.35, so callers clamp
// once all their layers are in.
void addStarburst(Image& im, float cx, float cy, float radius, int rays, Rgb colour,
                  float sharpness, uint32_t seed) {
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float r = std::hypot(dx, dy) / radius;
            if (r >= 1)
                continue;
            // The angle becomes 0 to 1 around the circle and then a sector number plus a fraction.
            // At exactly pi the sector equals rays, and the remainder below wraps it to sector 0,
            // its true neighbour.
            float a = std::atan2(dy, dx) / (2 * pi) + 0.5f;
            float ray = a * float(rays);
            int k = int(std::floor(ray));
            float f = ray - float(k);
            float length = 0.45f + 0.55f * hashNoise(k % rays, 0, seed);
            // Each beam peaks in the middle of its sector and is zero at the borders, so
            // neighbours of different lengths meet without a seam. A higher sharpness makes
            // thinner beams.
            float beam = std::pow(std::max(0.0f, std::sin(f * pi)), sharpness);
            float fall = std::pow(std::max(0.0f, 1 - r / length), 1.5f);
            float s = beam * fall + 0.35f * std::pow(1 - r, 4.0f);
            Pixel& p = at(im, x, y);
            p.r += colour.r * s;
            p.g += colour.g * s;
            p.b += colour.b * s;
            // Alpha is only ever raised, so an opaque canvas stays opaque and a transparent one
            // gains coverage where the light falls.
            p.a = std::max(p.a, std::min(1.0f, s));
        }
}

void makeTitlePictures(Studio& st) {
    makeLoading(st);
    makeThink2(st);
    makeTitleBands(st);
    makeTransition(st);
    makeThinkZoom(st);
    makeScream(st);
}

} // namespace pictures
