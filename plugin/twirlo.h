// The plug-in's three exports, as a host sees them after dlopen. The frame buffer is 16-bit
// pixels, 640 per row, at least 205 rows.
#pragma once

#include <cstdint>

using TwirloInit = int32_t (*)();
using TwirloLoad = int32_t (*)();
using TwirloLoop = int32_t (*)(int32_t unused, uint16_t* frame);

constexpr int twirloFrameWidth = 640;
constexpr int twirloFrameRows = 205;
