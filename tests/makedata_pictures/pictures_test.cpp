// The show's pictures as the segments use them: every file it loads exists as a baseline JPEG
// with power-of-two sides, masks match their pictures, the bands the show draws hold something,
// and the run is repeatable.
#include "gfx.h"
#include "makedata.h"
#include "pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace gfx;

namespace fs = std::filesystem;

namespace {

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb; // top row first
    bool ok = false;
};

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Decoded decode(const std::vector<uint8_t>& jpeg) {
    Decoded d;
    DecodedPicture picture;
    d.ok = jpegDecode(jpeg.data(), jpeg.size(), picture);
    d.w = picture.width;
    d.h = picture.height;
    d.rgb = std::move(picture.pixels);
    for (size_t i = 0; i + 2 < d.rgb.size(); i += 3)
        std::swap(d.rgb[i], d.rgb[i + 2]);
    return d;
}

bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Baseline JPEGs carry a SOF0 frame; progressive ones a SOF2.
bool baseline(const std::vector<uint8_t>& jpeg) {
    bool sof0 = false, sof2 = false;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff) {
            sof0 = sof0 || jpeg[i + 1] == 0xc0;
            sof2 = sof2 || jpeg[i + 1] == 0xc2;
        }
    return sof0 && !sof2;
}

class Pictures : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("pictures_test_" + std::to_string(::getpid()));
        made = makePictures(dir.string());
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    static Decoded load(const std::string& name) { return decode(readBytes(dir / name)); }
    static inline fs::path dir;
    static inline bool made = false;
};

TEST_F(Pictures, EveryPictureTheShowLoadsIsABaselineJpegWithPowerOfTwoSides) {
    ASSERT_TRUE(made);
    for (const ShowPicture& p : showPictures()) {
        SCOPED_TRACE(p.colour);
        std::vector<uint8_t> bytes = readBytes(dir / p.colour);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(baseline(bytes));
        Decoded colour = decode(bytes);
        ASSERT_TRUE(colour.ok);
        EXPECT_TRUE(powerOfTwo(colour.w) && powerOfTwo(colour.h)) << colour.w << "x" << colour.h;
        if (p.mask.empty())
            continue;
        std::vector<uint8_t> maskBytes = readBytes(dir / p.mask);
        EXPECT_TRUE(baseline(maskBytes));
        Decoded mask = decode(maskBytes);
        ASSERT_TRUE(mask.ok) << p.mask;
        EXPECT_EQ(mask.w, colour.w) << p.mask;
        EXPECT_EQ(mask.h, colour.h) << p.mask;
    }
}

// Mean of the blue channel (the show's alpha for a mask) over texture rows v0 … v1, columns
// u0 … u1, with v measured from the bottom as GL sees it.
double meanBlue(const Decoded& d, double v0, double v1, double u0 = 0, double u1 = 1) {
    int top = int(std::lround((1 - v1) * d.h)), bottom = int(std::lround((1 - v0) * d.h));
    int left = int(std::lround(u0 * d.w)), right = int(std::lround(u1 * d.w));
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            sum += d.rgb[(size_t(y) * size_t(d.w) + size_t(x)) * 3 + 2];
    return sum / std::max(1, (bottom - top) * (right - left)) / 255.0;
}

