// Whole files read through C stdio, the same way on every system.
#include "platform.h"

#include <cstdio>

namespace platform {

bool readWholeFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t got = 0;
    bool fits = true;
    while (fits && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        fits = got <= maxBytes - bytes.size();
        if (fits)
            bytes.append(buffer, got);
    }
    const bool ok = fits && !std::ferror(file);
    std::fclose(file);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace platform
