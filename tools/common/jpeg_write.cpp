/*
 * Encodes a pixel buffer into JPEG bytes in memory with TurboJPEG and only then hands them to
 * outputWholeFile, so a failed encode leaves the target untouched.
 */
#include "jpeg_write.h"

#include "output_file.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>

namespace tools {

namespace {

struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

} // namespace

bool jpegWrite(const std::string& path, int width, int height, const uint8_t* pixels, bool grey,
               int quality) {
    std::unique_ptr<void, CompressorDeleter> handle(tjInitCompress());
    if (!handle) {
        std::fprintf(stderr, "makedata: TurboJPEG does not start\n");
        return false;
    }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means the rows are tightly packed; the null buffer and zero size let TurboJPEG
    // allocate the output itself.
    const int rc =
        tjCompress2(handle.get(), pixels, width, 0, height, grey ? TJPF_GRAY : TJPF_RGB, &jpeg,
                    &size, grey ? TJSAMP_GRAY : TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    // Takes ownership before rc is tested, so the early return frees the buffer too.
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(jpeg, &tjFree);
    if (rc != 0) {
        std::fprintf(stderr, "makedata: cannot encode %s: %s\n", path.c_str(),
                     tjGetErrorStr2(handle.get()));
        return false;
    }
    std::string failure;
    if (outputWholeFile(path, jpeg, size, failure))
        return true;
    std::fprintf(stderr, "makedata: %s\n", failure.c_str());
    return false;
}

} // namespace tools
