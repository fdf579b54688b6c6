// Which texels of a picture can change the frame, and which window pixels an overlay quad of it
// can change: Mesa's software renderer pays for every pixel of a quad, even those it leaves alone.
#include "coverage.h"
#include "gfx.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

// The clear rectangle: rows grow from the centre one either way while each has a clear run
// through the centre column; the largest area wins. Empty when the centre texel is not clear.
TexelRect clearCentre(const unsigned char* bgra, int32_t width, int32_t height) {
    auto alpha = [&](int32_t r, int32_t col) { return bgra[(size_t(r) * width + col) * 4 + 3]; };
    const int32_t cr = height / 2;
    const int32_t cc = width / 2;
    auto run = [&](int32_t r, int32_t& lo, int32_t& hi) {
        if (alpha(r, cc) != 0)
            return false;
        lo = cc;
        hi = cc;
        while (lo > 0 && alpha(r, lo - 1) == 0)
            --lo;
        while (hi < width - 1 && alpha(r, hi + 1) == 0)
            ++hi;
        return true;
    };
    TexelRect best;
    int32_t lo = 0;
    int32_t hi = -1;
    if (!run(cr, lo, hi))
        return best;
    int64_t bestArea = -1;
    for (int32_t h = 0;; ++h) {
        const int32_t r0 = cr - h;
        const int32_t r1 = cr + h;
        if (r0 < 0 || r1 >= height)
            break;
        int32_t a = 0;
        int32_t b = 0;
        if (!run(r0, a, b))
            break;
        lo = std::max(lo, a);
        hi = std::min(hi, b);
        if (!run(r1, a, b))
            break;
        lo = std::max(lo, a);
        hi = std::min(hi, b);
        const int64_t area = int64_t(hi - lo + 1) * (r1 - r0 + 1);
        if (area > bestArea) {
            bestArea = area;
            best = {lo, r0, hi, r1};
        }
    }
    return best;
}

int32_t wrapIndex(int32_t i, int32_t n) {
    const int32_t m = i % n;
    return m < 0 ? m + n : m;
}

// One axis of the quad: window coordinate of a sample coordinate p, in texels along the axis.
struct Axis {
    double position, size, coordinate, coordinateSize, texels, viewOrigin, viewSize;
    double window(double p) const {
        const double ndc = position + (p / texels - coordinate) / coordinateSize * size;
        return viewOrigin + (ndc + 1.0) * 0.5 * viewSize;
    }
    // Texel indices (not wrapped) that any sample of the quad reads, with one to spare.
    int32_t firstIndex() const {
        return int32_t(
                   std::floor(std::min(coordinate, coordinate + coordinateSize) * texels - 0.5)) -
               1;
    }
    int32_t lastIndex() const {
        return int32_t(
                   std::floor(std::max(coordinate, coordinate + coordinateSize) * texels + 0.5)) +
               1;
    }
    // Window pixels [first, last) holding every sample that reads texels first..last, with a
    // texel and a pixel to spare, within the viewport.
    void outer(int32_t first, int32_t last, int32_t& from, int32_t& to) const {
        double a = window(first - 1.5);
        double b = window(last + 2.5);
        if (a > b)
            std::swap(a, b);
        from = int32_t(std::max(std::floor(a) - 1.0, viewOrigin));
        to = int32_t(std::min(std::ceil(b) + 1.0, viewOrigin + viewSize));
    }
    // Window pixels [from, to) whose samples read only texels first..last, a texel and a pixel
    // to spare; from >= to when none.
    void inner(int32_t first, int32_t last, int32_t& from, int32_t& to) const {
        // Every sample reads two texels; with one to spare a row of three holds none alone.
        if (last - first < 2) {
            from = to = 0;
            return;
        }
        double a = window(first + 1.5);
        double b = window(last - 0.5);
        if (a > b)
            std::swap(a, b);
        from = int32_t(std::ceil(a) + 1.0);
        to = int32_t(std::floor(b) - 1.0);
    }
    // Texel indices (not wrapped) that the samples of window pixels [from, to) read, with one to
    // spare either way.
    void texelsRead(int32_t from, int32_t to, int32_t& first, int32_t& last) const {
        double a = texel(from + 0.5);
        double b = texel(to - 0.5);
        if (a > b)
            std::swap(a, b);
        first = int32_t(std::floor(a - 0.5)) - 1;
        last = int32_t(std::floor(b + 0.5)) + 1;
    }
    // The sample coordinate, in texels, at window coordinate w: window's inverse.
    double texel(double w) const {
        const double ndc = (w - viewOrigin) / viewSize * 2.0 - 1.0;
        return (coordinate + (ndc - position) / size * coordinateSize) * texels;
    }
    bool withinOnePicture() const {
        return std::min(coordinate, coordinate + coordinateSize) >= 0.0 &&
               std::max(coordinate, coordinate + coordinateSize) <= 1.0;
    }
};

