/*
 * Float images and coverage masks, with the operations the painters build on. An Image keeps its
 * colour multiplied by alpha, which lets blending and resampling work on all four channels alike;
 * the colours given to the mask functions are not multiplied. Drawing clips to the destination, so
 * offsets may be negative or lie past its edge. Additive light may push colour above 1, and it
 * stays there until imageClamp or the conversion to bytes. Shapes are softened or grown as masks
 * before they are painted into an image.
 */
#include "raster.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace pictures {

// t is not clamped; values outside 0 … 1 extrapolate past a or b.
Rgb rgbMix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb rgbScale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// Red sits in the top of the three bytes: 0xff8000 gives 1, about 0.502 and 0.
Rgb rgbHex(uint32_t hex) {
    return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f,
            float(hex & 255) / 255.0f};
}

Image imageMake(int w, int h, Pixel fill) {
    Image im;
    im.w = w;
    im.h = h;
    im.px.assign(size_t(w) * size_t(h), fill);
    return im;
}

Mask maskMake(int w, int h, float fill) {
    Mask m;
    m.w = w;
    m.h = h;
    m.v.assign(size_t(w) * size_t(h), fill);
    return m;
}

// The function receives pixel centres, so the first pixel is asked for at (0.5, 0.5). Old content
// is replaced and the image becomes opaque.
void imageFill(Image& im, const std::function<Rgb(float, float)>& colour) {
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            Rgb c = colour(float(x) + 0.5f, float(y) + 0.5f);
            at(im, x, y) = {c.r, c.g, c.b, 1.0f};
        }
}

namespace {

// Calls f(destination pixel, mask value) for every mask pixel that lands inside dst.
template <typename F> void forOverlap(Image& dst, const Mask& m, int ox, int oy, F f) {
    // The loop bounds are in mask coordinates. A mask 10 wide at ox = -3 starts at its column 3;
    // one that lies wholly outside gives an empty range.
    int x0 = std::max(0, -ox), y0 = std::max(0, -oy);
    int x1 = std::min(m.w, dst.w - ox), y1 = std::min(m.h, dst.h - oy);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float k = at(m, x, y);
            if (k > 0)
                f(at(dst, x + ox, y + oy), k, x + ox, y + oy);
        }
}

void over(Pixel& d, Rgb c, float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

} // namespace

void imageOverMask(Image& dst, const Mask& m, int ox, int oy, Rgb colour, float opacity) {
    forOverlap(dst, m, ox, oy, [&](Pixel& d, float k, int, int) { over(d, colour, k * opacity); });
}

// The colour function gets coordinates of dst, not of the mask, so a gradient runs on unbroken
// across several masks painted with it.
void imageOverMaskShaded(Image& dst, const Mask& m, int ox, int oy,
                         const std::function<Rgb(float, float)>& colour, float opacity) {
    forOverlap(dst, m, ox, oy, [&](Pixel& d, float k, int x, int y) {
        over(d, colour(float(x) + 0.5f, float(y) + 0.5f), k * opacity);
    });
}

// Light is summed without an upper limit. Alpha rises only to the strongest single contribution,
// so that a glow on an empty background still shows in the saved coverage.
void imageAddMask(Image& dst, const Mask& m, int ox, int oy, Rgb colour, float strength) {
    forOverlap(dst, m, ox, oy, [&](Pixel& d, float k, int, int) {
        float s = k * strength;
        d.r += colour.r * s;
        d.g += colour.g * s;
        d.b += colour.b * s;
        d.a = std::max(d.a, std::min(1.0f, s));
    });
}

// The source colour already contains its alpha, so it is scaled by opacity alone; multiplying by a
// would apply the alpha twice.
void imageOver(Image& dst, const Image& src, int ox, int oy, float opacity) {
    for (int y = std::max(0, -oy); y < std::min(src.h, dst.h - oy); ++y)
        for (int x = std::max(0, -ox); x < std::min(src.w, dst.w - ox); ++x) {
            const Pixel& s = at(src, x, y);
            Pixel& d = at(dst, x + ox, y + oy);
            float a = s.a * opacity;
            d.r = s.r * opacity + d.r * (1 - a);
            d.g = s.g * opacity + d.g * (1 - a);
            d.b = s.b * opacity + d.b * (1 - a);
            d.a = a + d.a * (1 - a);
        }
}

