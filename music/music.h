// Music engine: XM songs mixed in software and streamed to the looping audio device.
// Every call here comes from the main thread; the engine's audio thread does the mixing.
#pragma once

#include <cstdint>

struct Song;

// The five file functions through which the engine reads every byte of a song.
using MusicFileOpen = void* (*)(const char* fileName);
using MusicFileClose = int (*)(void* handle);
using MusicFileRead = uint32_t (*)(void* buffer, uint32_t byteCount, void* handle);
using MusicFileSeek = int (*)(void* handle, int32_t offset, int8_t origin);
using MusicFileTell = int32_t (*)(void* handle);

// Fills a zeroed buffer with a sample's data instead of reading it from the file.
using SampleProvider = void (*)(void* buffer, uint32_t byteCount, int32_t bits, int32_t instrument,
                                int32_t sample);

void musicSetFileCallbacks(MusicFileOpen open, MusicFileClose close, MusicFileRead read,
                           MusicFileSeek seek, MusicFileTell tell);
// Sets the five file functions to ones over C stdio (files opened "rb").
void musicUseStdioFiles();
bool musicSetBufferLength(int32_t milliseconds);
bool musicOpenOutput(int32_t rate);
void musicCloseOutput();

// Offline use: opens the output (on whatever device `audioDevice` names) without starting the
// audio thread. The caller advances the device and calls musicMixDueBlocks, which runs exactly
// the thread's work: every block the device position makes due is ticked, mixed and converted.
bool musicOpenOutput(int32_t rate, bool startThread);
int32_t musicMixDueBlocks();
// Frames per block and per ring of the open output (0 when closed). A block is heard about one
// ring after it is mixed.
int32_t musicBlockFrames();
int32_t musicRingFrames();
// Blocks the device has played (or must still play) stale because the audio thread fell a whole
// ring behind, since the output last opened; kept after it closes.
uint64_t musicMissedBlocks();

Song* songLoad(const char* fileName, SampleProvider provider);
bool songFree(Song* song);
bool songPlay(Song* song);
bool songStop(Song* song);

// Diagnosis, for offline renders: mute channel c of a song (it is mixed at volume 0), and where a
// playing song is. endFrame is the frame (counted from songPlay, at the output rate) at which the
// song first came back to a row it had played, which is where a render that plays it once ends;
// -1 until then.
bool songSetChannelMuted(Song* song, int32_t channel, bool muted);
struct SongPosition {
    int32_t order = 0;
    int32_t pattern = 0;
    int32_t row = 0;
    int32_t tick = 0;
    int32_t speed = 0;
    int32_t bpm = 0;
    int64_t endFrame = -1;
};
bool songGetPosition(const Song* song, SongPosition& position);
