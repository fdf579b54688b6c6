// Particle emitters: a camera-facing additive sprite that sheds a fixed ring of particles.
#pragma once

#include "gfx.h"
#include "scene.h"
#include "scene_math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scene {

// One sprite. The defaults are those of a fresh or reset record.
struct Particle {
    float size = 10.0f;
    gfx::TextureHandle texture;
    Vector3 color{1.0f, 1.0f, 1.0f};
    int32_t randomSpin = 0;
    Vector3 position;
    Vector3 birthPosition;
    Vector3 velocity;
    float birthTime = 0.0f;
};

// The emitter's own sprite comes first; times are in track time units.
struct Emitter {
    Particle sprite;
    int32_t isLight = 0;
    float emitInterval = 0.0f;
    int32_t nextParticle = 0;
    std::vector<Particle> particles;
    float lastEmitTime = 0.0f;
    float speed = 2.0f;
    float lifetime = 5.0f;
};

inline int32_t emitterParticleCount(const Emitter& emitter) {
    return static_cast<int32_t>(emitter.particles.size());
}

// Particle rings larger than this are refused: no scene of the show comes near it.
constexpr int32_t kMaxParticles = 1 << 16;

// What a sprite definition file holds.
struct SpriteDefinition {
    std::string picture;
    float size = 0.0f;
    int32_t randomSpin = 0;
};

// False when the text is not a sprite definition.
bool parseSpriteDefinition(SpriteDefinition& definition, const char* text, size_t size);
// A missing or malformed definition leaves the particle at its defaults.
void loadParticle(Particle& particle, const std::string& path, float sizeScale);
// A negative particle count is taken as 0 and one above kMaxParticles is refused likewise.
void loadEmitter(Emitter& emitter, const std::string& path, int32_t isLight, float sizeScale,
                 int32_t particleCount, float emitInterval, float lifetime);
// Emits at most one particle, then draws the ring and the emitter's own sprite. The caller has
// stored position and colour and pushed the modelview matrix.
void updateEmitter(Emitter& emitter, const Matrix4& billboard, float t);
// Draws in the current modelview without saving it.
void drawSprite(const Particle& particle, const Matrix4& billboard);

// The generator's state without drawing from it: lets checks count how many draws were made.
uint32_t demoRandState();

} // namespace scene
