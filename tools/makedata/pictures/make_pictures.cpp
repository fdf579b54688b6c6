// Writes every picture the show loads, under DIR and DIR/versus.
#include "makedata.h"
#include "pictures.h"
#include "studio.h"

#include <cstdio>
#include <filesystem>
#include <set>

const std::vector<ShowPicture>& showPictures() {
    static const std::vector<ShowPicture> list = {
        {"loading3.jpg", ""},
        {"think_marbloz2.jpg", ""},
        {"texte_1_mask.jpg", "texte_1.jpg"},
        {"text1.jpg", "text1-mask.jpg"},
        {"text2.jpg", "text2-mask.jpg"},
        {"text3.jpg", "text3-mask.jpg"},
        {"name1.jpg", "name1-mask.jpg"},
        {"name2.jpg", "name2-mask.jpg"},
        {"name3.jpg", "name3-mask.jpg"},
        {"name4.jpg", "name4-mask.jpg"},
        {"pimpo.jpg", "pimpo-mask.jpg"},
        {"transition2.jpg", ""},
        {"think_marbloz.jpg", ""},
        {"scream.jpg", ""},
        {"greetz_m.jpg", ""},
        {"greetz1_m.jpg", ""},
        {"greetz2_m.jpg", ""},
        {"greetz3_m.jpg", ""},
        {"greetz5_m.jpg", ""},
        {"greetz6_m.jpg", ""},
        {"thanks.jpg", ""},
        {"versus/vs_back1.jpg", ""},
        {"versus/vs_back2.jpg", "versus/vs_back2.jpg"},
        {"versus/vs1.jpg", "versus/vs1_mask.jpg"},
        {"versus/vs2.jpg", "versus/vs2_mask.jpg"},
        {"versus/vs_txt.jpg", "versus/vs_txt.jpg"},
        {"zembra.jpg", ""},
        {"barre.jpg", "barre_mask.jpg"},
        {"explosion.jpg", ""},
        {"greets_1_mask.jpg", ""},
        {"greets_2_mask.jpg", ""},
        {"rond.jpg", "rond_m.jpg"},
    };
    return list;
}

namespace pictures {

void studioSave(Studio& studio, const std::string& name, const Image& im, JpegKind kind) {
    if (!jpegWrite(studio.dir + "/" + name, im, kind))
        studio.ok = false;
}

void studioSaveMasked(Studio& studio, const std::string& colourName, const std::string& maskName,
                      const Image& im) {
    studioSave(studio, colourName, im, JpegKind::Colour);
    studioSave(studio, maskName, im, JpegKind::Coverage);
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
    for (const ShowPicture& p : showPictures()) {
        files.insert(p.colour);
        if (!p.mask.empty())
            files.insert(p.mask);
    }
    uintmax_t bytes = 0;
    for (const std::string& f : files) {
        uintmax_t size = std::filesystem::file_size(dataDir + "/" + f, error);
        bytes += error ? 0 : size;
    }
    std::printf("pictures: %zu pictures in %zu JPEG files, %ju KiB\n", showPictures().size(),
                files.size(), bytes / 1024);
    return true;
}