TEST_F(Pictures, EveryBandTheShowDrawsHoldsSomething) {
    ASSERT_TRUE(made);
    struct Band {
        const char* file; // the mask, or the picture itself where it is added or its own mask
        double v0, v1;
    };
    const Band bands[] = {
        {"texte_1.jpg", 0.81, 1.0},      {"texte_1.jpg", 0.71, 0.81},
        {"texte_1.jpg", 0.55, 0.71},     {"texte_1.jpg", 0.35, 0.55},
        {"texte_1.jpg", 0.0, 0.35},      {"text1-mask.jpg", 0, 0.6},
        {"text1-mask.jpg", 0.6, 1},      {"text2-mask.jpg", 0, 0.6},
        {"text2-mask.jpg", 0.6, 1},      {"text3-mask.jpg", 0, 0.45},
        {"text3-mask.jpg", 0.45, 1},     {"name1-mask.jpg", 0, 1},
        {"name2-mask.jpg", 0, 0.45},     {"name2-mask.jpg", 0.45, 1},
        {"name3-mask.jpg", 0, 0.35},     {"name3-mask.jpg", 0.35, 0.95},
        {"name4-mask.jpg", 0.1, 1},      {"pimpo-mask.jpg", 0.1, 1},
        {"barre_mask.jpg", 0, 0.28},     {"barre_mask.jpg", 0.28, 0.585},
        {"barre_mask.jpg", 0.59, 0.905}, {"versus/vs_txt.jpg", 0.8, 1},
        {"versus/vs_txt.jpg", 0, 0.25},  {"versus/vs_txt.jpg", 0.55, 0.8},
        {"greetz_m.jpg", 0, 0.5},        {"greetz_m.jpg", 0.5, 1},
        {"greetz1_m.jpg", 0, 0.5},       {"greetz1_m.jpg", 0.5, 1},
        {"greetz2_m.jpg", 0, 0.5},       {"greetz2_m.jpg", 0.5, 1},
        {"greetz3_m.jpg", 0, 0.5},       {"greetz3_m.jpg", 0.5, 1},
        {"greetz5_m.jpg", 0, 0.5},       {"greetz5_m.jpg", 0.5, 1},
        {"greetz6_m.jpg", 0, 0.5},       {"greetz6_m.jpg", 0.5, 1},
    };
    std::map<std::string, Decoded> cache;
    for (const Band& b : bands) {
        SCOPED_TRACE(std::string(b.file) + " v " + std::to_string(b.v0) + "-" +
                     std::to_string(b.v1));
        auto [it, fresh] = cache.try_emplace(b.file);
        if (fresh)
            it->second = load(b.file);
        ASSERT_TRUE(it->second.ok);
        EXPECT_GT(meanBlue(it->second, b.v0, b.v1), 0.02);
    }
}

// Row 4 of the credits shows name2 from v 0.45 to 1.05, so its bottom strip appears above the
// upper card and must stay clear; name4 and the portrait are shown from v 0.1 only.
TEST_F(Pictures, StripsThatWrapOrBleedIntoOtherBandsStayClear) {
    ASSERT_TRUE(made);
    EXPECT_LT(meanBlue(load("name2-mask.jpg"), 0.0, 0.05), 0.01);
    EXPECT_LT(meanBlue(load("name4-mask.jpg"), 0.0, 0.1), 0.01);
    EXPECT_LT(meanBlue(load("pimpo-mask.jpg"), 0.0, 0.1), 0.01);
}

// Each credit card at rest on its quad (x, y, w, h on screen, showing texture rows v0 … v0 + dv):
// along every screen edge that the quad reaches, a strip of the screen stays clear of lettering.
TEST_F(Pictures, CreditsKeepClearOfTheScreensEdges) {
    ASSERT_TRUE(made);
    enum Edge { left, right, bottom, top };
    struct Card {
        const char* mask;
        double x, y, w, h, v0, dv;
        std::vector<Edge> edges;
    };
    const Card cards[] = {
        {"text1-mask.jpg", -0.9, -1, 0.8, 0.8, 0, 0.6, {bottom}},
        {"text1-mask.jpg", -1, -0.9, 0.8, 0.8, 0.6, 0.4, {left}},
        {"text2-mask.jpg", 0.3, 0.1, 0.8, 0.8, 0, 0.6, {right}},
        {"text2-mask.jpg", 0.3, 0.3, 0.8, 0.8, 0.6, 0.4, {right, top}},
        {"text3-mask.jpg", -1, -1, 1, 1, 0.45, 0.55, {left, bottom}},
        {"name1-mask.jpg", 0.1, -0.2, 1, 1.2, 0, 1, {right, top}},
        {"name2-mask.jpg", 0.3, 0.3, 0.8, 0.8, 0.45, 0.6, {right, top}},
        {"name2-mask.jpg", -1, -0.9, 0.8, 0.8, 0, 0.45, {left}},
        {"name3-mask.jpg", 0.2, -1, 0.9, 0.8, 0.35, 0.6, {right, bottom}},
        {"name3-mask.jpg", 0.2, 0.1, 0.8, 0.7, 0, 0.35, {right}},
        {"name4-mask.jpg", -0.9, -1, 0.8, 0.8, 0.1, 0.9, {bottom}},
        {"pimpo-mask.jpg", 0, -1, 0.8, 0.8, 0.1, 0.9, {bottom}},
    };
    const double strip = 0.12;
    for (const Card& c : cards) {
        Decoded d = load(c.mask);
        ASSERT_TRUE(d.ok) << c.mask;
        for (Edge e : c.edges) {
            // The strip on screen, then where it falls in the texture.
            double x0 = -1, x1 = 1, y0 = -1, y1 = 1;
            if (e == left)
                x1 = -1 + strip;
            else if (e == right)
                x0 = 1 - strip;
            else if (e == bottom)
                y1 = -1 + strip;
            else
                y0 = 1 - strip;
            auto clamp01 = [](double t) { return std::clamp(t, 0.0, 1.0); };
            double u0 = clamp01((x0 - c.x) / c.w), u1 = clamp01((x1 - c.x) / c.w);
            double v0 = std::min(1.0, c.v0 + clamp01((y0 - c.y) / c.h) * c.dv);
            double v1 = std::min(1.0, c.v0 + clamp01((y1 - c.y) / c.h) * c.dv);
            EXPECT_LT(meanBlue(d, v0, v1, u0, u1), 0.03)
                << c.mask << " at (" << c.x << ", " << c.y << "), edge " << e;
        }
    }
}

