// Writes every picture the show loads, under DIR and DIR/versus.
#include "makedata.h"
#include "pictures.h"
#include "studio.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>

// The list is built on the first call and kept for the program's life, so callers may hold the
// reference. Pairs stay in the order of their first appearance.
const std::vector<ShowPicture>& showPictures() {
    // The segments' cue sheets, each pair once.
    static const std::vector<ShowPicture> list = [] {
        std::vector<ShowPicture> pictures;
        for (const segments::CuePicture& p : segments::showPictures) {
            // The noMask marker turns into an empty string here, which is what users of the list
            // test for.
            ShowPicture picture{std::string(segments::underData(p.colour)),
                                std::string_view(p.mask) == segments::noMask
                                    ? std::string()
                                    : std::string(segments::underData(p.mask))};
            // Both names must match for a pair to be dropped: one colour file used with two
            // different masks stays as two entries.
            if (std::none_of(pictures.begin(), pictures.end(), [&](const ShowPicture& q) {
                    return q.colour == picture.colour && q.mask == picture.mask;
                }))
                pictures.push_back(picture);
        }
        return pictures;
    }();
    return list;
}

namespace pictures {

namespace {

// A failed write only clears studio.ok, which nothing here sets again. Painting goes on with the
// remaining pictures and makePictures reports the failure once all makers have run.
void saveUnderData(Studio& studio, const char* path, const Image& im, JpegKind kind) {
    if (!jpegWrite(studio.dir + "/" + std::string(segments::underData(path)), im, kind))
        studio.ok = false;
}

} // namespace

void studioSave(Studio& studio, const segments::CuePicture& picture, const Image& im,
                JpegKind kind) {
    saveUnderData(studio, picture.colour, im, kind);
}

// One painted image yields two files: its colour with the coverage divided out, and the coverage
// itself as grey. The second is attempted even if the first fails.
void studioSaveMasked(Studio& studio, const segments::CuePicture& picture, const Image& im) {
    saveUnderData(studio, picture.colour, im, JpegKind::Colour);
    saveUnderData(studio, picture.mask, im, JpegKind::Coverage);
}

Mask maskFromDistance(int w, int h, const std::function<float(float, float)>& distance) {
    Mask m = maskMake(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(m, x, y) = std::clamp(0.5f - distance(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
    return m;
}

} // namespace pictures

bool makePictures(const std::string& dataDir) {
    using namespace pictures;
    Studio studio;
    studio.dir = dataDir;
    std::error_code error;
    // This also creates dataDir itself when needed, and must come before the makers because they
    // write into these directories.
    std::filesystem::create_directories(dataDir + "/versus", error);
    if (error) {
        std::fprintf(stderr, "makedata: cannot create %s/versus: %s\n", dataDir.c_str(),
                     error.message().c_str());
        return false;
    }
    if (!fontsOpen(studio.fonts))
        return false;
    makeTitlePictures(studio);
    makeCreditPictures(studio);
    makeGreetingPictures(studio);
    makeVersusPictures(studio);
    makeFinalePictures(studio);
    if (!studio.ok)
        return false;
    // A closing note, like the other makers': what was written and how much.
    std::set<std::string> files;
    // The set counts a file once even when several pairs share it or a picture is its own mask, so
    // there can be fewer files than names in the list.
    for (const ShowPicture& p : showPictures()) {
        files.insert(p.colour);
        if (!p.mask.empty())
            files.insert(p.mask);
    }
    uintmax_t bytes = 0;
    for (const std::string& f : files) {
        // On error file_size returns the largest possible value, which would wreck the total, so
        // such a file adds nothing.
        uintmax_t size = std::filesystem::file_size(dataDir + "/" + f, error);
        bytes += error ? 0 : size;
    }
    std::printf("pictures: %zu pictures in %zu JPEG files, %ju KiB\n", showPictures().size(),
                files.size(), bytes / 1024);
    return true;
}
