/*
 * Loads sprite definitions and runs particle emitters on top of them. loadEmitter parses one
 * definition and stamps it onto every slot of the ring and onto the emitter's own sprite.
 * updateEmitter then refills at most one slot per call, works out each particle's place and size
 * from its birth data, and hands the visible ones to drawSprite. Emission and spinning sprites
 * draw from the same random state, so an added, dropped or reordered demoRand call changes every
 * later value.
 */
#include "scene_emitter.h"

#include "gfx.h"
#include "scene_text.h"

#include <GL/gl.h>

namespace scene {

namespace {
uint32_t randState = 1;
}

// A linear congruential step that wraps modulo 2^32. Bits 16 to 30 are returned because the low
// bits of such a generator repeat after short periods. From state 1 the next state is 2745024, so
// the first call returns 41.
int32_t demoRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int32_t>((randState >> 16) & 0x7fff);
}

uint32_t demoRandState() {
    return randState;
}

// The tokens must come in this order: picture, size, spin flag. Failures collect in text.failed,
// so one test at the end covers all the reads.
bool parseSpriteDefinition(SpriteDefinition& definition, const char* data, size_t size) {
    SceneText text;
    sceneTextSet(text, data, size);
    sceneTextSkipHeader(text);
    sceneTextToken(text, definition.picture);
    sceneTextFloat(text, definition.size);
    sceneTextInt(text, definition.randomSpin);
    return !text.failed;
}

namespace {

bool readSpriteDefinition(SpriteDefinition& definition, const std::string& path) {
    SceneText text;
    return sceneTextLoad(text, path) &&
           parseSpriteDefinition(definition, text.data.data(), text.data.size());
}

// Each sprite takes its own reference on the picture, as if it had read the file itself.
void applySprite(Particle& particle, const SpriteDefinition& definition, float sizeScale) {
    // The reset also clears position, velocity and birth time. Below, the same picture file serves
    // as both colour and mask.
    particle = Particle{};
    particle.size = definition.size * sizeScale;
    particle.randomSpin = definition.randomSpin;
    // Only a picture that loaded is given back: a failed one stays listed in the table.
    const uint32_t texture =
        gfx::loadMaskedTexture(definition.picture.c_str(), definition.picture.c_str());
    if (texture != 0)
        particle.texture = gfx::TextureHandle{texture};
}

} // namespace

void loadParticle(Particle& particle, const std::string& path, float sizeScale) {
    particle = Particle{};
    SpriteDefinition definition;
    if (readSpriteDefinition(definition, path))
        applySprite(particle, definition, sizeScale);
}

void loadEmitter(Emitter& emitter, const std::string& path, int32_t isLight, float sizeScale,
                 int32_t particleCount, float emitInterval, float lifetime) {
    if (particleCount < 0 || particleCount > kMaxParticles)
        particleCount = 0;
    // Velocity components are drawn from -0.5 to 0.5 times speed, so this gives each axis a range
    // of -sizeScale to +sizeScale.
    emitter.speed = 2.0f * sizeScale;
    emitter.isLight = isLight;
    emitter.emitInterval = emitInterval;
    emitter.lifetime = lifetime;
    // A ring from an earlier load gives its picture references back before it is replaced.
    emitter.particles.clear();
    emitter.particles.resize(particleCount);
    // The definition is read once; every sprite of the ring is the same.
    SpriteDefinition definition;
    bool found = readSpriteDefinition(definition, path);
    for (Particle& particle : emitter.particles)
        if (found)
            applySprite(particle, definition, sizeScale);
    // This puts the sprite back at the origin in white, so a position or colour stored before
    // loading is lost.
    emitter.sprite = Particle{};
    if (found)
        applySprite(emitter.sprite, definition, sizeScale);
}

// Position and size are functions of age rather than running sums, so the frame rate does not bend
// a particle's path; it only affects when particles are emitted.
void updateEmitter(Emitter& emitter, const Matrix4& billboard, float t) {
    int32_t count = emitterParticleCount(emitter);
    if (count > 0) {
        // One emission per call, and the clock restarts at t instead of advancing by the interval.
        // With an interval of 0.1 and calls 0.08 apart, a particle leaves on every second call,
        // 0.16 apart.
        if (t - emitter.lastEmitTime > emitter.emitInterval) {
            // loadEmitter leaves nextParticle alone, so after a reload with a smaller ring the
            // index can lie past the end.
            if (emitter.nextParticle < 0 || emitter.nextParticle >= count)
                emitter.nextParticle = 0;
            Particle& particle = emitter.particles[emitter.nextParticle];
            // The birth position is copied, so a particle keeps its own path when the emitter
            // moves on.
            particle.birthPosition = emitter.sprite.position;
            const float unit = 1.0f / 32767.0f;
            particle.velocity.x = (static_cast<float>(demoRand()) * unit - 0.5f) * emitter.speed;
            particle.velocity.y = (static_cast<float>(demoRand()) * unit - 0.5f) * emitter.speed;
            particle.velocity.z = (static_cast<float>(demoRand()) * unit - 0.5f) * emitter.speed;
            particle.birthTime = t;
            emitter.lastEmitTime = t;
            // The slot filled longest ago is reused next, even if its particle is still visible.
            // Particles live out their lifetime only if the ring size times the real emission
            // spacing is at least that lifetime.
            emitter.nextParticle = emitter.nextParticle + 1 == count ? 0 : emitter.nextParticle + 1;
        }
        for (int32_t i = 0; i < count; ++i) {
            Particle& particle = emitter.particles[i];
            float age = t - particle.birthTime;
            glPushMatrix();
            particle.position = {age * particle.velocity.x + particle.birthPosition.x,
                                 age * particle.velocity.y + particle.birthPosition.y,
                                 age * particle.velocity.z + particle.birthPosition.z};
            // Shrinks linearly to nothing at the end of the lifetime: sprite size 10, lifetime 5
            // and age 2 give 6. The test below also rejects the NaN that age 0 with lifetime 0
            // produces.
            particle.size = (1.0f - age / emitter.lifetime) * emitter.sprite.size;
            if (particle.size > 0.0f)
                drawSprite(particle, billboard);
            glPopMatrix();
        }
    }
    // Drawn last because it has no push of its own: its transform stays in the caller's matrix and
    // would shift every particle drawn after it.
    drawSprite(emitter.sprite, billboard);
}

void drawSprite(const Particle& particle, const Matrix4& billboard) {
    glTranslatef(particle.position.x, particle.position.y, particle.position.z);
    glMultMatrixf(billboard.m.data());
    // The value is taken as degrees and redrawn on each call, so the sprite jumps to a new angle
    // every time it is drawn.
    if (particle.randomSpin)
        glRotatef(static_cast<float>(demoRand()), 0.0f, 0.0f, 1.0f);
    glColor3f(particle.color.x, particle.color.y, particle.color.z);
    glBindTexture(GL_TEXTURE_2D, particle.texture.glName());
    float s = particle.size;
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-s, -s, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-s, s, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(s, s, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(s, -s, 0.0f);
    glEnd();
}

} // namespace scene
