/*
 * Writes a generated picture with pngWriteRgb and reads it back through libpng, so the writer is
 * judged by an independent decoder. testPicture makes the pixels, readPng opens the file and hands
 * it to readPngFile, and the test compares the result row by row. Each combination of row order
 * and compression level overwrites the same temporary file. A second test covers input the writer
 * has to refuse.
 */
#include "png_write.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// What a read gave; ok turns true only after the whole file has been decoded.
struct Read {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Reads the whole file with libpng, which checks every chunk's CRC, IEND's included.
Read readPngFile(FILE* file) {
    Read r;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here, so a damaged file ends as an empty Read
    // with ok false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &end);
        return Read{};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    r.width = static_cast<int>(png_get_image_width(png, info));
    r.height = static_cast<int>(png_get_image_height(png, info));
    // The buffer allows three bytes a pixel and no conversion is asked of libpng, so the file has
    // to be 8-bit RGB.
    r.rgb.resize(static_cast<size_t>(r.width) * r.height * 3);
    for (int y = 0; y < r.height; ++y)
        png_read_row(png, r.rgb.data() + static_cast<size_t>(y) * r.width * 3, nullptr);
    png_read_end(png, end);
    png_destroy_read_struct(&png, &info, &end);
    r.ok = true;
    return r;
}

Read readPng(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return Read{};
    Read r = readPngFile(file);
    std::fclose(file);
    return r;
}

// Smooth areas, edges and noise, so that every row filter wins somewhere.
std::vector<uint8_t> testPicture(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // The fixed seed makes the same picture on every run.
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            noise = noise * 1103515245u + 12345u;
            p[0] = static_cast<uint8_t>(x * 3);
            // At height 23 rows 0 to 10 hold a gradient from 0 to 50 and rows 11 to 22 noise. The
            // noise is taken from the top byte, because the low bits of such a generator repeat
            // quickly.
            p[1] = static_cast<uint8_t>(y < height / 2 ? y * 5 : noise >> 24);
            p[2] = static_cast<uint8_t>((x / 7 + y / 5) % 2 ? 250 : 3);
        }
    return rgb;
}

TEST(PngWrite, ReadsBackTheSamePixelsTopDownAndBottomUp) {
    // A row is 111 bytes, not a multiple of 4, so a writer that assumed padded rows would fail.
    const int width = 37, height = 23;
    std::vector<uint8_t> rgb = testPicture(width, height);
    std::string path = (std::filesystem::temp_directory_path() / "png_write_test.png").string();
    for (bool bottomUp : {false, true}) {
        for (int level : {1, 6, 9}) {
            ASSERT_TRUE(tools::pngWriteRgb(path, width, height, rgb.data(), bottomUp, level));
            Read r = readPng(path);
            ASSERT_TRUE(r.ok) << "libpng refused the file, bottomUp " << bottomUp;
            ASSERT_EQ(r.width, width);
            ASSERT_EQ(r.height, height);
            for (int y = 0; y < height; ++y) {
                // Bottom-up input has its last row first in the file: row 0 is compared with
                // source row 22.
                int source = bottomUp ? height - 1 - y : y;
                ASSERT_EQ(0, std::memcmp(&r.rgb[static_cast<size_t>(y) * width * 3],
                                         &rgb[static_cast<size_t>(source) * width * 3], width * 3))
                    << "row " << y << ", bottomUp " << bottomUp << ", level " << level;
            }
        }
    }
    std::filesystem::remove(path);
}

TEST(PngWrite, RefusesAnEmptyPictureAndAnUnwritablePath) {
    uint8_t pixel[3] = {1, 2, 3};
    EXPECT_FALSE(tools::pngWriteRgb("/nonexistent/dir/x.png", 1, 1, pixel, false, 6));
    EXPECT_FALSE(tools::pngWriteRgb("unused.png", 0, 1, pixel, false, 6));
}

} // namespace
