/*
 * Steps updateEmitter through hand-picked times and checks the ring slots, birth data, sizes,
 * pixels and random numbers that result. Cases build their own Emitter with ring, set the fields
 * they need and run it through update, which supplies an identity matrix. The random generator and
 * the GL state are shared between cases. Those that follow the generator therefore read
 * demoRandState first and advance a local copy instead of assuming a seed. A GL context must be
 * current before update is called.
 */
#include "gl_context.h"
#include "scene_record.h"

#include <gtest/gtest.h>

using namespace scene;

namespace {

Matrix4 identity() {
    Matrix4 m;
    m.m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return m;
}

Emitter ring(int32_t count, float interval, float lifetime) {
    Emitter emitter;
    emitter.particles.resize(size_t(count));
    emitter.emitInterval = interval;
    emitter.lifetime = lifetime;
    return emitter;
}

// Draws happen in these tests, so keep them off screen and leave the matrix as found.
void update(Emitter& emitter, float t) {
    glPushMatrix();
    updateEmitter(emitter, identity(), t);
    glPopMatrix();
}

TEST(Emitter, FirstEmissionStrictlyAfterTheInterval) {
    Emitter emitter = ring(3, 5.0f, 100.0f);
    // Exactly one interval after lastEmitTime, which starts at 0, is not yet enough.
    update(emitter, 5.0f);
    EXPECT_EQ(emitter.nextParticle, 0);
    EXPECT_EQ(emitter.lastEmitTime, 0.0f);
    update(emitter, 5.01f);
    EXPECT_EQ(emitter.nextParticle, 1);
    EXPECT_EQ(emitter.particles[0].birthTime, 5.01f);
}

TEST(Emitter, RingFillsInOrderOnePerCall) {
    Emitter emitter = ring(3, 1.0f, 100.0f);
    const int expectedSlot[] = {0, 1, 2, 0, 1};
    float t = 0.0f;
    // Five emissions into three slots wrap round and overwrite the oldest, leaving slot 2 next.
    for (int slot : expectedSlot) {
        t += 10.0f; // far more than one interval: still one emission
        emitter.sprite.position = {t, 0, 0};
        update(emitter, t);
        EXPECT_EQ(emitter.particles[slot].birthTime, t);
        EXPECT_EQ(emitter.particles[slot].birthPosition.x, t);
    }
    EXPECT_EQ(emitter.nextParticle, 2);
}

TEST(Emitter, VelocitiesComeFromTheSharedGenerator) {
    Emitter emitter = ring(1, 0.0f, 100.0f);
    emitter.speed = 2.0f;
    uint32_t state = demoRandState();
    update(emitter, 1.0f);
    // Replay the generator from the state before the emission.
    float expected[3];
    // One number per component, in x, y, z order. The 15-bit value is scaled to 0..1, centred and
    // multiplied by the speed, so speed 2 gives -1 to 1. The final state check proves that nothing
    // else drew a number.
    for (float& v : expected) {
        state = state * 214013u + 2531011u;
        v = (static_cast<float>((state >> 16) & 0x7fff) * (1.0f / 32767.0f) - 0.5f) * 2.0f;
    }
    EXPECT_EQ(emitter.particles[0].velocity.x, expected[0]);
    EXPECT_EQ(emitter.particles[0].velocity.y, expected[1]);
    EXPECT_EQ(emitter.particles[0].velocity.z, expected[2]);
    EXPECT_EQ(demoRandState(), state);
}

TEST(Emitter, ParticlesShrinkOverTheirLifetime) {
    Emitter emitter = ring(1, 5.0f, 100.0f);
    emitter.sprite.size = 2.0f;
    update(emitter, 10.0f);
    ASSERT_EQ(emitter.particles[0].birthTime, 10.0f);
    struct Case {
        float t;
        // Size is 2 * (1 - age / 100): age 50 gives 1 and age 100 gives 0. Past its lifetime a
        // particle is not clamped, so age 150 gives -1.
        float size;
    } cases[] = {{60.0f, 1.0f}, {110.0f, 0.0f}, {160.0f, -1.0f}};
    for (const Case& c : cases) {
        // With a single slot, an emission here would overwrite the particle being measured.
        emitter.lastEmitTime = c.t; // no new emission
        update(emitter, c.t);
        EXPECT_FLOAT_EQ(emitter.particles[0].size, c.size) << c.t;
    }
}

TEST(Emitter, ParticlesMoveFromTheirBirthPosition) {
    Emitter emitter = ring(1, 0.0f, 100.0f);
    emitter.particles[0].birthPosition = {1, 2, 3};
    emitter.particles[0].velocity = {0.5f, 0, -1};
    emitter.particles[0].birthTime = 4.0f;
    // No time has passed since the last emission, so the particle set up by hand survives. Its age
    // is 6: x = 1 + 0.5 * 6 = 4 and z = 3 - 6 = -3.
    emitter.lastEmitTime = 10.0f;
    update(emitter, 10.0f);
    EXPECT_FLOAT_EQ(emitter.particles[0].position.x, 4.0f);
    EXPECT_FLOAT_EQ(emitter.particles[0].position.z, -3.0f);
}

TEST(Emitter, EmptyRingDrawsNoRandomNumbersButTheSprite) {
    resetShowState();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    // With both matrices identity, the sprite at the origin covers the window's centre but not its
    // corner.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Emitter emitter = ring(0, 1.0f, 100.0f);
    emitter.sprite.size = 0.5f;
    emitter.sprite.color = {1, 0, 0};
    uint32_t state = demoRandState();
    // An emission is due at 50, but there is no slot to fill, so no velocity may be drawn.
    update(emitter, 50.0f);
    EXPECT_EQ(demoRandState(), state);
    std::vector<uint8_t> red = readRed();
    EXPECT_GT(red[(kHeight / 2) * kWidth + kWidth / 2], 200);
    EXPECT_EQ(red[0], 0);
    // Switched back on for the cases that follow.
    glEnable(GL_DEPTH_TEST);
}

TEST(Emitter, SpinningSpriteDrawsOneNumberPerDraw) {
    Emitter emitter = ring(2, 1000.0f, 100.0f);
    emitter.sprite.randomSpin = 1;
    for (Particle& particle : emitter.particles)
        particle.randomSpin = 1;
    uint32_t state = demoRandState();
    update(emitter, 1.0f); // no emission; both unemitted particles and the sprite draw
    // Two particles and the sprite take one number each.
    for (int i = 0; i < 3; ++i)
        state = state * 214013u + 2531011u;
    EXPECT_EQ(demoRandState(), state);
}

TEST(Emitter, ResetRestoresDefaults) {
    Emitter emitter = ring(4, 1.0f, 9.0f);
    emitter.speed = 7.0f;
    emitter.sprite.size = 3.0f;
    emitter = Emitter{};
    EXPECT_EQ(emitterParticleCount(emitter), 0);
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_EQ(emitter.speed, 2.0f);
    EXPECT_EQ(emitter.lifetime, 5.0f);
    EXPECT_EQ(emitter.sprite.size, 10.0f);
}

} // namespace