void imageAdd(Image& dst, const Image& src, int ox, int oy, float strength) {
    for (int y = std::max(0, -oy); y < std::min(src.h, dst.h - oy); ++y)
        for (int x = std::max(0, -ox); x < std::min(src.w, dst.w - ox); ++x) {
            const Pixel& s = at(src, x, y);
            Pixel& d = at(dst, x + ox, y + oy);
            d.r += s.r * strength;
            d.g += s.g * strength;
            d.b += s.b * strength;
            d.a = std::max(d.a, std::min(1.0f, s.a * strength));
        }
}

// Brightness falls as (1 - d) to the given power, from 1 at the centre to 0 at the radius: halfway
// out, power 2 leaves 0.25. The radius must be above 0 because distances are divided by it.
void imageAddGlow(Image& im, float cx, float cy, float radius, Rgb colour, float power) {
    int x0 = std::max(0, int(cx - radius)), x1 = std::min(im.w, int(cx + radius) + 1);
    int y0 = std::max(0, int(cy - radius)), y1 = std::min(im.h, int(cy + radius) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float dx = (float(x) + 0.5f - cx) / radius, dy = (float(y) + 0.5f - cy) / radius;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1)
                continue;
            float k = std::pow(1 - d, power);
            Pixel& p = at(im, x, y);
            p.r += colour.r * k;
            p.g += colour.g * k;
            p.b += colour.b * k;
            p.a = std::max(p.a, std::min(1.0f, k));
        }
}

namespace {

// The source pixels that make up one destination pixel: weights that sum to 1, starting at index
// first, which can be negative near the border.
struct Tap {
    int first = 0;
    std::vector<float> w;
};

// Triangle weights around the destination centre c in source coordinates. When shrinking, the
// support widens with the scale so that no source pixel is skipped. From 4 to 2, pixel 0 has c =
// 0.5 and takes indices -1 … 2 with weights 0.125, 0.375, 0.375, 0.125. At equal size each pixel
// takes just itself. Both sizes must be above 0.
std::vector<Tap> resampleTaps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    float scale = float(from) / float(to);
    float support = std::max(1.0f, scale);
    for (int i = 0; i < to; ++i) {
        float c = (float(i) + 0.5f) * scale - 0.5f;
        int a = int(std::floor(c - support)) + 1, b = int(std::ceil(c + support)) - 1;
        Tap& t = taps[size_t(i)];
        t.first = a;
        float sum = 0;
        for (int s = a; s <= b; ++s) {
            float w = std::max(0.0f, 1 - std::fabs(float(s) - c) / support);
            t.w.push_back(w);
            sum += w;
        }
        for (float& w : t.w)
            w /= sum;
    }
    return taps;
}

// Indices past the border repeat the edge pixel; counting them as empty would darken and fade the
// picture's rim.
Pixel sampleTaps(const Image& src, const Tap& t, int fixed, bool horizontal) {
    Pixel out;
    for (size_t k = 0; k < t.w.size(); ++k) {
        int s = t.first + int(k);
        const Pixel& p = horizontal ? at(src, std::clamp(s, 0, src.w - 1), fixed)
                                    : at(src, fixed, std::clamp(s, 0, src.h - 1));
        out.r += p.r * t.w[k];
        out.g += p.g * t.w[k];
        out.b += p.b * t.w[k];
        out.a += p.a * t.w[k];
    }
    return out;
}

} // namespace

