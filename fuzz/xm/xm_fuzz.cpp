// Feeds arbitrary bytes to the XM reader; a song that loads is played for a few hundred ticks
// through the mixer, so the playback and the mixer meet whatever the reader let through.
#include "xm_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    XmPlayingSong playing(XmSongPlan{}); // sets up the mixing channels
    songStop(playing.song.get());
    auto song = std::make_unique<Song>();
    if (!xmLoadBytes(song.get(), bytes)) {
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
