// Writes a few small JPEGs as the JPEG fuzzer's starting corpus: colour at each chroma
// subsampling, grey and progressive, so every decoder path starts covered.
#include <turbojpeg.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One picture to compress. The pixel format also decides how many channels gradient fills in, so
// the two cannot disagree.
struct SeedPlan {
    const char* name;
    int width;
    int height;
    int pixelFormat;
    int subsampling;
    int flags;
};

// Returns interleaved pixels with no padding between rows. Values wrap at 256: x 15, y 7, channel
// 2 gives 240 + 56 + 160 = 456, stored as 200.
std::vector<unsigned char> gradient(int width, int height, int channels) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * size_t(channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(c)] =
                    static_cast<unsigned char>(x * 16 + y * 8 + c * 80);
    return pixels;
}

bool writeSeed(tjhandle handle, const std::string& dir, const SeedPlan& plan) {
    int channels = tjPixelSize[plan.pixelFormat];
    std::vector<unsigned char> pixels = gradient(plan.width, plan.height, channels);
    // A null pointer with size 0 has tjCompress2 allocate the output itself, which is why it is
    // released with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The pitch of 0 means tightly packed rows, as gradient lays them out; 75 is the quality.
    if (tjCompress2(handle, pixels.data(), plan.width, 0, plan.height, plan.pixelFormat, &jpeg,
                    &size, plan.subsampling, 75, plan.flags) != 0)
        return false;
    bool written = false;
    if (FILE* f = std::fopen((dir + "/" + plan.name).c_str(), "wb")) {
        written = std::fwrite(jpeg, 1, size, f) == size;
        // fclose flushes what is still buffered, so a full disk may show only here. It stands
        // first in the condition so that the file is closed even after a short write.
        written = std::fclose(f) == 0 && written;
    }
    tjFree(jpeg);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: jpeg_fuzz_seeds DIR\n");
        return 2;
    }
    // 17 x 9 does not fill whole 16 x 16 blocks of 4:2:0, so that seed has partly used blocks at
    // its right and bottom edges.
    const SeedPlan plans[] = {
        {"colour_444", 16, 8, TJPF_BGR, TJSAMP_444, 0},
        {"colour_420", 17, 9, TJPF_RGB, TJSAMP_420, 0},
        {"colour_422", 8, 8, TJPF_BGR, TJSAMP_422, 0},
        {"grey", 8, 16, TJPF_GRAY, TJSAMP_GRAY, 0},
        {"progressive", 16, 16, TJPF_BGR, TJSAMP_420, TJFLAG_PROGRESSIVE},
    };
    tjhandle handle = tjInitCompress();
    if (handle == nullptr)
        return 1;
    int status = 0;
    for (const SeedPlan& plan : plans) {
        // A failed seed does not stop the rest; it only turns the exit status to 1.
        if (!writeSeed(handle, argv[1], plan)) {
            std::fprintf(stderr, "jpeg_fuzz_seeds: cannot write %s\n", plan.name);
            status = 1;
        }
    }
    tjDestroy(handle);
    return status;
}