// Texel rows rowFrom..rowTo and columns columnFrom..columnTo (neither wrapped): the first and
// last of them that hold something; empty when none do.
struct HeldTexels {
    int32_t firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    bool empty() const { return lastRow < firstRow || lastColumn < firstColumn; }
};
HeldTexels heldTexels(const PictureCoverage& coverage, bool additive, int32_t rowFrom,
                      int32_t rowTo, int32_t columnFrom, int32_t columnTo) {
    const std::vector<int32_t>& first = additive ? coverage.additiveFirst : coverage.alphaFirst;
    const std::vector<int32_t>& last = additive ? coverage.additiveLast : coverage.alphaLast;
    HeldTexels held;
    // The columns the held rows hold something in.
    int32_t u0 = coverage.width;
    int32_t u1 = -1;
    for (int32_t r = rowFrom; r <= rowTo; ++r) {
        const int32_t k = wrapIndex(r, coverage.height);
        if (first[size_t(k)] > last[size_t(k)])
            continue;
        if (held.lastRow < held.firstRow)
            held.firstRow = r;
        held.lastRow = r;
        u0 = std::min(u0, first[size_t(k)]);
        u1 = std::max(u1, last[size_t(k)]);
    }
    if (held.lastRow < held.firstRow)
        return held;
    for (int32_t c = columnFrom; c <= columnTo; ++c) {
        const int32_t k = wrapIndex(c, coverage.width);
        if (k < u0 || k > u1)
            continue;
        if (held.lastColumn < held.firstColumn)
            held.firstColumn = c;
        held.lastColumn = c;
    }
    return held;
}

// Below this many window rows a band costs more draws than it spares pixels.
constexpr int32_t minBandHeight = 32;

// [x0, x1) x [y0, y1) cut into bands of rows, each as wide as the texels its samples read need;
// adjacent bands of the same width join. Returns their count, or 0 when they would spare less
// than a tenth of the rectangle.
int32_t bandedRects(const PictureCoverage& coverage, bool additive, const Axis& ax, const Axis& ay,
                    int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                    PixelRect out[maxChangedRects]) {
    const int32_t height = y1 - y0;
    const int32_t bandHeight =
        std::max(minBandHeight, (height + maxChangedRects - 1) / maxChangedRects);
    if (height <= bandHeight)
        return 0;
    int32_t n = 0;
    int64_t area = 0;
    for (int32_t top = y0; top < y1; top += bandHeight) {
        const int32_t bottom = std::min(top + bandHeight, y1);
        int32_t r0 = 0;
        int32_t r1 = 0;
        ay.texelsRead(top, bottom, r0, r1);
        const HeldTexels held =
            heldTexels(coverage, additive, std::max(r0, ay.firstIndex()),
                       std::min(r1, ay.lastIndex()), ax.firstIndex(), ax.lastIndex());
        if (held.empty())
            continue;
        int32_t left = 0;
        int32_t right = 0;
        ax.outer(held.firstColumn, held.lastColumn, left, right);
        left = std::max(left, x0);
        right = std::min(right, x1);
        if (left >= right)
            continue;
        area += int64_t(right - left) * (bottom - top);
        PixelRect& previous = out[n > 0 ? n - 1 : 0];
        if (n > 0 && previous.x == left && previous.width == right - left &&
            previous.y + previous.height == top)
            previous.height += bottom - top;
        else
            out[n++] = {left, top, right - left, bottom - top};
    }
    if (10 * area > 9 * int64_t(x1 - x0) * height)
        return 0;
    return n;
}

} // namespace

