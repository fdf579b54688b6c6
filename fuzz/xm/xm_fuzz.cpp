// Feeds arbitrary bytes to the XM reader; a song that loads is played for a few hundred ticks
// through the mixer, so the playback and the mixer meet whatever the reader let through.
#include "memory_reader.h"
#include "output.h"
#include "song.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace music;

namespace {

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
    SongReader reader = memoryReader(file);
    auto song = std::make_unique<Song>();
    if (!loadXm(song.get(), &reader)) {
        return 0;
    }
    songPlay(song.get());
    std::vector<float> mix(2 * 512);
    for (int32_t tick = 0; tick < 300; ++tick) {
        songTick(song.get());
        int32_t frames = std::min(song->samplesPerTick, 512);
        mixChannels(mix.data(), musicOutput.mixChannelList, frames, musicOutput.rampFrames);
    }
    songStop(song.get());
    return 0;
}