// The greetings flashed over the tunnel, each half picture on its 1.2-square quad and shaken by
// the frame's jitter (up to 0.0164 left and 0.0109 down): their letters, the near-white texels,
// keep a twentieth of the frame (0.1 on screen) from its edges wherever the shake puts them.
TEST_F(Pictures, GreetingsKeepClearOfTheScreensEdges) {
    ASSERT_TRUE(made);
    struct Row {
        const char* file;
        double x, y, v0, dv;
    };
    const Row rows[] = {
        {"greetz6_m.jpg", -1, -1, 0.5, 0.5},     {"greetz_m.jpg", -0.1, 0, 0, 0.5},
        {"greetz_m.jpg", -0.2, -0.3, 0.5, 0.5},  {"greetz5_m.jpg", -0.8, -0.4, 0, 0.5},
        {"greetz1_m.jpg", 0, -1, 0, 0.5},        {"greetz1_m.jpg", -0.8, 0.2, 0.5, 0.5},
        {"greetz2_m.jpg", -1, -1, 0, 0.5},       {"greetz5_m.jpg", 0.1, -0.3, 0.5, 0.5},
        {"greetz2_m.jpg", -0.3, -0.4, 0.5, 0.5}, {"greetz3_m.jpg", -1, -0.4, 0, 0.5},
        {"greetz3_m.jpg", -1, -1, 0.5, 0.5},     {"thanks.jpg", -0.6, -0.1, 0, 1},
        {"greetz6_m.jpg", -0.6, -1, 0, 0.5},
    };
    for (const Row& row : rows) {
        Decoded d = load(row.file);
        ASSERT_TRUE(d.ok) << row.file;
        double left = 1, right = -1, bottom = 1, top = -1;
        for (int r = 0; r < d.h; ++r) {
            const double v = 1 - (r + 0.5) / d.h;
            if (v < row.v0 || v > row.v0 + row.dv)
                continue;
            const double y = row.y + (v - row.v0) / row.dv * 1.2;
            for (int c = 0; c < d.w; ++c) {
                const uint8_t* p = &d.rgb[(size_t(r) * size_t(d.w) + size_t(c)) * 3];
                const double x = row.x + (c + 0.5) / d.w * 1.2;
                if (std::min({p[0], p[1], p[2]}) < 204 || std::abs(x) > 1 || std::abs(y) > 1)
                    continue;
                left = std::min(left, x - 0.0164);
                right = std::max(right, x);
                bottom = std::min(bottom, y - 0.0109);
                top = std::max(top, y);
            }
        }
        SCOPED_TRACE(std::string(row.file) + " at v " + std::to_string(row.v0));
        ASSERT_LT(left, right) << "no lettering";
        EXPECT_GE(left, -0.9);
        EXPECT_LE(right, 0.9);
        EXPECT_GE(bottom, -0.9);
        EXPECT_LE(top, 0.9);
    }
}

// Screen row (0 at the top of a 480-row frame) of the highest lettering a quad shows: texels
// whose coverage is over half, in texture rows v0 … v0 + dv on a quad from y to y + h.
double topInkRow(const Decoded& d, double y, double h, double v0, double dv) {
    for (int r = 0; r < d.h; ++r) {
        double v = 1 - (r + 0.5) / d.h;
        if (v < v0 || v > v0 + dv)
            continue;
        for (int c = 0; c < d.w; ++c)
            if (d.rgb[(size_t(r) * size_t(d.w) + size_t(c)) * 3 + 2] > 128)
                return (1 - (y + (v - v0) / dv * h)) / 2 * 480;
    }
    return 480;
}

