// One PNG that shows every picture of the data directory, for looking them over at a glance.
#include "gfx.h"
#include "makedata.h"
#include "pictures.h"
#include "raster.h"
#include "text.h"

#include "png_write.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace pictures {
namespace {

// Each cell holds two thumbnail areas side by side, colour left and alpha right, above a label
// strip; gap separates areas and cells.
constexpr int thumbW = 192, thumbH = 144, labelH = 22, gap = 8;

// The decoder delivers three bytes per pixel in blue, green, red order, so the loop swaps them
// into r, g, b scaled to 0 … 1. Alpha becomes 1 because a JPEG carries none. On failure out is
// left as it was.
bool readJpeg(const fs::path& path, Image& out) {
    gfx::DecodedPicture picture;
    if (!gfx::jpegDecodeFile(path.string(), picture))
        return false;
    out = imageMake(picture.width, picture.height);
    const std::vector<unsigned char>& bgr = picture.pixels;
    for (size_t i = 0; i < out.px.size(); ++i)
        out.px[i] = {float(bgr[i * 3 + 2]) / 255, float(bgr[i * 3 + 1]) / 255,
                     float(bgr[i * 3]) / 255, 1};
    return true;
}

// Fits a picture into a thumbnail cell, keeping its texture's proportions.
void placeThumb(Image& sheet, const Image& im, int x, int y) {
    // The smaller ratio wins so that neither side overflows: a 1024 × 512 picture gets k = 0.1875
    // and becomes 192 × 96, centred with 24 free rows above and below. The lower bound of 1
    // matters for very thin pictures, since imageResample divides by the target size.
    float k = std::min(float(thumbW) / float(im.w), float(thumbH) / float(im.h));
    int w = std::max(1, int(float(im.w) * k)), h = std::max(1, int(float(im.h) * k));
    imagePaste(sheet, imageResample(im, w, h), x + (thumbW - w) / 2, y + (thumbH - h) / 2);
}

// Spreads the blue channel over all three colours, which makes a picture that serves as its own
// mask look grey too.
Image alphaView(const Image& mask) {
    Image out = mask;
    for (Pixel& p : out.px)
        p = {p.b, p.b, p.b, 1};
    return out;
}

// Alpha is dropped, so the stored colours appear as they would on black. Clamping comes before the
// cast because a float outside the byte's range has no defined conversion; adding 0.5 rounds to
// nearest.
bool writePng(const std::string& file, const Image& im) {
    std::vector<uint8_t> rgb(size_t(im.w) * im.h * 3);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            const Pixel& p = at(im, x, y);
            uint8_t* out = &rgb[(size_t(y) * im.w + x) * 3];
            out[0] = uint8_t(std::clamp(p.r, 0.0f, 1.0f) * 255 + 0.5f);
            out[1] = uint8_t(std::clamp(p.g, 0.0f, 1.0f) * 255 + 0.5f);
            out[2] = uint8_t(std::clamp(p.b, 0.0f, 1.0f) * 255 + 0.5f);
        }
    return tools::pngWriteRgb(file, im.w, im.h, rgb.data(), false, tools::pngDefaultCompression);
}

struct Cell {
    std::string label;
    std::vector<fs::path> files; // the picture, then its mask if any
    bool ownMask = false;        // its blue channel is its alpha
};

} // namespace
} // namespace pictures

bool makeContactSheet(const std::string& dataDir, const std::string& pngFile) {
    using namespace pictures;
    std::vector<Cell> cells;
    // Paths are normalised here and in the directory scan below, so that two spellings of one file
    // compare equal and it is not shown twice.
    std::set<fs::path> shown;
    for (const ShowPicture& p : showPictures()) {
        // A picture that names itself as mask gets ownMask and a single file entry; its alpha view
        // is then made from the image already read.
        Cell c{p.colour, {fs::path(dataDir) / p.colour}, p.mask == p.colour};
        if (!p.mask.empty() && p.mask != p.colour) {
            c.label += " + " + fs::path(p.mask).filename().string();
            c.files.push_back(fs::path(dataDir) / p.mask);
        }
        for (const fs::path& f : c.files)
            shown.insert(f.lexically_normal());
        cells.push_back(c);
    }
    std::vector<fs::path> others;
    std::error_code ec;
    // With the error code, a data directory that cannot be opened ends the scan instead of
    // throwing, and the sheet is made from the cells collected so far.
    for (auto it = fs::recursive_directory_iterator(dataDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".jpg" &&
            !shown.count(it->path().lexically_normal()))
            others.push_back(it->path());
    // Directory iteration has no defined order; sorting keeps the sheet's layout the same from run
    // to run.
    std::sort(others.begin(), others.end());
    for (const fs::path& f : others)
        cells.push_back({fs::relative(f, dataDir).string(), {f}, false});

    // With these sizes a cell is 408 × 182 pixels and the sheet 2040 wide. The row count rounds
    // up: 11 cells give (11 + 4) / 5 = 3 rows.
    const int cellW = 2 * thumbW + 3 * gap, cellH = thumbH + labelH + 2 * gap, columns = 5;
    int rows = int((cells.size() + columns - 1) / columns);
    Image sheet = imageMake(columns * cellW, std::max(1, rows) * cellH, {0.08f, 0.08f, 0.1f, 1});
    Fonts fonts;
    // Without fonts the sheet is still drawn, only unlabelled, and the result does not count as a
    // failure.
    bool haveFonts = fontsOpen(fonts);
    TextStyle label;
    label.font = FontId::Narrow;
    label.top = label.bottom = {0.9f, 0.92f, 1.0f};
    bool ok = true;
    for (size_t i = 0; i < cells.size(); ++i) {
        int x = int(i % columns) * cellW + gap, y = int(i / columns) * cellH + gap;
        Image colour, mask;
        // An unreadable picture leaves its cell blank but keeps its place, so the others do not
        // move. The sheet is still written, and the function returns false at the end.
        if (!readJpeg(cells[i].files[0], colour)) {
            std::fprintf(stderr, "makedata: cannot read %s\n", cells[i].files[0].c_str());
            ok = false;
            continue;
        }
        placeThumb(sheet, colour, x, y);
        if (cells[i].files.size() > 1 && readJpeg(cells[i].files[1], mask))
            placeThumb(sheet, alphaView(mask), x + thumbW + gap, y);
        else if (cells[i].ownMask)
            placeThumb(sheet, alphaView(colour), x + thumbW + gap, y);
        else
            placeThumb(sheet, imageMake(colour.w, colour.h, {1, 1, 1, 1}), x + thumbW + gap, y);
        if (haveFonts)
            textDrawBox(
                sheet, fonts, label, cells[i].label,
                {float(x), float(y + thumbH + 2), float(2 * thumbW + gap), float(labelH - 4)}, -1,
                float(labelH - 6));
    }
    if (!writePng(pngFile, sheet)) {
        std::fprintf(stderr, "makedata: cannot write %s\n", pngFile.c_str());
        return false;
    }
    return ok;
}
