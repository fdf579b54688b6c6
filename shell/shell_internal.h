// The shell's own records, visible to its sources and its tests only.
#pragma once

#include "scene.h"
#include "shell.h"

#include <array>

// What the driver passed to demoStart.
extern ShowObserver showObserver;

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
