/*
 * Loads songs through caller-supplied file callbacks, then starts, stops, mutes, queries and frees
 * them. Callbacks must be set before songLoad, which returns a song the caller owns until
 * songFree. Playing songs form a ring headed by playingSongs, and their channels borrow mixers
 * from musicOutput by index. Changes to a loaded song take musicOutput.mixingExclusion; that mutex
 * is not recursive, so songPlay and songFree, already holding it, call stopHeld and not songStop.
 */
#include "music.h"

#include "output.h"
#include "song.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace music {

namespace {

struct FileCallbacks {
    MusicFileOpen open = nullptr;
    MusicFileClose close = nullptr;
    MusicFileRead read = nullptr;
    MusicFileSeek seek = nullptr;
    MusicFileTell tell = nullptr;
};

// Holds all five callbacks or none, which is why musicFileCallbacksSet need test only open.
FileCallbacks fileCallbacks;
int32_t bufferLength = 200;

// Leaves the song linked to itself, so unlinking it again changes nothing. Both links must be
// non-null.
void unlinkSong(Song* song) {
    song->previous->next = song->next;
    song->next->previous = song->previous;
    song->next = song;
    song->previous = song;
}

// Inserts before the head, which is the end of the ring. The song must be unlinked first, or its
// old neighbours would still point at it.
void appendSong(Song* song) {
    song->previous = playingSongs.previous;
    song->next = &playingSongs;
    playingSongs.previous->next = song;
    playingSongs.previous = song;
}

// songStop's body; the caller holds the mixing exclusion.
void stopHeld(Song* song) {
    musicForgetStartingSong(song);
    unlinkSong(song);
    song->playing = false;
    // A song that was never played, or is already stopped, has no channels. Leaving here keeps the
    // loop below from cutting off fading notes when there is nothing to stop.
    if (song->channels.empty())
        return;
    auto& mixers = musicOutput.mixChannelList;
    for (size_t i = 0; i < song->channels.size() && i < mixers.size(); ++i) {
        mixChannelStop(mixers[i]);
        // The next song's notes here start from silence, not from the gains this one left: a
        // change of song must not click.
        mixChannelFadeIn(mixers[i]);
    }
    // Old notes fading out play the song's samples as well.
    for (MixChannel& m : mixers) {
        if (m.fadingOut)
            mixChannelStop(m);
    }
    song->channels = {};
}

} // namespace

bool musicFileCallbacksSet() {
    return fileCallbacks.open != nullptr;
}

int32_t musicBufferLength() {
    return bufferLength;
}

void musicSetFileCallbacks(MusicFileOpen open, MusicFileClose close, MusicFileRead read,
                           MusicFileSeek seek, MusicFileTell tell) {
    if (open && close && read && seek && tell)
        fileCallbacks = {open, close, read, seek, tell};
    else
        fileCallbacks = {};
}

bool musicSetBufferLength(int32_t milliseconds) {
    // Rounds down to a multiple of 20, and never below 20: 250 gives 240, 5 gives 20.
    bufferLength = std::max(milliseconds, int32_t{20}) / 20 * 20;
    return true;
}

Song* songLoad(const char* fileName, SampleProvider provider) {
    if (!musicFileCallbacksSet() || fileName == nullptr)
        return nullptr;
    auto song = std::make_unique<Song>();
    SongReader reader{fileCallbacks.open(fileName), fileCallbacks.read, fileCallbacks.seek,
                      fileCallbacks.tell};
    if (reader.handle == nullptr)
        return nullptr;
    song->sampleProvider = provider;
    bool loaded = loadXm(song.get(), &reader);
    fileCallbacks.close(reader.handle);
    if (!loaded) {
        // A failed load may leave a partly filled song, so it goes through songFree like a
        // complete one.
        songFree(song.release());
        return nullptr;
    }
    return song.release();
}

void sampleFree(Sample* sample) {
    if (sample == nullptr || sample == &emptySample)
        return;
    sample->data = {}; // the record itself lives in its instrument's store
}

bool songFree(Song* song) {
    if (song == nullptr)
        return false;
    // Declared before the lock, so left alone it would be destroyed after the unlock; hence the
    // explicit reset below.
    std::unique_ptr<Song> owned(song);
    std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
    stopHeld(song);
    for (Instrument& instrument : song->instruments) {
        // Both limits apply, so a sampleCount larger than the slot array cannot take the index
        // past its end.
        for (int32_t i = 0; i < instrument.sampleCount && i < instrumentSampleSlots; ++i)
            sampleFree(instrument.samples[size_t(i)]);
    }
    song->instruments = {};
    song->patterns = {};
    owned.reset(); // still under the hold: nothing of the song may be mixed any more
    return true;
}

bool songPlay(Song* song) {
    if (song == nullptr)
        return false;
    std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
    // Restarting a playing song stops it first, which also unlinks it ready for appendSong.
    stopHeld(song);
    song->nextOrderPosition = -1;
    song->nextRow = -1;
    song->globalVolume = song->initialGlobalVolume;
    song->speed = song->defaultSpeed;
    song->orderPosition = 0;
    song->row = 0;
    song->tick = 0;
    song->patternDelayTicks = 0;
    song->samplesLeftInTick = 0;
    song->rowsPlayed.assign(song->songLength, {});
    song->framesMixed = 0;
    song->endFrame = -1;
    songSetTempo(song, song->defaultBpm);
    song->channels.assign(song->channelCount, TrackChannel{});
    auto& mixers = musicOutput.mixChannelList;
    for (size_t i = 0; i < song->channels.size(); ++i) {
        song->channels[i].mixChannelIndex = int32_t(i);
        // Channels beyond the last mixer get no mixer: with 32 mixers, channel 32 has a null
        // mixChannel.
        song->channels[i].mixChannel = i < mixers.size() ? &mixers[i] : nullptr;
    }
    appendSong(song);
    song->playing = true;
    // Comes last, once the position, tempo, channels and links are all in place.
    musicStartSongNow(song);
    return true;
}

bool songStop(Song* song) {
    if (song == nullptr)
        return false;
    std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
    stopHeld(song);
    return true;
}

bool songSetChannelMuted(Song* song, int32_t channel, bool muted) {
    if (song == nullptr || channel < 0 || channel >= int32_t(song->channelCount))
        return false;
    std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
    // Kept apart from the channels, which songPlay rebuilds and stopHeld clears.
    song->mutedChannels[size_t(channel)] = muted;
    return true;
}

bool songGetPosition(const Song* song, SongPosition& position) {
    if (song == nullptr || !song->playing)
        return false;
    std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
    position.order = song->orderPosition;
    // Only the table lookup is clamped; position.order reports the value as it stands.
    position.pattern = song->orderTable[size_t(std::clamp<int32_t>(song->orderPosition, 0, 255))];
    position.row = song->row;
    position.tick = song->tick;
    position.speed = song->speed;
    position.bpm = song->bpm;
    position.endFrame = song->endFrame;
    return true;
}

} // namespace music
