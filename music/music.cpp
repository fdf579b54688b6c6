// Placeholder until the music engine lands: output opens, songs never load.
#include "music.h"

void musicSetFileCallbacks(MusicFileOpen, MusicFileClose, MusicFileRead, MusicFileSeek,
                           MusicFileTell) {}
bool musicSetBufferLength(int32_t) { return true; }
bool musicOpenOutput(int32_t) { return true; }
void musicCloseOutput() {}
Song* songLoad(const char*, SampleProvider) { return nullptr; }
bool songFree(Song* song) { return song != nullptr; }
bool songPlay(Song* song) { return song != nullptr; }
bool songStop(Song* song) { return song != nullptr; }
