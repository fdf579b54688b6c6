// The show: the loading segment and the seven scripted segments as one table that the shell's
// segment framework walks, and the frame each of them draws.
#pragma once

#include "cues.h"
#include "shell.h"

#include <array>
#include <cstdint>

namespace segments {

// The show, in order: for each segment its name, song, scene, pictures, threshold and frame,
// from the segments' cue sheets (cues.h).
extern const shell::Show demoShow;

// ---------------------------------------------------------------------------------------------
// Frames. A segment's display draws one frame through a SegmentGl: segmentGl issues the calls to
// OpenGL, the scene engine and demoRand; a test puts recorders in their place and reads a frame's
// overlays, visibility writes and rand draws without a window. The frame functions draw
// everything between the loaded test and the buffer swap, in the segment's own order.

struct SegmentGl {
    void (*clear)(uint32_t mask);
    void (*enable)(uint32_t capability);
    void (*disable)(uint32_t capability);
    void (*blendFunc)(uint32_t source, uint32_t destination);
    void (*color)(float red, float green, float blue, float alpha);
    void (*setObjectVisible)(scene::Scene& scene, int32_t index, bool visible);
    void (*renderScene)(scene::Scene& scene, float seconds);
    void (*quad)(float x, float y, float width, float height, float u, float v, float du, float dv,
                 uint32_t texture);
    int32_t (*rand)();
};

extern const SegmentGl segmentGl;

struct LoadingState {
    uint32_t loadingPicture = 0;
};
void loadingFrame(const SegmentGl& gl, LoadingState& state, float t);

struct Segment1State {
    scene::Scene* scene = nullptr;
    uint32_t titlePicture = 0;
    uint32_t thinkPicture = 0;
    // Held between the ramps: written only while a band slides.
    float bandOffset1 = 0.0f;
    float bandOffset2 = 0.0f;
    float bandOffset3 = 0.0f;
};
void segment1Frame(const SegmentGl& gl, Segment1State& state, float t);

struct Segment2State {
    scene::Scene* scene = nullptr;
    uint32_t thinkPicture = 0;
    uint32_t text1Picture = 0;
    uint32_t text2Picture = 0;
    uint32_t text3Picture = 0;
    uint32_t name1Picture = 0;
    uint32_t name2Picture = 0;
    uint32_t name3Picture = 0;
    uint32_t name4Picture = 0;
    uint32_t pimpoPicture = 0;
    uint32_t transitionPicture = 0;
    // One offset shared by every credit row, held while the credits rest.
    float slideOffset = 0.0f;
};
void segment2Frame(const SegmentGl& gl, Segment2State& state, float t);

struct Segment3State {
    scene::Scene* scene = nullptr;
    uint32_t thinkZoomPicture = 0;
    uint32_t screamPicture = 0;
    uint32_t greetzPicture = 0;
    uint32_t greetz1Picture = 0;
    uint32_t greetz2Picture = 0;
    uint32_t greetz3Picture = 0;
    uint32_t greetz5Picture = 0;
    uint32_t greetz6Picture = 0;
    uint32_t thanksPicture = 0;
};
void segment3Frame(const SegmentGl& gl, Segment3State& state, float t);

struct Segment4State {
    uint32_t vsBack1Picture = 0;
    uint32_t vsBack2Picture = 0;
    uint32_t vs1Picture = 0;
    uint32_t vs2Picture = 0;
    uint32_t vsTextPicture = 0;
};
void segment4Frame(const SegmentGl& gl, Segment4State& state, float t);

// Offset of copy i of a text line scattered over a phase [start, start + length), at time t.
struct ScatterOffset {
    float dx = 0.0f;
    float dy = 0.0f;
};
float versusScatterAmplitude(float t, float start, float length);
ScatterOffset versusScatter(int32_t copy, float t, float start, float length);

struct Segment5State {
    scene::Scene* scene = nullptr;
    uint32_t zembraPicture = 0;
    uint32_t titlePicture = 0;
    uint32_t barsPicture = 0;
    uint32_t explosionPicture = 0;
    // Held: the title bands' offset and the bars' drop, written only in their ramps.
    float bandOffset = 0.0f;
    float barsDrop = 1.0f;
};
void segment5Frame(const SegmentGl& gl, Segment5State& state, float t);
float segment5LeftBarWidth(float t);
float segment5RightBarWidth(float t);

struct Segment6State {
    scene::Scene* scene = nullptr;
    uint32_t zembraPicture = 0;
};
void segment6Frame(const SegmentGl& gl, Segment6State& state, float t);

struct Segment7State {
    scene::Scene* scene = nullptr;
    uint32_t greets1Picture = 0;
    uint32_t greets2Picture = 0;
    uint32_t ringPicture = 0;
};
void segment7Frame(const SegmentGl& gl, Segment7State& state, float t);

} // namespace segments
