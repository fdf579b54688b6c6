#include "jpeg_write.h"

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
    const int rc =
        tjCompress2(handle.get(), pixels, width, 0, height, grey ? TJPF_GRAY : TJPF_RGB, &jpeg,
                    &size, grey ? TJSAMP_GRAY : TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(jpeg, &tjFree);
    if (rc != 0) {
        std::fprintf(stderr, "makedata: cannot encode %s: %s\n", path.c_str(),
                     tjGetErrorStr2(handle.get()));
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(jpeg, 1, size, f) == size;
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "makedata: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace tools
