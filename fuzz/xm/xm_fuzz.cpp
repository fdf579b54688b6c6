// Feeds arbitrary bytes to the XM reader; a song that loads is played for a few hundred ticks
// through the mixer, so the playback and the mixer meet whatever the reader let through.
#include "output.h"
#include "song.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The input behind the file callbacks' shape.
struct MemoryFile {
    const uint8_t* data;
    int64_t size;
    int64_t position;
};

uint32_t memoryRead(void* buffer, uint32_t count, void* handle) {
    auto* file = static_cast<MemoryFile*>(handle);
    int64_t n = std::clamp<int64_t>(file->size - file->position, 0, count);
    if (n > 0) {
        std::memcpy(buffer, file->data + file->position, size_t(n));
    }
    file->position += n;
    return uint32_t(n);
}

int memorySeek(void* handle, int32_t offset, int8_t origin) {
    auto* file = static_cast<MemoryFile*>(handle);
    file->position = std::max<int64_t>(0, (origin == 1 ? file->position : 0) + offset);
    return 0;
}

int32_t memoryTell(void* handle) {
    return int32_t(static_cast<MemoryFile*>(handle)->position);
}

// The mixing channels the playback drives, as an open output would make them.
void makeMixChannels() {
    musicOutput.rate = 44100;
    musicOutput.mixChannelList.assign(mixChannelCount, MixChannel{});
    for (int32_t i = 0; i < mixChannelCount; ++i) {
        musicOutput.mixChannelList[size_t(i)].index = i;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    makeMixChannels();
    MemoryFile file{data, int64_t(size), 0};
    SongReader reader{&file, memoryRead, memorySeek, memoryTell};
    auto song = std::make_unique<Song>();
    if (!loadXm(song.get(), &reader)) {
        return 0;
    }
    songPlay(song.get());
    std::vector<float> mix(2 * 512);
    for (int32_t tick = 0; tick < 300; ++tick) {
        songTick(song.get());
        int32_t frames = std::min(song->samplesPerTick, 512);
        mixChannels(mix.data(), musicOutput.mixChannelList, frames);
    }
    songStop(song.get());
    return 0;
}