// Rows are resampled first, then columns of the intermediate image, which needs far fewer reads
// than weighting a whole rectangle per pixel. Averaging colour that includes alpha keeps empty
// pixels from tinting the edges.
Image imageResample(const Image& src, int w, int h) {
    std::vector<Tap> tx = resampleTaps(src.w, w), ty = resampleTaps(src.h, h);
    Image mid = imageMake(w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < w; ++x)
            at(mid, x, y) = sampleTaps(src, tx[size_t(x)], y, true);
    Image out = imageMake(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(out, x, y) = sampleTaps(mid, ty[size_t(y)], x, false);
    return out;
}

// Replaces pixels, alpha included, with no blending: transparent parts of src erase what was
// there.
void imagePaste(Image& dst, const Image& src, int ox, int oy) {
    for (int y = std::max(0, -oy); y < std::min(src.h, dst.h - oy); ++y)
        for (int x = std::max(0, -ox); x < std::min(src.w, dst.w - ox); ++x)
            at(dst, x + ox, y + oy) = at(src, x, y);
}

void imageClamp(Image& im) {
    for (Pixel& p : im.px) {
        p.a = std::clamp(p.a, 0.0f, 1.0f);
        p.r = std::clamp(p.r, 0.0f, 1.0f);
        p.g = std::clamp(p.g, 0.0f, 1.0f);
        p.b = std::clamp(p.b, 0.0f, 1.0f);
    }
}

namespace {

// Averages 2r + 1 samples along count lines of n values with a running sum, so the cost does not
// depend on r. Stride steps along a line and lineStride from one line to the next, which lets the
// same code do rows and columns.
void boxPass(std::vector<float>& v, int n, int stride, int count, int lineStride, int r) {
    std::vector<float> line(static_cast<size_t>(n));
    float norm = 1.0f / float(2 * r + 1);
    for (int l = 0; l < count; ++l) {
        float* p = v.data() + size_t(l) * size_t(lineStride);
        // The line is copied first because results overwrite it while its old values are still to
        // be subtracted.
        for (int i = 0; i < n; ++i)
            line[size_t(i)] = p[size_t(i) * size_t(stride)];
        float sum = 0;
        // The sum starts with the window centred on -1, so the first step below can add and
        // subtract like the others. Samples off the line count as 0, which makes a mask fade
        // towards its borders.
        for (int i = -r - 1; i < r; ++i)
            sum += (i >= 0 && i < n) ? line[size_t(i)] : 0;
        for (int i = 0; i < n; ++i) {
            int add = i + r, sub = i - r - 1;
            sum += (add < n) ? line[size_t(add)] : 0;
            sum -= (sub >= 0) ? line[size_t(sub)] : 0;
            p[size_t(i) * size_t(stride)] = sum * norm;
        }
    }
}

} // namespace

Mask maskBlur(const Mask& m, float radius) {
    Mask out = m;
    // Three box averages in a row come close to a Gaussian. Radius 5 gives r = 3, so coverage
    // spreads up to 9 pixels; it cannot leave the mask, hence maskPad beforehand where room is
    // needed. Even radius 0 blurs with r = 1.
    int r = std::max(1, int(std::lround(radius / 1.7f)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(out.v, out.w, 1, out.h, out.w, r);
        boxPass(out.v, out.h, out.w, out.w, 1, r);
    }
    return out;
}

namespace {

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void distanceLine(const std::vector<float>& f, std::vector<float>& d) {
    int n = int(f.size());
    std::vector<int> v(static_cast<size_t>(n));
    std::vector<double> z(size_t(n) + 1);
    // Position where the parabolas rooted at q and p cross. Doubles are used because the heights
    // range from 0 to 1e20.
    auto cut = [&](int q, int p) {
        return ((double(f[size_t(q)]) + double(q) * q) - (double(f[size_t(p)]) + double(p) * p)) /
               (2.0 * (q - p));
    };
    // v lists the roots of the parabolas forming the lower envelope, and parabola k is lowest
    // between z[k] and z[k + 1]. The line must have at least one value.
    int k = 0;
    z[0] = -1e300;
    z[1] = 1e300;
    for (int q = 1; q < n; ++q) {
        double s = cut(q, v[size_t(k)]);
        // A new parabola that crosses before the last one's range begins hides it completely, so
        // that one is removed. The huge negative z[0] stops this before k goes below 0.
        while (s <= z[size_t(k)]) {
            --k;
            s = cut(q, v[size_t(k)]);
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = 1e300;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // k only moves forward because q rises, so reading off the envelope takes linear time.
        // Heights 0, 1e20, 1e20 give 0, 1, 4.
        while (z[size_t(k) + 1] < double(q))
            ++k;
        int p = v[size_t(k)];
        d[size_t(q)] = float(double(q - p) * (q - p) + f[size_t(p)]);
    }
}

// Distance from every pixel to the nearest pixel where inside(value) holds.
std::vector<float> distanceTo(const Mask& m, bool wantInside) {
    // Wanted pixels start at 0 and others at a height beyond any real squared distance, but
    // finite, so that cut never subtracts infinities. If no pixel is wanted, the results stay near
    // 1e10.
    std::vector<float> g(m.v.size());
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = ((m.v[i] >= 0.5f) == wantInside) ? 0.0f : 1e20f;
    std::vector<float> f, d;
    f.resize(size_t(m.w));
    d.resize(size_t(m.w));
    for (int y = 0; y < m.h; ++y) {
        std::copy_n(g.begin() + y * m.w, m.w, f.begin());
        distanceLine(f, d);
        std::copy_n(d.begin(), m.w, g.begin() + y * m.w);
    }
    // The columns work on the squared distances left by the rows, which adds the two directions up
    // to the true Euclidean distance. The root may be taken only now.
    f.resize(size_t(m.h));
    d.resize(size_t(m.h));
    for (int x = 0; x < m.w; ++x) {
        for (int y = 0; y < m.h; ++y)
            f[size_t(y)] = g[size_t(y * m.w + x)];
        distanceLine(f, d);
        for (int y = 0; y < m.h; ++y)
            g[size_t(y * m.w + x)] = std::sqrt(d[size_t(y)]);
    }
    return g;
}

} // namespace

// Signed distance, positive outside and negative inside, with pixels of at least 0.5 counting as
// inside. The half pixel puts the outline between neighbours: directly beside it the values are
// 0.5 and -0.5.
std::vector<float> maskDistance(const Mask& m) {
    std::vector<float> out = distanceTo(m, true), in = distanceTo(m, false);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = out[i] > 0 ? out[i] - 0.5f : 0.5f - in[i];
    return out;
}

// With radius 2 a pixel at distance 1.5 is full, 2 gives 0.5 and 2.5 gives 0. The maximum keeps
// existing coverage from being lowered. The size stays the same, so growth stops at the border
// unless the mask was padded.
Mask maskGrow(const Mask& m, float radius) {
    std::vector<float> d = maskDistance(m);
    Mask out = m;
    for (size_t i = 0; i < d.size(); ++i)
        out.v[i] = std::max(m.v[i], std::clamp(radius + 0.5f - d[i], 0.0f, 1.0f));
    return out;
}

// The content moves by pad in both directions, so the result must be placed at ox - pad, oy - pad
// to stay where it was.
Mask maskPad(const Mask& m, int pad) {
    Mask out = maskMake(m.w + 2 * pad, m.h + 2 * pad);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            at(out, x + pad, y + pad) = at(m, x, y);
    return out;
}

// The same position and seed give the same value on every run. Unsigned arithmetic wraps by
// definition, also for negative coordinates, and the 24 bits kept fit a float exactly; the result
// includes both 0 and 1.
float hashNoise(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffff) / float(0xffffff);
}

// Each octave has its own seed, about double the frequency and half the weight. Dividing by the
// weights, 0.9375 for four octaves, keeps the range of a single octave. At least one octave is
// needed, or this divides 0 by 0.
float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise::value(x, y, 0, seed + uint32_t(i) * 101u, hashNoise);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// With e0 above e1 the ramp falls instead of rising; the two must differ. Between 0 and 1, x =
// 0.25 gives 0.0625 × 2.5 = 0.15625.
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace pictures
