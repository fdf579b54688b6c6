/*
 * Gives the graphics tests their window, their pixel readback and a JPEG round trip, with the
 * window and readback fixed at testWindowSize square.
 */
#include "gl_window.h"
#include "gfx.h"
#include "support.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace gfx;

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
    // The pitch of 0 means rows packed at width * 3 bytes, and 4:4:4 sampling keeps colour at full
    // resolution.
    int rc = tjCompress2(handle, bgr.data(), width, 0, height, TJPF_BGR, &jpeg, &size,
                         gray ? TJSAMP_GRAY : TJSAMP_444, 95, 0);
    ASSERT_EQ(rc, 0) << tjGetErrorStr2(handle);
    const bool written =
        testsupport::writeFile(path, std::string_view(reinterpret_cast<char*>(jpeg), size));
    // TurboJPEG allocated this buffer; it is freed before the assertion, which returns from the
    // function on failure.
    tjFree(jpeg);
    ASSERT_TRUE(written) << path;
    tjDestroy(handle);
}

std::vector<uint8_t> decodeBgr(const std::string& path, int& width, int& height) {
    DecodedPicture picture;
    // On failure width and height keep the caller's values.
    if (!jpegDecodeFile(path, picture))
        return {};
    width = picture.width;
    height = picture.height;
    return picture.pixels;
}
