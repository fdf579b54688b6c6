// twirlohost end to end: every frame it writes is the picture with that one call's effect on it,
// so pixels the effect leaves alone show the picture and never an earlier frame.
#include "gfx.h"
#include "support.h"
#include "twirlo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace gfx;

namespace fs = std::filesystem;

namespace {

constexpr int width = twirloFrameWidth; // no scaling: host pixels are picture pixels
constexpr int height = 240;

uint16_t pack565(const uint8_t* p) {
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// A picture with detail everywhere the effect reads and writes, as a JPEG, and the RGB565 frame
// its decoded pixels make.
std::vector<uint16_t> writePicture(const std::string& path) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(((x / 12 + y / 12) % 2) * 200);
            p[2] = static_cast<uint8_t>(y * 255 / height);
        }
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(compressor, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size,
                          TJSAMP_444, 95, 0),
              0);
    tjDestroy(compressor);
    EXPECT_TRUE(
        testsupport::writeFile(path, std::string_view(reinterpret_cast<char*>(jpeg), size)));
    DecodedPicture decoded;
    EXPECT_TRUE(jpegDecode(jpeg, size, decoded));
    tjFree(jpeg);
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < frame.size() && i * 3 + 2 < decoded.pixels.size(); ++i) {
        const unsigned char* bgr = &decoded.pixels[i * 3];
        const uint8_t pixel[3] = {bgr[2], bgr[1], bgr[0]};
        frame[i] = pack565(pixel);
    }
    return frame;
}

// A written frame back in RGB565 (each channel's top bits are the 565 value it came from).
bool readFrame(const fs::path& path, std::vector<uint16_t>& frame) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) ||
        png.width != static_cast<unsigned>(width) || png.height != static_cast<unsigned>(height))
        return false;
    frame.resize(rgb.size() / 3);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = pack565(&rgb[i * 3]);
    return true;
}

TEST(TwirloHost, EachFrameIsThePictureWithOneCallOfTheEffect) {
    testsupport::TempDir temp("twirlohost");
    const fs::path& dir = temp.path;
    const std::vector<uint16_t> picture = writePicture((dir / "p.jpg").string());
    const int frames = 95; // one whole cycle of the effect
    std::string command = std::string("'") + TWIRLOHOST_PATH + "' '" + TWIRLO_PATH + "' '" +
                          (dir / "p.jpg").string() + "' '" + (dir / "out").string() +
                          "' --frames " + std::to_string(frames) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    void* library = dlopen(TWIRLO_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<TwirloInit>(dlsym(library, "Init"));
    auto load = reinterpret_cast<TwirloLoad>(dlsym(library, "Load"));
    auto loop = reinterpret_cast<TwirloLoop>(dlsym(library, "Loop"));
    ASSERT_TRUE(init && load && loop);
    init();
    load();
    int unwrittenDiffer = 0; // pixels where a smearing host would differ from the picture
    std::vector<uint16_t> previous = picture;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint16_t> expected = picture;
        loop(0, expected.data());
        std::vector<uint16_t> written;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", f);
        ASSERT_TRUE(readFrame(dir / "out" / name, written)) << name;
        size_t wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            wrong += written[i] != expected[i];
        EXPECT_EQ(wrong, 0u) << name;
        for (size_t i = 0; i < expected.size(); ++i)
            unwrittenDiffer += expected[i] == picture[i] && previous[i] != picture[i];
        previous = expected;
    }
    // The cycle does leave pixels unwritten that an earlier frame had changed: the case matters.
    EXPECT_GT(unwrittenDiffer, 0);
    dlclose(library);
}

} // namespace