PictureCoverage pictureCoverage(const unsigned char* bgra, int32_t width, int32_t height) {
    PictureCoverage c;
    c.width = width;
    c.height = height;
    const size_t rows = size_t(std::max(height, 0));
    c.additiveFirst.assign(rows, width);
    c.additiveLast.assign(rows, -1);
    c.alphaFirst.assign(rows, width);
    c.alphaLast.assign(rows, -1);
    if (width <= 0 || height <= 0)
        return c;
    c.opaque = true;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t col = 0; col < width; ++col) {
            const unsigned char* t = &bgra[(size_t(r) * width + col) * 4];
            c.opaque = c.opaque && t[3] == 255;
            if (t[3] == 0)
                continue;
            c.alphaFirst[r] = std::min(c.alphaFirst[r], col);
            c.alphaLast[r] = col;
            if (t[0] != 0 || t[1] != 0 || t[2] != 0) {
                c.additiveFirst[r] = std::min(c.additiveFirst[r], col);
                c.additiveLast[r] = col;
            }
        }
    }
    c.clearCentre = clearCentre(bgra, width, height);
    return c;
}

int32_t overlayChangedRects(const PictureCoverage& coverage, bool additive,
                            const int32_t viewport[4], float x, float y, float width, float height,
                            float u, float v, float du, float dv, PixelRect out[maxChangedRects]) {
    const int32_t w = coverage.width;
    const int32_t h = coverage.height;
    if (w <= 0 || h <= 0 || du == 0.0f || dv == 0.0f || width == 0.0f || height == 0.0f ||
        !std::isfinite(x + y + width + height + u + v + du + dv) || viewport[2] <= 0 ||
        viewport[3] <= 0)
        return -1;
    const Axis ax{x, width, u, du, double(w), double(viewport[0]), double(viewport[2])};
    const Axis ay{y, height, v, dv, double(h), double(viewport[1]), double(viewport[3])};
    const int32_t rA = ay.firstIndex();
    const int32_t rB = ay.lastIndex();
    const int32_t cA = ax.firstIndex();
    const int32_t cB = ax.lastIndex();
    // A quad repeating its picture many times gains nothing from the search.
    if (int64_t(rB) - rA > 4 * int64_t(h) || int64_t(cB) - cA > 4 * int64_t(w))
        return -1;
    const HeldTexels held = heldTexels(coverage, additive, rA, rB, cA, cB);
    if (held.empty())
        return 0;
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    ax.outer(held.firstColumn, held.lastColumn, x0, x1);
    ay.outer(held.firstRow, held.lastRow, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return 0;
    int32_t n = 0;
    const TexelRect& hole = coverage.clearCentre;
    int32_t hx0 = 0;
    int32_t hx1 = 0;
    int32_t hy0 = 0;
    int32_t hy1 = 0;
    if (!additive && hole.x0 <= hole.x1 && ax.withinOnePicture() && ay.withinOnePicture()) {
        ax.inner(hole.x0, hole.x1, hx0, hx1);
        ay.inner(hole.y0, hole.y1, hy0, hy1);
        hx0 = std::max(hx0, x0);
        hx1 = std::min(hx1, x1);
        hy0 = std::max(hy0, y0);
        hy1 = std::min(hy1, y1);
    }
    if (hx0 >= hx1 || hy0 >= hy1) {
        n = bandedRects(coverage, additive, ax, ay, x0, x1, y0, y1, out);
        if (n == 0)
            out[n++] = {x0, y0, x1 - x0, y1 - y0};
        return n;
    }
    // Round the clear hole: below, above, left, right.
    if (hy0 > y0)
        out[n++] = {x0, y0, x1 - x0, hy0 - y0};
    if (y1 > hy1)
        out[n++] = {x0, hy1, x1 - x0, y1 - hy1};
    if (hx0 > x0)
        out[n++] = {x0, hy0, hx0 - x0, hy1 - hy0};
    if (x1 > hx1)
        out[n++] = {hx1, hy0, x1 - hx1, hy1 - hy0};
    return n;
}

} // namespace gfx
