// The shell's own records, visible to its sources and its tests only.
#pragma once

#include "scene.h"
#include "shell.h"

#include <array>

// What the driver passed to demoStart.
extern ShowObserver showObserver;

// The song of the segment that left, playing on until the next segment's enter step starts its
// own (or until shutdownDemo): no silence while the next segment loads. handOverSong makes
// currentSong the outgoing one.
extern Song* outgoingSong;
void handOverSong();

// Loads currentSong from fileName; on failure says "Error loading song" and leaves it null, and
// the show goes on silently.
void loadCurrentSong(const char* fileName);

// The scene directory of `demo DIR`, zero-terminated.
extern std::array<char, 256> viewerDirectory;
extern Scene viewerScene;

// The scene viewer (`demo DIR`): one segment, then the closing segment.
extern const Show viewerShow;

// Copies a command-line argument into viewerDirectory; false (nothing copied) when it does
// not fit with its terminator.
bool viewerSetDirectory(const char* directory);
