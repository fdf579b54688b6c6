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
using SampleProvider = void (*)(void* buffer, uint32_t byteCount, int32_t bits,
                                int32_t instrument, int32_t sample);

void musicSetFileCallbacks(MusicFileOpen open, MusicFileClose close, MusicFileRead read,
                           MusicFileSeek seek, MusicFileTell tell);
bool musicSetBufferLength(int32_t milliseconds);
bool musicOpenOutput(int32_t rate);
void musicCloseOutput();

Song* songLoad(const char* fileName, SampleProvider provider);
bool songFree(Song* song);
bool songPlay(Song* song);
bool songStop(Song* song);
