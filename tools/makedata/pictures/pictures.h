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
