// PNG written directly over zlib (the format is a few chunks around one deflate stream), so the
// same writer works wherever zlib does.
#include "png_write.h"

#include "output_file.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace tools {

namespace {

// Most significant byte first, as PNG stores its integers: 512 becomes 0, 0, 2, 0.
void putBig(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBig(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // An empty chunk (IEND) has no data pointer, and zlib's crc32 of a null buffer restarts.
    if (!data.empty())
        crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    putBig(out, static_cast<uint32_t>(crc));
}

// Picks whichever of left, above and upper left is closest to a + b - c. With a = 10, b = 20, c =
// 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties must go to a, then b,
// because a decoder repeats the same choice.
uint8_t paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters one row with whichever of the five filters leaves the smallest sum of (signed) bytes,
// the usual guess at what deflates best.
void filterRow(const uint8_t* row, const uint8_t* above, size_t stride, std::vector<uint8_t>& out) {
    std::vector<uint8_t> best, trial(stride + 1);
    uint64_t bestCost = UINT64_MAX;
    for (uint8_t type = 0; type < 5; ++type) {
        trial[0] = type;
        uint64_t cost = 0;
        for (size_t i = 0; i < stride; ++i) {
            // The left neighbour is three bytes back, the same channel of the previous pixel.
            // Neighbours outside the picture count as 0.
            int a = i >= 3 ? row[i - 3] : 0, b = above ? above[i] : 0;
            int c = i >= 3 && above ? above[i - 3] : 0;
            int predicted = type == 0   ? 0
                            : type == 1 ? a
                            : type == 2 ? b
                            : type == 3 ? (a + b) / 2
                                        : paeth(a, b, c);
            // Wraps modulo 256, which a decoder undoes by adding the prediction back: 5 - 250 is
            // stored as 11.
            auto v = static_cast<uint8_t>(row[i] - predicted);
            trial[i + 1] = v;
            // Bytes from 128 up count as negative, so 250 stands for -6 and costs 6.
            cost += v < 128 ? v : 256 - v;
        }
        // The first filter always beats the initial cost, so best is never left empty; on a tie
        // the lower type number stays.
        if (cost < bestCost) {
            bestCost = cost;
            best = trial;
        }
    }
    out.insert(out.end(), best.begin(), best.end());
}

} // namespace

// Filters all rows into one buffer, deflates it in a single call and assembles the whole file in
// memory before anything is written.
bool pngWriteRgb(const std::string& path, int width, int height, const uint8_t* rgb, bool bottomUp,
                 int compressionLevel, std::string* failure) {
    if (width < 1 || height < 1) {
        if (failure)
            *failure = "cannot write " + path + ": a picture has at least one pixel";
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> filtered;
    filtered.reserve((stride + 1) * height);
    const uint8_t* above = nullptr;
    for (int y = 0; y < height; ++y) {
        // Rows are taken from the picture's top down; for height 3 with bottomUp the order in
        // memory is 2, 1, 0. The row above is therefore the one handled before, not the one before
        // it in memory.
        const uint8_t* row = rgb + (bottomUp ? height - 1 - y : y) * stride;
        filterRow(row, above, stride, filtered);
        above = row;
    }
    // The worst-case size, so compress2 cannot run out of room. It goes in as the capacity and
    // comes back as the length used, to which packed is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                  compressionLevel) != Z_OK) {
        if (failure)
            *failure = "cannot write " + path + ": zlib cannot compress it";
        return false;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    putBig(header, static_cast<uint32_t>(width));
    putBig(header, static_cast<uint32_t>(height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, adaptive filters, no interlace
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> file(signature, signature + 8);
    // Room for the signature (8), three chunks' length, type and CRC (36) and the header data
    // (13), 57 bytes in all.
    file.reserve(packed.size() + 64);
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    std::string reason;
    if (outputWholeFile(path, file.data(), file.size(), reason))
        return true;
    if (failure)
        *failure = reason;
    return false;
}

} // namespace tools
