// A SegmentGl that records a frame instead of drawing it: each overlay quad with the blend
// function, colour and texturing in force when it was drawn, plus the scene renders and the
// rand draws. The recorded state starts unknown, as the GL state a frame inherits.
#pragma once

#include "segments.h"

#include <GL/gl.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RecordedQuad {
    std::array<float, 8> geometry{}; // x, y, w, h, u, v, du, dv
    uint32_t texture = 0;
    std::optional<std::array<uint32_t, 2>> blend;
    std::optional<std::array<float, 4>> colour;
    std::optional<bool> textured;
};

struct FrameRecord {
    std::vector<RecordedQuad> quads;
    std::vector<float> sceneTimes;
    std::vector<uint32_t> clears; // the buffer masks cleared
    // "render", "rand" and "quad" in the order the frame made them.
    std::vector<std::string> events;
    int32_t randDraws = 0;
};

// Starts a fresh record; rand returns the given values in turn (cycling), or the program's
// generator sequence from its start when none are given.
void recordStart(std::vector<int32_t> randValues = {});
// Keeps the inherited blend, colour and texturing state but empties the frame's lists.
void recordNextFrame();
const FrameRecord& recorded();

extern const segments::SegmentGl recordingGl;

inline constexpr std::array<uint32_t, 2> normalBlending{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr std::array<uint32_t, 2> additiveBlending{GL_SRC_ALPHA, GL_ONE};
