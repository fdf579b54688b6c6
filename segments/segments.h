// The show: the loading segment and the seven scripted segments as one table that the shell's
// segment framework walks, and the frame each of them draws.
#pragma once

#include "shell.h"

#include <array>
#include <cstdint>

namespace segments {

// The show, in order: for each segment its name, song, scene, pictures, threshold and frame.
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

// ---------------------------------------------------------------------------------------------
// Moments, in seconds of segment time, where the pictures change on the music. Each song is
// written to land a row on its segment's moments; the song generator reads them from here.

// Segment 1: the three title bands slide in, marbles 11 and 12 leave, thinkPicture falls.
inline constexpr std::array<float, 3> segment1BandStarts{2.0f, 3.0f, 8.0f};
inline constexpr float segment1SceneChange = 19.2f;
inline constexpr float segment1ThinkFall = 40.0f;

// Segment 2: the credits' windows, two seconds each, and the transition picture.
inline constexpr std::array<float, 6> segment2CreditWindows{2, 5, 8, 11, 14, 17};
inline constexpr float segment2Transition = 20.0f;

// Segment 3: the greetings, two seconds each; the zooms out of the centre; the white wash.
inline constexpr std::array<float, 13> segment3Greetings{1,  3,  5,  7,  13, 15, 17,
                                                         19, 24, 26, 28, 30, 31};
inline constexpr std::array<float, 2> segment3Zooms{10, 21};
inline constexpr float segment3Wash = 33.0f;

// Segment 5: the bars' widths step down, each step holding from just after its time; the
// explosion; the closing picture fading in.
struct WidthStep {
    float after;
    float width;
};
inline constexpr std::array<WidthStep, 6> segment5LeftBarSteps{
    {{0, 0.8f}, {13.4f, 0.7f}, {14, 0.5f}, {25, 0.4f}, {25.5f, 0.3f}, {26.5f, 0.2f}}};
inline constexpr std::array<WidthStep, 8> segment5RightBarSteps{{{0, 0.8f},
                                                                 {20.5f, 0.6f},
                                                                 {31, 0.5f},
                                                                 {31.5f, 0.4f},
                                                                 {32, 0.3f},
                                                                 {32.5f, 0.2f},
                                                                 {33, 0.1f},
                                                                 {33.5f, 0}}};
inline constexpr float segment5Explosion = 28.0f;
inline constexpr float segment5Fade = 34.0f;

// Segment 4's timeline, in seconds of segment time.
inline constexpr float phase1End = 4.0f;
inline constexpr float scrollTurnTime = 5.0f;
inline constexpr float phase3Start = 6.0f;
inline constexpr float segment4Threshold = 11.0f;
// The white flash starts half a second before the hand-over.
inline constexpr float segment4FlashStart = 10.5f;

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
// The scene object that appears with the explosion, hidden until then.
inline constexpr int32_t segment5ExplosionObject = 6;
void segment5Frame(const SegmentGl& gl, Segment5State& state, float t);
float segment5LeftBarWidth(float t);
float segment5RightBarWidth(float t);

struct Segment6State {
    scene::Scene* scene = nullptr;
    uint32_t zembraPicture = 0;
};
void segment6Frame(const SegmentGl& gl, Segment6State& state, float t);

// The scene's own clock starts this far into segment 7.
inline constexpr float segment7SceneStart = 10.0f;

struct Segment7State {
    scene::Scene* scene = nullptr;
    uint32_t greets1Picture = 0;
    uint32_t greets2Picture = 0;
    uint32_t ringPicture = 0;
};
void segment7Frame(const SegmentGl& gl, Segment7State& state, float t);

} // namespace segments
