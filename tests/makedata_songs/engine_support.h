// Loading and playing written songs through the music engine, offline.
#pragma once

#include "music.h"
#include "platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace songtest {

// Plays `song` from its start for `seconds` and returns what the speaker hears (stereo frames),
// as xmrender does: played before the offline output opens, the song starts with its first lap.
inline std::vector<int16_t> render(music::Song* song, double seconds, int32_t rate = 44100) {
    std::vector<int16_t> out;
    music::songPlay(song);
    if (!music::musicOpenOfflineOutput(rate, platform::offlineAudioDevice))
        return out;
    const auto block = static_cast<uint32_t>(music::musicBlockFrames());
    const auto skip = static_cast<uint64_t>(music::musicRingFrames());
    const auto frames = static_cast<uint64_t>(seconds * rate);
    std::vector<int16_t> heard(static_cast<size_t>(block) * 2);
    uint64_t played = 0;
    while (out.size() / 2 < frames) {
        platform::offlineAudioPlay(heard.data(), block);
        music::musicMixDueBlocks();
        const uint64_t first = played < skip ? std::min<uint64_t>(skip - played, block) : 0;
        out.insert(out.end(), heard.begin() + static_cast<long>(2 * first), heard.end());
        played += block;
    }
    out.resize(static_cast<size_t>(frames * 2));
    music::songStop(song);
    music::musicCloseOutput();
    return out;
}

} // namespace songtest
