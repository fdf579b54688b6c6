#include "gl_window.h"
#include "support.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

void glTestWindow() {
    testsupport::openGlWindow(testWindowSize, testWindowSize);
}

std::vector<uint8_t> readBackRgb() {
    return testsupport::readBackRgb(testWindowSize, testWindowSize);
}

void writeJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& bgr,
               bool gray) {
    tjhandle handle = tjInitCompress();
    ASSERT_NE(handle, nullptr);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(handle, bgr.data(), width, 0, height, TJPF_BGR, &jpeg, &size,
                         gray ? TJSAMP_GRAY : TJSAMP_444, 95, 0);
    ASSERT_EQ(rc, 0) << tjGetErrorStr2(handle);
    const bool written =
        testsupport::writeFile(path, std::string_view(reinterpret_cast<char*>(jpeg), size));
    tjFree(jpeg);
    ASSERT_TRUE(written) << path;
    tjDestroy(handle);
}

std::vector<uint8_t> decodeBgr(const std::string& path, int& width, int& height) {
    std::vector<uint8_t> jpeg;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        jpeg.insert(jpeg.end(), buffer, buffer + n);
    std::fclose(file);
    tjhandle handle = tjInitDecompress();
    int subsampling = 0;
    int colorspace = 0;
    tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                        &colorspace);
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    tjDecompress2(handle, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height, TJPF_BGR, 0);
    tjDestroy(handle);
    return pixels;
}
