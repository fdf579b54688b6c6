// The pictures the show loads, by file name under the data directory.
#pragma once

#include <string>
#include <vector>

struct ShowPicture {
    std::string colour; // path under the data directory
    std::string mask;   // empty when the picture is drawn without a mask
};

// Every picture file pair the segments and the loading screen load, in show order.
const std::vector<ShowPicture>& showPictures();

// Draws every picture under dataDir on one PNG sheet for review: each picture the show loads
// beside its alpha (its mask, or white when it has none), then any other JPEG found there (the
// scenes' textures), each with its file name. False, with the reason on stderr, on failure.
bool makeContactSheet(const std::string& dataDir, const std::string& pngFile);
