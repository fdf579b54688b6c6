/*
 * Stands in for the drawing functions a segment frame calls, and writes each call into one shared
 * recorder. Blend, colour and texture calls only update the current state, which recordQuad then
 * copies into the quad it stores. A test calls recordStart first, recordNextFrame between frames,
 * and reads the result through recorded.
 */
#include "recorder.h"

#include "scene_record.h"

#include <GL/gl.h>

using namespace scene;

namespace {

// Only frame is emptied between frames; the other fields carry over until recordStart. An empty
// optional means the value has not been set since then.
struct RecorderState {
    FrameRecord frame;
    std::optional<std::array<uint32_t, 2>> blend;
    std::optional<std::array<float, 4>> colour;
    std::optional<bool> textured;
    std::vector<int32_t> randValues;
    uint32_t randState = 1;
};

RecorderState recorder;

void recordClear(uint32_t mask) {
    recorder.frame.clears.push_back(mask);
}

void recordEnable(uint32_t capability) {
    if (capability == GL_TEXTURE_2D)
        recorder.textured = true;
}

void recordDisable(uint32_t capability) {
    if (capability == GL_TEXTURE_2D)
        recorder.textured = false;
}

void recordBlend(uint32_t source, uint32_t destination) {
    recorder.blend = std::array<uint32_t, 2>{source, destination};
}

void recordColour(float red, float green, float blue, float alpha) {
    recorder.colour = std::array<float, 4>{red, green, blue, alpha};
}

void recordRender(Scene&, float seconds) {
    recorder.frame.sceneTimes.push_back(seconds);
    recorder.frame.events.push_back("render");
}

void recordQuad(float x, float y, float width, float height, float u, float v, float du, float dv,
                uint32_t texture) {
    recorder.frame.quads.push_back({{x, y, width, height, u, v, du, dv},
                                    texture,
                                    recorder.blend,
                                    recorder.colour,
                                    recorder.textured});
    recorder.frame.events.push_back("quad");
}

// The program's generator, restarted for each record, unless the test scripts the values.
int32_t recordRand() {
    recorder.frame.events.push_back("rand");
    // The count restarts with each frame, so scripted values do too, whereas the generator's state
    // runs on.
    const int32_t draw = recorder.frame.randDraws++;
    if (!recorder.randValues.empty())
        return recorder.randValues[draw % recorder.randValues.size()];
    // Unsigned arithmetic wraps at 32 bits. From state 1 the next is 2745024, whose upper half
    // gives 41 as the first draw.
    recorder.randState = recorder.randState * 214013u + 2531011u;
    return static_cast<int32_t>((recorder.randState >> 16) & 0x7fff);
}

} // namespace

// The entries are matched by position. Visibility goes to the real function, so tests can inspect
// the scene.
const segments::SegmentGl recordingGl{recordClear,  recordEnable, recordDisable,
                                      recordBlend,  recordColour, sceneSetObjectVisible,
                                      recordRender, recordQuad,   recordRand};

void recordStart(std::vector<int32_t> randValues) {
    recorder = RecorderState{};
    recorder.randValues = std::move(randValues);
}

void recordNextFrame() {
    recorder.frame = FrameRecord{};
}

// The reference follows the live record, so the next frame changes what it shows.
const FrameRecord& recorded() {
    return recorder.frame;
}
