// Sprite definitions.
#include "scene_record.h"

using namespace scene;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpriteDefinition definition;
    // The outcome goes unchecked, so an input fails only if parsing itself crashes.
    parseSpriteDefinition(definition, reinterpret_cast<const char*>(data), size);
    return 0;
}
