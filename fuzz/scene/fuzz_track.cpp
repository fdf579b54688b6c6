// Track files of the three kinds, each evaluated over a spread of times, forward and back.
#include "scene_record.h"

using namespace scene;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VectorTrack vector;
    ScalarTrack scalar;
    RotationTrack rotation;
    parseTrack(vector, data, size);
    parseTrack(scalar, data, size);
    parseTrack(rotation, data, size);
    const float times[] = {-5.0f, 0.0f, 1.0f, 10.0f, 1e3f, 1e9f, 3.0f, -1e9f};
    for (float t : times) {
        evaluateTrack(vector, t);
        evaluateTrack(scalar, t);
        evaluateTrack(rotation, t);
    }
    return 0;
}
