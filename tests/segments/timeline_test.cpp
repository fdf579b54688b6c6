// Each segment's timeline at the moments that matter: strict window bounds, ramp ends, held
// offsets between ramps, rand draws per frame. Frames are recorded, not drawn.
#include "recorder.h"
#include "scene_record.h"
#include "segments.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace segments;
using namespace shell;

using namespace scene;

namespace {

// An expected overlay quad. Its geometry has the order of RecordedQuad: x, y, width, height, u, v,
// du, dv.
struct Quad {
    uint32_t texture;
    std::array<float, 8> geometry;
};

// Starts at the lower left corner, -1, and spans 2 units each way, with the texture shown once.
constexpr std::array<float, 8> fullScreen{-1, -1, 2, 2, 0, 0, 1, 1};

// Runs one frame per time on the same state; returns the last frame's record.
template <typename State>
const FrameRecord& runFrames(void (*frame)(const SegmentGl&, State&, float), State& state,
                             std::initializer_list<float> times) {
    // The segment's state and the recorder's blend, colour and texturing survive from one time to
    // the next; only the frame's lists are emptied. This is how a test lets an early frame store
    // an offset and a later one show it held.
    for (float t : times) {
        recordNextFrame();
        frame(recordingGl, state, t);
    }
    return recorded();
}

void expectQuads(const FrameRecord& record, const std::vector<Quad>& expected,
                 const std::string& what) {
    SCOPED_TRACE(what);
    // A fatal check, since the loop indexes both lists. It ends only this helper, so the calling
    // test carries on after a mismatch. Quads are compared by position, which makes the drawing
    // order part of what is tested.
    ASSERT_EQ(record.quads.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("quad " + std::to_string(i));
        EXPECT_EQ(record.quads[i].texture, expected[i].texture);
        for (size_t k = 0; k < 8; ++k)
            EXPECT_NEAR(record.quads[i].geometry[k], expected[i].geometry[k], 1e-5)
                << "value " << k;
    }
}

void expectColour(const RecordedQuad& quad, std::array<float, 4> colour) {
    // Reading an empty optional is undefined, so a colour that was never set has to stop the
    // helper here.
    ASSERT_TRUE(quad.colour.has_value());
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR((*quad.colour)[k], colour[k], 1e-6);
}

// Builds only the visibility flags, all switched on. A test that needs an object hidden at first
// clears its flag afterwards.
Scene sceneWithObjects(int32_t count) {
    Scene scene;
    scene.objectVisible.assign(static_cast<size_t>(count), 1);
    return scene;
}

// ---------------------------------------------------------------------------------------------
// Segment 1

constexpr uint32_t title = 1, think = 2;

Segment1State segment1State(Scene& scene) {
    Segment1State state;
    state.scene = &scene;
    state.titlePicture = title;
    state.thinkPicture = think;
    return state;
}

// The times come in pairs, one on the limit and one just after it, because the comparisons are
// strict: at 3.5 objects 11 and 12 are still hidden, at 3.51 they show. Each case runs a single
// frame on a new scene, so a frame must bring the flags up to date by itself: at 40.01 it hides
// both 21 and 22, though no frame ran at 37.51.
TEST(Segment1, ObjectsSwitchJustAfterTheirTimes) {
    struct Case {
        float t;
        int32_t o11, o12, o21, o22;
    };
    const Case cases[] = {
        {3.5f, 0, 0, 1, 1},  {3.51f, 1, 1, 1, 1},  {19.2f, 1, 1, 1, 1}, {19.21f, 0, 0, 1, 1},
        {37.5f, 0, 0, 1, 1}, {37.51f, 0, 0, 0, 1}, {40.0f, 0, 0, 0, 1}, {40.01f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // 23 objects make 22, the highest index switched, the last valid one.
        Scene scene = sceneWithObjects(23);
        scene.objectVisible[11] = scene.objectVisible[12] = 0; // as enter leaves them
        Segment1State state = segment1State(scene);
        recordStart();
        segment1Frame(recordingGl, state, c.t);
        EXPECT_EQ(scene.objectVisible[11], c.o11);
        EXPECT_EQ(scene.objectVisible[12], c.o12);
        EXPECT_EQ(scene.objectVisible[21], c.o21);
        EXPECT_EQ(scene.objectVisible[22], c.o22);
        EXPECT_EQ(recorded().sceneTimes, std::vector<float>{c.t});
    }
}

// 12 objects end just before index 12 and 22 objects just before index 22, so each count cuts off
// a pair of switched objects in the middle. At 40.5 the switching times have passed, and the list
// must neither be written past its end nor grow.
TEST(Segment1, ASceneTooSmallForTheSwitchedObjectsIsLeftAlone) {
    for (int32_t count : {0, 12, 22}) {
        Scene scene = sceneWithObjects(count);
        Segment1State state = segment1State(scene);
        recordStart();
        segment1Frame(recordingGl, state, 40.5f);
        EXPECT_EQ(scene.objectVisible.size(), static_cast<size_t>(count));
    }
}

// Band 3 grows with s = t - 8: its position is 0.1 - s, 0.9 - s and its size 1.7 * s by 0.595 * s.
// At 8.5 that gives -0.4, 0.4, 0.85 and 0.2975. At 9.5 it still has the size from the frame at
// 8.99, where s was 0.99.
TEST(Segment1, TitleBandsSlideAndHoldTheirOwnOffsets) {
    struct Case {
        const char* what;
        // The times run in turn on one state; only the last frame's quads are compared.
        std::initializer_list<float> frames;
        std::vector<Quad> quads;
    };
    // In a case with two times the first frame stores the ramp value. At 2.9 band 1 is at -0.4 - 2
    // * (3 - 2.9) = -0.6, and at 5.0 it is still drawn there. The ramp's end value of -0.4 is not
    // reached, because no frame fell on it: held positions depend on when frames happen to run.
    const Case cases[] = {
        {"before band 1", {2.0f}, {}},
        {"band 1 sliding in", {2.5f}, {{title, {-1.4f, 0, 1.8f, 0.6f, 0, 0.81f, 1, 0.19f}}}},
        // Band 1 holds its last ramp value; band 2 was never written and rests at 0.
        {"band 1 held, band 2 unwritten",
         {2.9f, 5.0f},
         {{title, {-0.6f, 0, 1.8f, 0.6f, 0, 0.81f, 1, 0.19f}},
          {title, {-0.1f, -0.3f, 1, 0.35f, 0, 0.71f, 1, 0.1f}}}},
        {"band 1 leaving, band 2 held",
         {3.9f, 6.5f},
         {{title, {-1.4f, 0, 1.8f, 0.6f, 0, 0.81f, 1, 0.19f}},
          {title, {-0.1f, -0.5f, 1, 0.35f, 0, 0.71f, 1, 0.1f}}}},
        {"band 1 gone at 7, band 2 still held",
         {3.9f, 7.0f},
         {{title, {-0.1f, -0.5f, 1, 0.35f, 0, 0.71f, 1, 0.1f}}}},
        {"band 3 growing", {8.5f}, {{title, {-0.4f, 0.4f, 0.85f, 0.2975f, 0, 0.55f, 1, 0.16f}}}},
        {"band 3 held at its ramp-in value",
         {8.99f, 9.5f},
         {{title, {0.1f - 0.99f, 0.9f - 0.99f, 1.683f, 0.58905f, 0, 0.55f, 1, 0.16f}}}},
        {"all bands gone", {11.0f}, {}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Segment1State state = segment1State(scene);
        recordStart();
        expectQuads(runFrames(segment1Frame, state, c.frames), c.quads, c.what);
        for (const RecordedQuad& quad : recorded().quads) {
            EXPECT_EQ(quad.blend, normalBlending);
            expectColour(quad, {1, 1, 1, 1});
        }
    }
}

// The two cases are 0.5 s and 1 unit apart, a speed of 2 units a second. Segment 2 carries the
// movement on: from -1 at that speed the picture is at -1.5 after 0.25 s, as its first case
// expects.
TEST(Segment1, ThinkPictureSlidesDownWithTheInheritedColour) {
    struct Case {
        float t;
        float y;
    };
    for (const Case& c : {Case{40.5f, 0.0f}, Case{41.0f, -1.0f}}) {
        Scene scene;
        Segment1State state = segment1State(scene);
        recordStart();
        expectQuads(runFrames(segment1Frame, state, {c.t}), {{think, {-1, c.y, 2, 2, 0, 0, 1, 1}}},
                    "think at " + std::to_string(c.t));
        const RecordedQuad& quad = recorded().quads[0];
        EXPECT_EQ(quad.blend, normalBlending);
        EXPECT_EQ(quad.textured, true);
        EXPECT_FALSE(quad.colour.has_value()); // drawn before the frame sets white
    }
}

// ---------------------------------------------------------------------------------------------
// Segment 2

enum Segment2Texture : uint32_t {
    // The ids start at 1 because 0 marks a quad without a picture, and they differ so that a
    // mixed-up picture is noticed. The names of these plain enums share one scope, so a name used
    // for one segment cannot be used again for another.
    Think = 1,
    Text1,
    Text2,
    Text3,
    Name1,
    Name2,
    Name3,
    Name4,
    Pimpo,
    Transition
};

Segment2State segment2State(Scene& scene) {
    Segment2State state;
    state.scene = &scene;
    state.thinkPicture = Think;
    state.text1Picture = Text1;
    state.text2Picture = Text2;
    state.text3Picture = Text3;
    state.name1Picture = Name1;
    state.name2Picture = Name2;
    state.name3Picture = Name3;
    state.name4Picture = Name4;
    state.pimpoPicture = Pimpo;
    state.transitionPicture = Transition;
    return state;
}

TEST(Segment2, CreditsShareOneHeldOffset) {
    struct Case {
        const char* what;
        std::initializer_list<float> frames;
        std::vector<Quad> quads;
    };
    const Case cases[] = {
        {"thinkPicture leaving", {0.25f}, {{Think, {-1, -1.5f, 2, 2, 0, 0, 1, 1}}}},
        {"thinkPicture gone, credits not yet", {1.0f}, {}},
        {"rows 1 and 3 coming in",
         {2.25f},
         {{Text1, {-1.4f, -1, 0.8f, 0.8f, 0, 0, 1, 0.6f}},
          {Name1, {0.1f, 0.3f, 1, 1.2f, 0, 0, 1, 1}}}},
        {"window closed at 4", {4.0f}, {}},
        // Rows 5, 7 and 8 rest at the value that row 8 (a plus-ramp) stored last.
        {"rows 5, 7, 8 held at row 8's value",
         {8.49f, 9.0f},
         {{Text2, {0.3f, 0.08f, 0.8f, 0.8f, 0, 0, 1, 0.6f}},
          {Name4, {-0.88f, -1, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f}},
          {Pimpo, {0.02f, -1, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f}}}},
        {"rows 5, 7, 8 leaving",
         {9.9f},
         {{Text2, {0.3f, 0.9f, 0.8f, 0.8f, 0, 0, 1, 0.6f}},
          {Name4, {-1.7f, -1, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f}},
          {Pimpo, {0.8f, -1, 0.8f, 0.8f, 0, 0.1f, 1, 0.9f}}}},
        {"row 4 repeats past v = 1",
         {5.0f + 0.25f},
         {{Text1, {-1, -1.4f, 0.8f, 0.8f, 0, 0.6f, 1, 0.4f}},
          {Name2, {0.8f, 0.3f, 0.8f, 0.8f, 0, 0.45f, 1, 0.6f}}}},
        {"transition not yet at 20", {20.0f}, {}},
        {"transition covers the frame", {20.01f}, {{Transition, fullScreen}}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Segment2State state = segment2State(scene);
        recordStart();
        expectQuads(runFrames(segment2Frame, state, c.frames), c.quads, c.what);
        for (const RecordedQuad& quad : recorded().quads) {
            EXPECT_EQ(quad.blend, normalBlending);
            // recordStart leaves the colour unknown, so an empty value here shows that no colour
            // was set before the quad was drawn.
            EXPECT_FALSE(quad.colour.has_value()); // the segment sets no colour
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Segment 3

enum Segment3Texture : uint32_t {
    ThinkZoom = 1,
    Scream,
    Greetz,
    Greetz1,
    Greetz2,
    Greetz3,
    Greetz5,
    Greetz6,
    Thanks
};

Segment3State segment3State(Scene& scene) {
    Segment3State state;
    state.scene = &scene;
    state.thinkZoomPicture = ThinkZoom;
    state.screamPicture = Scream;
    state.greetzPicture = Greetz;
    state.greetz1Picture = Greetz1;
    state.greetz2Picture = Greetz2;
    state.greetz3Picture = Greetz3;
    state.greetz5Picture = Greetz5;
    state.greetz6Picture = Greetz6;
    state.thanksPicture = Thanks;
    return state;
}

// The times include frames with no shaken picture, such as 15.0. Drawing twice regardless keeps
// the position in the random sequence dependent on the number of frames and not on what they show.
TEST(Segment3, TwoRandDrawsAfterTheSceneOnEveryFrame) {
    for (float t : {0.25f, 0.6f, 2.0f, 12.0f, 15.0f, 34.0f}) {
        SCOPED_TRACE(t);
        Scene scene;
        Segment3State state = segment3State(scene);
        recordStart();
        runFrames(segment3Frame, state, {t});
        EXPECT_EQ(recorded().randDraws, 2);
        const std::vector<std::string>& events = recorded().events;
        // Calling front on an empty vector is undefined, so this check has to stop the test.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "render"); // the scene's draws come first in the sequence
    }
}

// The scripted draws give jx = -0.016384 and jy of about -0.0000003. The comparison allows
// 0.00001, so the first shift is visible and the second is not. Were the two draws swapped, y
// would move by about -0.011 and the case would fail.
TEST(Segment3, ZoomsGreetingsAndWashAtTheirBounds) {
    // r1 = 0 and r2 = 32767 shake by the most left and the least down.
    const float jx = -32768 * 5e-7f, jy = static_cast<float>(-1 * 3.3333333333333335e-7);
    struct Case {
        const char* what;
        float t;
        std::vector<Quad> quads;
    };
    // A zoom is centred: half-size 0.5 means a corner at -0.5 and a side of 1, and half-size 2
    // reaches beyond the screen to both sides. Times 15 and 33 lie on limits and must draw
    // nothing.
    const Case cases[] = {
        {"first greeting", 2.0f, {{Greetz6, {jx - 1, jy - 1, 1.2f, 1.2f, 0, 0.5f, 1, 0.5f}}}},
        {"zoom half-size 0.5", 10.5f, {{ThinkZoom, {-0.5f, -0.5f, 1, 1, 0, 0, 1, 1}}}},
        {"zoom and row 5 over at 15", 15.0f, {}},
        {"scream zoom", 22.0f, {{Scream, {-2, -2, 4, 4, 0, 0, 1, 1}}}},
        {"thanks and greetz6 overlap",
         31.5f,
         {{Thanks, {jx - 0.6f, jy - 0.1f, 1.2f, 1.2f, 0, 0, 1, 1}},
          {Greetz6, {jx - 0.6f, jy - 1, 1.2f, 1.2f, 0, 0, 1, 0.5f}}}},
        {"no wash at 33", 33.0f, {}},
        {"wash", 34.0f, {{0, fullScreen}}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Segment3State state = segment3State(scene);
        // The script restarts with each case, so the first draw of the frame is 0 and the second
        // 32767.
        recordStart({0, 32767});
        expectQuads(runFrames(segment3Frame, state, {c.t}), c.quads, c.what);
        for (const RecordedQuad& quad : recorded().quads)
            EXPECT_EQ(quad.blend, additiveBlending);
    }
    Scene scene;
    Segment3State state = segment3State(scene);
    recordStart();
    const FrameRecord& wash = runFrames(segment3Frame, state, {34.0f});
    expectColour(wash.quads[0], {1, 1, 1, 0.5f});
    // Texturing must be off for the quad to show as plain colour.
    EXPECT_EQ(wash.quads[0].textured, false);
}

// The black quad's opacity falls as 1 - 2 * t: 0.5 at 0.25 s and nothing left at 0.5 s, where the
// quad is no longer drawn at all.
TEST(Segment3, TunnelFadesInFromBlackUnderNormalBlending) {
    Scene scene;
    Segment3State state = segment3State(scene);
    recordStart();
    expectQuads(runFrames(segment3Frame, state, {0.25f}), {{0, fullScreen}}, "black quad");
    // This reference points into the current record and is lost when the next frame empties it, so
    // the checks on it come before the run at 0.5.
    const RecordedQuad& quad = recorded().quads[0];
    EXPECT_EQ(quad.blend, normalBlending);
    expectColour(quad, {0, 0, 0, 0.5f});
    EXPECT_EQ(quad.textured, false);
    expectQuads(runFrames(segment3Frame, state, {0.5f}), {}, "gone at 0.5");
}

// ---------------------------------------------------------------------------------------------
// Segment 4

enum Segment4Texture : uint32_t { Back1 = 1, Back2, Vs1, Vs2, Text };

Segment4State segment4State() {
    Segment4State state;
    state.vsBack1Picture = Back1;
    state.vsBack2Picture = Back2;
    state.vs1Picture = Vs1;
    state.vs2Picture = Vs2;
    state.vsTextPicture = Text;
    return state;
}

// Only the first layer scrolls, by moving its texture coordinates; the second is fixed. u and v
// are given separately because they part at the turn: u changes sign while v keeps growing.
std::vector<Quad> versusBackground(float u, float s) {
    return {{Back1, {-1, -1, 2, 2, u, s, 1, 1}}, {Back2, fullScreen}};
}

// Exactly on either limit only the two background layers are drawn, with no opponent and no text.
// The times come from the cue table but the scroll values are literals, 0.4 per second as in 0.4 *
// 4 = 1.6 and 0.4 * 6 = 2.4, so moving a cue means updating them.
TEST(Segment4, PhasesAreStrictlyBounded) {
    EXPECT_EQ(segment4Cues.stage.threshold, 11.0f);
    struct Case {
        float t;
        std::vector<Quad> quads;
    };
    const Case cases[] = {
        {segment4Cues.moments.phase1End, versusBackground(1.6f, 1.6f)},
        {segment4Cues.moments.phase3Start, versusBackground(-2.4f, 2.4f)},
    };
    for (const Case& c : cases) {
        Segment4State state = segment4State();
        recordStart();
        expectQuads(runFrames(segment4Frame, state, {c.t}), c.quads, std::to_string(c.t));
    }
}

TEST(Segment4, TextLinesGatherRestAndScatter) {
    struct Case {
        const char* what;
        float t;
        uint32_t picture;          // the opponent drawn before the line, 0 for none
        std::array<float, 4> line; // base x, y and the band's v, dv
        float amplitude;
    };
    const Case cases[] = {
        {"line 1 at rest", 2.0f, Vs1, {-0.9f, 0.4f, 0.8f, 0.2f}, 0.0f},
        {"line 1 at the start", 0.0f, Vs1, {-0.9f, 0.4f, 0.8f, 0.2f}, 0.8f},
        {"line 2 gathering", 4.25f, 0, {-0.4f, -0.1f, 0, 0.25f}, 0.2f},
        {"line 2 at rest", 5.0f, 0, {-0.4f, -0.1f, 0, 0.25f}, 0.0f},
        {"line 3 scattering until the hand-over", 11.0f, Vs2, {0.1f, -0.8f, 0.55f, 0.25f}, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Segment4State state = segment4State();
        recordStart();
        const FrameRecord& record = runFrames(segment4Frame, state, {c.t});
        // Two background layers come first, then the opponent if there is one, so the text starts
        // at index 3 or 2.
        const size_t first = c.picture != 0 ? 3 : 2;
        // A minimum and not an exact count, since a late frame can add a flash after the text, as
        // the next test shows at 10.75.
        ASSERT_GE(record.quads.size(), first + 16);
        if (c.picture != 0) {
            EXPECT_EQ(record.quads[2].texture, c.picture);
            EXPECT_EQ(record.quads[2].blend, normalBlending);
        }
        for (int32_t i = 0; i < 16; ++i) {
            const RecordedQuad& quad = record.quads[first + i];
            const double dx = c.amplitude * std::cos(2.13 * i * c.t + 1.8);
            const double dy = c.amplitude * std::sin(1.3 * (i - 8) * c.t + 2.6);
            EXPECT_EQ(quad.texture, Text);
            EXPECT_EQ(quad.blend, additiveBlending);
            const std::array<float, 8> expected{static_cast<float>(dx + c.line[0]),
                                                static_cast<float>(dy + c.line[1]),
                                                0.8f,
                                                0.31875f,
                                                0,
                                                c.line[2],
                                                1,
                                                c.line[3]};
            for (size_t k = 0; k < 8; ++k)
                EXPECT_NEAR(quad.geometry[k], expected[k], 1e-5) << "copy " << i << " value " << k;
        }
    }
}

// Just before the turn u is 0.4 * 4.99 = 1.996; on the turn it is already -0.4 * 5 = -2. The flash
// grows from 10.5 at twice the elapsed time, so its opacity at 10.75 is 2 * 0.25 = 0.5.
TEST(Segment4, BackgroundTurnsAtTheScrollTurnAndFlashEnds) {
    Segment4State state = segment4State();
    recordStart();
    EXPECT_NEAR(runFrames(segment4Frame, state, {4.99f}).quads[0].geometry[4], 1.996f, 1e-5);
    EXPECT_NEAR(
        runFrames(segment4Frame, state, {segment4Cues.moments.scrollTurnTime}).quads[0].geometry[4],
        -2.0f, 1e-5);
    const FrameRecord& flash = runFrames(segment4Frame, state, {10.75f});
    // The flash must be drawn last so that it lies over the text and the pictures.
    const RecordedQuad& last = flash.quads.back();
    EXPECT_EQ(last.geometry, fullScreen);
    EXPECT_EQ(last.blend, additiveBlending);
    EXPECT_EQ(last.textured, false);
    expectColour(last, {1, 1, 1, 0.5f});
    // On its starting time the flash is absent: two layers, one opponent and 16 copies make 19
    // quads. This run replaces the record that flash and last refer to, so it has to follow their
    // checks.
    EXPECT_EQ(runFrames(segment4Frame, state, {10.5f}).quads.size(), 3u + 16u);
}

// ---------------------------------------------------------------------------------------------
// Segment 5

enum Segment5Texture : uint32_t { Zembra = 1, Title5, Bars, Explosion };

Segment5State segment5State(Scene& scene) {
    Segment5State state;
    state.scene = &scene;
    state.zembraPicture = Zembra;
    state.titlePicture = Title5;
    state.barsPicture = Bars;
    state.explosionPicture = Explosion;
    return state;
}

// Each width is a step function of the time alone, so it can be tested without running frames. The
// two sides shrink at different times, and a step takes effect only after its time: at 33.5 the
// right bar is still 0.1 wide, at 33.51 it is 0.
TEST(Segment5, BarWidthsStepJustAfterTheirTimes) {
    struct Case {
        float t, left, right;
    };
    const Case cases[] = {
        {0.0f, 0.8f, 0.8f},   {13.4f, 0.8f, 0.8f},  {13.41f, 0.7f, 0.8f}, {14.0f, 0.7f, 0.8f},
        {14.01f, 0.5f, 0.8f}, {20.5f, 0.5f, 0.8f},  {20.51f, 0.5f, 0.6f}, {25.01f, 0.4f, 0.6f},
        {25.51f, 0.3f, 0.6f}, {26.51f, 0.2f, 0.6f}, {31.01f, 0.2f, 0.5f}, {31.51f, 0.2f, 0.4f},
        {32.01f, 0.2f, 0.3f}, {32.51f, 0.2f, 0.2f}, {33.5f, 0.2f, 0.1f},  {33.51f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(segment5LeftBarWidth(c.t), c.left);
        EXPECT_FLOAT_EQ(segment5RightBarWidth(c.t), c.right);
    }
}

// y is the drop still to go, added to each bar's resting height. The left bar keeps its left edge
// at -0.88 and the right one its right edge at 0.88, so a width of 0.6 puts the right bar at x =
// 0.28. Its du of -1 mirrors the picture.
std::vector<Quad> barsAt(float y, float left, float right) {
    return {{Bars, {-0.88f, y + 0.56f, left, 0.25f, 0, 0, 1, 0.28f}},
            {Bars, {0.88f - right, y + 0.56f, right, 0.25f, 0, 0, -1, 0.28f}},
            {Bars, {0.1f, y + 0.64f, 0.9f, 0.35f, 0, 0.28f, 1, 0.305f}},
            {Bars, {-1, y + 0.65f, 0.9f, 0.37f, 0, 0.59f, 1, 0.315f}}};
}

TEST(Segment5, BandsBarsAndFadesAtTheirBounds) {
    struct Case {
        const char* what;
        std::initializer_list<float> frames;
        std::vector<Quad> quads;
    };
    // The drop is (10 - t) / 2, so at 8.5 it is 0.75.
    std::vector<Quad> growing = barsAt(0.75f, 0.8f, 0.8f);
    // The title goes to the front of the list because it is drawn before the bars, and the
    // comparison goes by position.
    growing.insert(growing.begin(), {Title5, {-0.45f, -0.25f, 1, 0.35f, 0, 0, 1, 0.35f}});
    // Band 1 comes in at x = -0.3 - 1.5 * (3 - t): -1.05 at 2.5 and -0.315 at 2.99, where it then
    // stays. The bars keep the drop stored at 9.99, (10 - 9.99) / 2 = 0.005, but their widths
    // still follow the time, hence 0.5 and 0.6 at 21.
    const Case cases[] = {
        {"white fade-in", {0.25f}, {{0, fullScreen}}},
        {"band 1 coming in", {2.5f}, {{Title5, {-1.05f, 0, 1, 0.2f, 0, 0.35f, 1, 0.2f}}}},
        {"band 1 held", {2.99f, 4.0f}, {{Title5, {-0.315f, 0, 1, 0.2f, 0, 0.35f, 1, 0.2f}}}},
        {"band 2 growing as the bars drop in", {8.5f}, growing},
        {"bars not yet at 8", {8.0f}, {}},
        // The drop holds the last value before 10; the mirrored right bar keeps x + w = 0.88.
        {"bars held, mirrored right bar", {9.99f, 10.2f, 21.0f}, barsAt(0.005f, 0.5f, 0.6f)},
        {"zembra fading in, bars over", {34.5f}, {{Zembra, fullScreen}}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Segment5State state = segment5State(scene);
        recordStart();
        expectQuads(runFrames(segment5Frame, state, c.frames), c.quads, c.what);
        for (const RecordedQuad& quad : recorded().quads)
            EXPECT_EQ(quad.blend, normalBlending);
    }
    Scene scene;
    Segment5State state = segment5State(scene);
    recordStart();
    expectColour(runFrames(segment5Frame, state, {0.25f}).quads[0], {1, 1, 1, 0.5f});
    EXPECT_EQ(recorded().quads[0].textured, false);
    expectColour(runFrames(segment5Frame, state, {34.5f}).quads[0], {1, 1, 1, 0.5f});
    // The picture checked just before was half transparent, and colour carries over between
    // frames, so the bars need white at full opacity set for them.
    for (const RecordedQuad& bar : runFrames(segment5Frame, state, {33.9f}).quads)
        expectColour(bar, {1, 1, 1, 1});
}

// Each draw r adds (r - 32768) * 0.00001 to a base of 0.6 for height and width and -0.1 for y and
// x. A draw of 0 gives height 0.27232 and x = -0.42768; 32767 gives width 0.59999 and y =
// -0.10001. Four draws a copy make the 40 draws ten copies.
TEST(Segment5, ExplosionTakesFourDrawsPerCopyFromTheSharedSequence) {
    struct Case {
        float t;
        int32_t draws;
        int32_t object6;
    };
    for (const Case& c : {Case{28.0f, 0, 0}, Case{28.01f, 40, 1}, Case{29.0f, 0, 1}}) {
        SCOPED_TRACE(c.t);
        Scene scene = sceneWithObjects(7);
        // Object 6 starts hidden, so the later cases show that the frame switches it on, and that
        // it is also on at 29, when the explosion is over.
        scene.objectVisible[6] = 0;
        Segment5State state = segment5State(scene);
        // h, w, y, x for each copy: the smallest and the largest draw in turn.
        recordStart({0, 32767, 32767, 0});
        const FrameRecord& record = runFrames(segment5Frame, state, {c.t});
        EXPECT_EQ(record.randDraws, c.draws);
        EXPECT_EQ(scene.objectVisible[6], c.object6);
        // Read after the frame, since the test takes whatever drop that frame left. The widths 0.2
        // and 0.6 are those the bar tables give between 26.51 and 31.
        std::vector<Quad> expected = barsAt(state.barsDrop, 0.2f, 0.6f);
        for (int32_t i = 0; i < c.draws / 4; ++i)
            expected.push_back({Explosion, {-0.42768f, -0.10001f, 0.59999f, 0.27232f, 0, 0, 1, 1}});
        expectQuads(record, expected, "explosion");
        // The first four quads are the bars, so the explosion copies begin at index 4.
        for (size_t i = 4; i < record.quads.size(); ++i)
            EXPECT_EQ(record.quads[i].blend, additiveBlending);
    }
}

// ---------------------------------------------------------------------------------------------
// Segments 6 and 7

TEST(Segment6, PictureDiesAwayUnderTheSceneBlending) {
    Scene scene;
    // The picture's opacity is 1 - t / 2, which gives 0.5 at 1 s and ends at 2 s.
    Segment6State state{&scene, 5};
    recordStart();
    expectQuads(runFrames(segment6Frame, state, {1.0f}), {{5, fullScreen}}, "at 1 s");
    EXPECT_FALSE(recorded().quads[0].blend.has_value()); // as renderScene leaves it
    expectColour(recorded().quads[0], {1, 1, 1, 0.5f});
    expectQuads(runFrames(segment6Frame, state, {2.0f}), {}, "gone at 2 s");
}

// The scene runs on its own clock, 10 s behind the segment's, and is not rendered at all up to and
// including 10. The ring is a centred square drawn only strictly inside its two windows, so at 15,
// 37 and 40 the scene stands alone. At 5 s the second page's top edge is -2 + 2 = 0, which leaves
// a gap of 0.2 below the first page.
TEST(Segment7, GreetingsThenTheSceneBehindTheIris) {
    constexpr uint32_t greets1 = 1, greets2 = 2, ring = 3;
    struct Case {
        const char* what;
        float t;
        std::vector<float> sceneTimes;
        std::vector<Quad> quads;
    };
    const Case cases[] = {
        {"greetings scrolling",
         5.0f,
         {},
         {{greets1, {-0.7f, 0.2f, 1.4f, 2, 0, 0, 1, 1}},
          {greets2, {-0.7f, -2, 1.4f, 2, 0, 0, 1, 1}}}},
        {"black at 10", 10.0f, {}, {}},
        {"iris opening", 12.0f, {2.0f}, {{ring, {-5, -5, 10, 10, 0, 0, 1, 1}}}},
        {"scene alone from 15", 15.0f, {5.0f}, {}},
        {"scene alone at 37", 37.0f, {27.0f}, {}},
        {"iris closing", 37.5f, {27.5f}, {{ring, {-6, -6, 12, 12, 0, 0, 1, 1}}}},
        {"iris gone at 40", 40.0f, {30.0f}, {}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Segment7State state{&scene, greets1, greets2, ring};
        recordStart();
        expectQuads(runFrames(segment7Frame, state, {c.t}), c.quads, c.what);
        // Exact comparison works because these times are whole or half seconds, which floats hold
        // exactly, so subtracting 10 does not round.
        EXPECT_EQ(recorded().sceneTimes, c.sceneTimes) << c.what;
        for (const RecordedQuad& quad : recorded().quads)
            EXPECT_EQ(quad.blend, normalBlending);
    }
}

// ---------------------------------------------------------------------------------------------
// All segments

TEST(Segments, EachFrameClearsOnlyTheBuffersItNeeds) {
    constexpr uint32_t depth = GL_DEPTH_BUFFER_BIT;
    constexpr uint32_t colourAndDepth = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    Scene scene;
    Segment1State one{&scene};
    Segment2State two{&scene};
    Segment3State three{&scene};
    Segment4State four;
    Segment5State five{&scene};
    Segment6State six{&scene};
    Segment7State seven{&scene};
    struct Case {
        const char* segment;
        // Each segment has its own state type, so the calls are wrapped to share one signature.
        // The wrappers hold references to the states above, which must outlive the table.
        std::function<void()> frame;
        uint32_t mask;
    };
    // Segments 1 and 5 keep the previous frame's colour where nothing is drawn.
    const Case cases[] = {
        {"1", [&] { segment1Frame(recordingGl, one, 5.0f); }, depth},
        {"2", [&] { segment2Frame(recordingGl, two, 5.0f); }, colourAndDepth},
        {"3", [&] { segment3Frame(recordingGl, three, 5.0f); }, colourAndDepth},
        {"4", [&] { segment4Frame(recordingGl, four, 5.0f); }, colourAndDepth},
        {"5", [&] { segment5Frame(recordingGl, five, 5.0f); }, depth},
        {"6", [&] { segment6Frame(recordingGl, six, 5.0f); }, colourAndDepth},
        {"7", [&] { segment7Frame(recordingGl, seven, 5.0f); }, colourAndDepth},
    };
    for (const Case& c : cases) {
        recordStart();
        c.frame();
        // Comparing the whole list also demands a single clear call: clearing colour and depth in
        // two separate calls would fail, though the buffers would end up the same.
        EXPECT_EQ(recorded().clears, std::vector<uint32_t>{c.mask}) << "segment " << c.segment;
    }
}

} // namespace