// The name quads over the bars reach the screen's top; the names stay a twentieth of the frame
// below it (more by the few pixels the bars may still be dropping at rest), on one line.
TEST_F(Pictures, FightersNamesKeepClearOfTheTopOnOneLine) {
    ASSERT_TRUE(made);
    Decoded d = load("barre_mask.jpg");
    ASSERT_TRUE(d.ok);
    struct Name {
        const char* who;
        double y, h, v0, dv;
    };
    const Name names[] = {{"BLUE SCREEN", 0.64, 0.35, 0.28, 0.305},
                          {"PENGUIN", 0.65, 0.37, 0.59, 0.315}};
    std::vector<double> tops;
    for (const Name& n : names) {
        tops.push_back(topInkRow(d, n.y, n.h, n.v0, n.dv));
        EXPECT_GE(tops.back(), 24 + 4) << n.who;
        EXPECT_LT(tops.back(), 60) << n.who;
    }
    EXPECT_NEAR(tops[0], tops[1], 2);
}

// The tunnel's rings are orange and these pictures are added over them: the greetings' light
// is cool or white, not another orange; so is the thanks that closes them.
TEST_F(Pictures, TunnelGreetingsAddNoWarmLight) {
    ASSERT_TRUE(made);
    for (const char* file : {"greetz_m.jpg", "greetz1_m.jpg", "greetz2_m.jpg", "greetz3_m.jpg",
                             "greetz5_m.jpg", "greetz6_m.jpg", "thanks.jpg"}) {
        Decoded d = load(file);
        ASSERT_TRUE(d.ok) << file;
        double warm = 0, light = 0;
        for (size_t i = 0; i + 2 < d.rgb.size(); i += 3) {
            double r = d.rgb[i], b = d.rgb[i + 2];
            warm += std::max(0.0, r - b);
            light += std::max({r, double(d.rgb[i + 1]), b});
        }
        EXPECT_LT(warm / light, 0.1) << file;
    }
}

TEST_F(Pictures, AddedPicturesFadeToBlackAtTheirBorders) {
    ASSERT_TRUE(made);
    // These are added onto the frame as whole quads: a lit border would show the quad's edge.
    for (const char* file : {"explosion.jpg", "think_marbloz.jpg", "scream.jpg"}) {
        SCOPED_TRACE(file);
        Decoded d = load(file);
        ASSERT_TRUE(d.ok);
        double border = 0;
        for (int i = 0; i < d.w; ++i)
            for (int c = 0; c < 3; ++c)
                border += d.rgb[size_t(i) * 3 + size_t(c)] +
                          d.rgb[(size_t(d.h - 1) * size_t(d.w) + size_t(i)) * 3 + size_t(c)];
        EXPECT_LT(border / (d.w * 6) / 255.0, 0.06);
    }
}

TEST_F(Pictures, TheIrisIsOpenInTheMiddleAndClosedAtTheCorners) {
    ASSERT_TRUE(made);
    Decoded m = load("rond_m.jpg");
    ASSERT_TRUE(m.ok);
    EXPECT_LT(meanBlue(m, 0.45, 0.55, 0.45, 0.55), 0.02);
    for (auto [u, v] : {std::pair{0.0, 0.0}, {0.95, 0.0}, {0.0, 0.95}, {0.95, 0.95}})
        EXPECT_GT(meanBlue(m, v, v + 0.05, u, u + 0.05), 0.98);
}

TEST_F(Pictures, TheVersusBackgroundTilesWithoutASeam) {
    ASSERT_TRUE(made);
    Decoded d = load("versus/vs_back1.jpg");
    ASSERT_TRUE(d.ok);
    auto px = [&](int x, int y, int c) {
        return double(d.rgb[(size_t(y) * size_t(d.w) + size_t(x)) * 3 + size_t(c)]);
    };
    auto columnStep = [&](int a, int b) {
        double s = 0;
        for (int y = 0; y < d.h; ++y)
            for (int c = 0; c < 3; ++c)
                s += std::fabs(px(a, y, c) - px(b, y, c));
        return s / (d.h * 3);
    };
    auto rowStep = [&](int a, int b) {
        double s = 0;
        for (int x = 0; x < d.w; ++x)
            for (int c = 0; c < 3; ++c)
                s += std::fabs(px(x, a, c) - px(x, b, c));
        return s / (d.w * 3);
    };
    double inside = (columnStep(100, 101) + rowStep(100, 101)) / 2;
    EXPECT_LT(columnStep(d.w - 1, 0), inside * 2.5 + 1);
    EXPECT_LT(rowStep(d.h - 1, 0), inside * 2.5 + 1);
}

TEST_F(Pictures, TheContactSheetIsAPngOfThemAll) {
    ASSERT_TRUE(made);
    fs::path sheet = dir / "sheet.png";
    ASSERT_TRUE(makeContactSheet(dir.string(), sheet.string()));
    std::vector<uint8_t> bytes = readBytes(sheet);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
}

} // namespace
