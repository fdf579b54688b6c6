// A song reader over bytes already in memory, for the checks and fuzz targets that load songs
// they build or are handed, without a file.
#pragma once

#include "song.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace music {

struct MemoryFile {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};

inline uint32_t memoryFileRead(void* buffer, uint32_t count, void* handle) {
    auto* file = static_cast<MemoryFile*>(handle);
    const int64_t n = std::clamp<int64_t>(file->size - file->position, 0, count);
    if (n > 0)
        std::memcpy(buffer, file->data + file->position, size_t(n));
    file->position += n;
    return uint32_t(n);
}

inline int memoryFileSeek(void* handle, int32_t offset, int8_t origin) {
    auto* file = static_cast<MemoryFile*>(handle);
    file->position = std::max<int64_t>(0, (origin == 1 ? file->position : 0) + offset);
    return 0;
}

inline int32_t memoryFileTell(void* handle) {
    return int32_t(static_cast<MemoryFile*>(handle)->position);
}

// The reader keeps a pointer to file, which must outlive it.
inline SongReader memoryReader(MemoryFile& file) {
    return SongReader{&file, memoryFileRead, memoryFileSeek, memoryFileTell};
}

} // namespace music
