// The show's content generator: each part writes its files under a data directory and returns
// false (after printing why on standard error) when it cannot.
#pragma once

#include <string>

bool makeSongs(const std::string& dataDir);
bool makePictures(const std::string& dataDir);
bool makeScenes(const std::string& dataDir);

// Draws every picture under dataDir on one PNG sheet for review: each picture the show loads
// beside its alpha (its mask, or white when it has none), then any other JPEG found there (the
// scenes' textures), each with its file name. False, with the reason on stderr, on failure.
bool makeContactSheet(const std::string& dataDir, const std::string& pngFile);
