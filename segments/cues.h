// The show's cue sheets: for each segment, as plain constant data, its scene directory, time
// scale and length (the threshold), its song and the song's tempo, its pictures, its named
// moments (every time its frame tests, in seconds of segment time) and the scene objects its
// frames switch. The show's table and the frames read them; so do the content generator
// (tools/makedata: scenes, songs and pictures) and the tests. A moment changed here moves the
// picture, the scene's keys and the song's cue row together. No GL in here.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace segments {

// ---------------------------------------------------------------------------------------------
// What every sheet is made of.

// A picture file pair as the segments load it: colour file and mask file, both under "data/";
// noMask where the picture has none.
inline constexpr const char* noMask = "NULL";
struct CuePicture {
    const char* colour = nullptr;
    const char* mask = noMask;
};

// A scene object a frame switches: its index in the scene definition (from 0, as the frames
// address it) and its name there (the generator checks that the one is the other).
struct CueObject {
    int32_t index = 0;
    const char* name = nullptr;
};

// A song's tempo at its start: ticks a row (XM speed), BPM (a tick lasts 2.5 / bpm seconds) and
// rows a beat.
struct Tempo {
    int speed = 6;
    int bpm = 125;
    int rowsPerBeat = 4;
};

// Seconds a row lasts, and a beat.
constexpr double rowSeconds(Tempo tempo) {
    return tempo.speed * 2.5 / tempo.bpm;
}
constexpr double beatSeconds(Tempo tempo) {
    return rowSeconds(tempo) * tempo.rowsPerBeat;
}
// The one conversion between a song's clock and the segment's: the row (counted from a moment
// where a row starts, such as the song's start) that plays at `seconds` after it, to the nearest
// row; and back, the seconds at which a row starts.
constexpr int rowAtSeconds(double seconds, Tempo tempo) {
    const double rows = seconds * tempo.bpm / (tempo.speed * 2.5);
    return static_cast<int>(rows + 0.5);
}
constexpr double secondsAtRow(int row, Tempo tempo) {
    return row * rowSeconds(tempo);
}

// The start of the last beat at or before `seconds` (not negative), for scene motion that
// starts on the music.
constexpr double beatAtOrBefore(double seconds, Tempo tempo) {
    const int beats = static_cast<int>(seconds / beatSeconds(tempo) + 1e-6);
    return secondsAtRow(beats * tempo.rowsPerBeat, tempo);
}

// What every segment has: its name in the timeline, song, scene directory and time scale, and
// its length (the threshold: it hands over on the first frame strictly past it).
struct CueStage {
    const char* name = nullptr;
    const char* song = nullptr;           // null: the segment starts no song
    const char* sceneDirectory = nullptr; // null: no scene
    float timeScale = 0.0f;
    float threshold = 0.0f;
    Tempo tempo{};
};

// A path under "data/" as the generator writes it under its data directory: "data/marb1.xm"
// is "marb1.xm".
constexpr std::string_view underData(const char* path) {
    std::string_view p(path);
    return p.substr(0, 5) == "data/" ? p.substr(5) : p;
}

// ---------------------------------------------------------------------------------------------
// The loading screen.

struct LoadingCues {
    CueStage stage;
    struct Pictures {
        CuePicture loading;
        CuePicture think; // drawn by segments 1 and 2 too
    } pictures;
};
inline constexpr LoadingCues loadingCues{
    .stage = {.name = "loading", .threshold = 3.0f},
    .pictures = {.loading = {"data/loading3.jpg"}, .think = {"data/think_marbloz2.jpg"}},
};

// ---------------------------------------------------------------------------------------------
// Segment 1: the opening hall and the title.

struct Segment1Cues {
    CueStage stage;
    struct Pictures {
        // Colour from the _mask file, alpha from the plain one: the pair is named the other way.
        CuePicture title;
    } pictures;
    struct Moments {
        std::array<float, 3> bandStarts; // the three title bands slide in
        float twinsIn;                   // the twin marbles are shown
        float sceneChange;               // ... and hidden again: the full groove starts
        float haloOut;                   // the halo is hidden
        float thinkFall;                 // the hero is hidden, thinkPicture falls
    } moments;
    struct Objects {
        std::array<CueObject, 2> twins; // hidden until twinsIn
        CueObject halo;
        CueObject hero;
    } objects;
    // The dancing marbles swing out from the pedestal and back once every this many of the
    // song's beats, from its first beat; each reaches its widest on a beat.
    int beatsPerSway;
};
inline constexpr Segment1Cues segment1Cues{
    .stage = {.name = "segment 1",
              .song = "data/marb1.xm",
              .sceneDirectory = "data/scene09.3ds",
              .timeScale = 39.85f,
              .threshold = 41.0f,
              .tempo = {.speed = 5, .bpm = 125, .rowsPerBeat = 4}},
    .pictures = {.title = {"data/texte_1_mask.jpg", "data/texte_1.jpg"}},
    .moments = {.bandStarts = {2.0f, 3.0f, 8.0f},
                .twinsIn = 3.5f,
                .sceneChange = 19.2f,
                .haloOut = 37.5f,
                .thinkFall = 40.0f},
    .objects = {.twins = {{{11, "obj11_twin"}, {12, "obj12_twin"}}},
                .halo = {21, "obj21_halo"},
                .hero = {22, "obj22_hero"}},
    .beatsPerSway = 20,
};

// ---------------------------------------------------------------------------------------------
// Segment 2: the credits over the planetarium.

// A planet's passes between the camera and the core: the first on this beat of the song
// (counted from the song's start), then one every `beats` beats.
struct CuePass {
    int firstBeat = 0;
    int beats = 4;
};

struct Segment2Cues {
    CueStage stage;
    // Ticks a row until the first credits window: the intro's rows are slower, so a whole
    // number of them (and of beats) fills the time before it.
    int introSpeed;
    struct Pictures {
        CuePicture text1, text2, text3, name1, name2, name3, name4, pimpo, transition;
    } pictures;
    struct Moments {
        float thinkGone;                    // thinkPicture has left downwards
        std::array<float, 6> creditWindows; // two seconds each
        float transition;                   // the transition picture covers the frame
    } moments;
    // The planets' passes, one a planet.
    std::array<CuePass, 5> planetPasses;
};
inline constexpr Segment2Cues segment2Cues{
    .stage = {.name = "segment 2",
              .song = "data/marb2.xm",
              .sceneDirectory = "data/scene2.3ds",
              .timeScale = 40.0f,
              .threshold = 21.0f,
              // Every bar after the intro lasts 3 s: one a credits window.
              .tempo = {.speed = 6, .bpm = 80, .rowsPerBeat = 4}},
    .introSpeed = 8,
    .pictures = {.text1 = {"data/text1.jpg", "data/text1-mask.jpg"},
                 .text2 = {"data/text2.jpg", "data/text2-mask.jpg"},
                 .text3 = {"data/text3.jpg", "data/text3-mask.jpg"},
                 .name1 = {"data/name1.jpg", "data/name1-mask.jpg"},
                 .name2 = {"data/name2.jpg", "data/name2-mask.jpg"},
                 .name3 = {"data/name3.jpg", "data/name3-mask.jpg"},
                 .name4 = {"data/name4.jpg", "data/name4-mask.jpg"},
                 .pimpo = {"data/pimpo.jpg", "data/pimpo-mask.jpg"},
                 .transition = {"data/transition2.jpg"}},
    .moments = {.thinkGone = 1.0f, .creditWindows = {2, 5, 8, 11, 14, 17}, .transition = 20.0f},
    // The innermost crosses the core on every window's downbeat and on the hit; the outer ones
    // sweep past the camera a beat after a window closes, so no gap between captions stands
    // still.
    .planetPasses = {{{2, 4}, {17, 12}, {13, 16}, {9, 12}, {5, 20}}},
};

// Segment 2's song in its two tempos: the intro's, and the beat's start in seconds from the
// song's start.
constexpr Tempo segment2IntroTempo(const Segment2Cues& cues) {
    return {cues.introSpeed, cues.stage.tempo.bpm, cues.stage.tempo.rowsPerBeat};
}
constexpr int segment2IntroRows(const Segment2Cues& cues) {
    return rowAtSeconds(cues.moments.creditWindows[0], segment2IntroTempo(cues));
}
constexpr double segment2SecondsAtBeat(const Segment2Cues& cues, int beat) {
    const Tempo intro = segment2IntroTempo(cues);
    const int row = beat * intro.rowsPerBeat, introRows = segment2IntroRows(cues);
    if (row <= introRows)
        return secondsAtRow(row, intro);
    return secondsAtRow(introRows, intro) + secondsAtRow(row - introRows, cues.stage.tempo);
}

// ---------------------------------------------------------------------------------------------
// Segment 3: the tunnel and the greetings.

struct Segment3Cues {
    CueStage stage;
    struct Pictures {
        CuePicture thinkZoom, scream, greetz, greetz1, greetz2, greetz3, greetz5, greetz6, thanks;
    } pictures;
    struct Moments {
        float fadeIn;                    // the tunnel fades in from black until then
        std::array<float, 13> greetings; // two seconds each
        std::array<float, 2> zooms;      // out of the centre
        float wash;                      // the white wash rises
    } moments;
};
inline constexpr Segment3Cues segment3Cues{
    .stage = {.name = "segment 3",
              .song = "data/marb3.xm",
              .sceneDirectory = "data/tunnel.3ds",
              .timeScale = 40.0f,
              .threshold = 35.0f,
              .tempo = {.speed = 5, .bpm = 100, .rowsPerBeat = 4}},
    .pictures = {.thinkZoom = {"data/think_marbloz.jpg"},
                 .scream = {"data/scream.jpg"},
                 .greetz = {"data/greetz_m.jpg"},
                 .greetz1 = {"data/greetz1_m.jpg"},
                 .greetz2 = {"data/greetz2_m.jpg"},
                 .greetz3 = {"data/greetz3_m.jpg"},
                 .greetz5 = {"data/greetz5_m.jpg"},
                 .greetz6 = {"data/greetz6_m.jpg"},
                 .thanks = {"data/thanks.jpg"}},
    .moments = {.fadeIn = 0.5f,
                .greetings = {1, 3, 5, 7, 13, 15, 17, 19, 24, 26, 28, 30, 31},
                .zooms = {10, 21},
                .wash = 33.0f},
};

// ---------------------------------------------------------------------------------------------
// Segment 4: the versus screen, in three phases: the first opponent, the text alone, the second.

struct Segment4Cues {
    CueStage stage;
    struct Pictures {
        // The glow layer and the text are their own masks: dark texels add nothing.
        CuePicture vsBack1, vsBack2, vs1, vs2, vsText;
    } pictures;
    struct Moments {
        float phase1End;      // the first opponent and text line go
        float scrollTurnTime; // the background's horizontal scroll turns round
        float phase3Start;    // the second opponent
        float flashStart;     // the white flash, half a second before the hand-over
    } moments;
};
inline constexpr Segment4Cues segment4Cues{
    .stage = {.name = "segment 4",
              .song = "data/marb4.xm",
              .threshold = 11.0f,
              .tempo = {.speed = 5, .bpm = 100, .rowsPerBeat = 4}},
    .pictures = {.vsBack1 = {"data/versus/vs_back1.jpg"},
                 .vsBack2 = {"data/versus/vs_back2.jpg", "data/versus/vs_back2.jpg"},
                 .vs1 = {"data/versus/vs1.jpg", "data/versus/vs1_mask.jpg"},
                 .vs2 = {"data/versus/vs2.jpg", "data/versus/vs2_mask.jpg"},
                 .vsText = {"data/versus/vs_txt.jpg", "data/versus/vs_txt.jpg"}},
    .moments = {.phase1End = 4.0f,
                .scrollTurnTime = 5.0f,
                .phase3Start = 6.0f,
                .flashStart = 10.5f},
};

// ---------------------------------------------------------------------------------------------
// Segment 5: the roulette bowl, the shrinking bars and the burst.

// A bar's width steps down, each step holding from just after its time.
struct WidthStep {
    float after;
    float width;
};

struct Segment5Cues {
    CueStage stage;
    struct Pictures {
        CuePicture zembra;
        // Colour from the _mask file, alpha from the plain one, as in segment 1.
        CuePicture title;
        CuePicture bars;
        CuePicture explosion;
    } pictures;
    struct Moments {
        float fadeIn; // the frame fades in from segment 4's white until then
        float bandIn, bandRest, bandOut, bandGone; // title band 1: slides in, rests, leaves
        float zoomStart, zoomFull, zoomEnd;        // title band 2 grows and shrinks back
        float barsIn, barsRest;                    // the bars drop in from above
        std::array<WidthStep, 6> leftBarSteps;
        std::array<WidthStep, 8> rightBarSteps;
        float explosion; // the core bursts: the burst object shows, the picture flashes
        float fade;      // the closing picture fades in (the bars are gone)
    } moments;
    struct Objects {
        CueObject burst; // hidden until the explosion
    } objects;
};
inline constexpr Segment5Cues segment5Cues{
    .stage = {.name = "segment 5",
              .song = "data/marb5.xm",
              .sceneDirectory = "data/scene59.3ds",
              .timeScale = 40.0f,
              .threshold = 35.0f,
              .tempo = {.speed = 5, .bpm = 125, .rowsPerBeat = 4}},
    .pictures = {.zembra = {"data/zembra.jpg"},
                 .title = {"data/texte_1_mask.jpg", "data/texte_1.jpg"},
                 .bars = {"data/barre.jpg", "data/barre_mask.jpg"},
                 .explosion = {"data/explosion.jpg"}},
    .moments =
        {.fadeIn = 0.5f,
         .bandIn = 2.0f,
         .bandRest = 3.0f,
         .bandOut = 5.0f,
         .bandGone = 5.5f,
         .zoomStart = 8.0f,
         .zoomFull = 9.0f,
         .zoomEnd = 10.0f,
         .barsIn = 8.0f,
         .barsRest = 10.0f,
         .leftBarSteps =
             {{{0, 0.8f}, {13.4f, 0.7f}, {14, 0.5f}, {25, 0.4f}, {25.5f, 0.3f}, {26.5f, 0.2f}}},
         .rightBarSteps = {{{0, 0.8f},
                            {20.5f, 0.6f},
                            {31, 0.5f},
                            {31.5f, 0.4f},
                            {32, 0.3f},
                            {32.5f, 0.2f},
                            {33, 0.1f},
                            {33.5f, 0}}},
         .explosion = 28.0f,
         .fade = 34.0f},
    .objects = {.burst = {6, "obj6_burst"}},
};

// ---------------------------------------------------------------------------------------------
// Segment 6: the marble cradle.

struct Segment6Cues {
    CueStage stage;
    struct Pictures {
        CuePicture zembra; // segment 5's last picture, dying away over the scene
    } pictures;
    struct Moments {
        float pictureGone;
    } moments;
    // The cradle knocks every this many of the song's beats (its swing is twice that), from the
    // song's first beat: every knock lands on a beat.
    int beatsPerKnock;
};
inline constexpr Segment6Cues segment6Cues{
    .stage = {.name = "segment 6",
              .song = "data/marb6.xm",
              .sceneDirectory = "data/scene53.3ds",
              .timeScale = 30.0f,
              .threshold = 13.5f,
              // Beats of 25 of the scene's animation frames (30 a second): a knock every two
              // falls on a key of the pendulums' tracks, so none is late by a frame.
              .tempo = {.speed = 6, .bpm = 144, .rowsPerBeat = 4}},
    .pictures = {.zembra = {"data/zembra.jpg"}},
    .moments = {.pictureGone = 2.0f},
    .beatsPerKnock = 2,
};

// ---------------------------------------------------------------------------------------------
// Segment 7: the greetings scroll and the island behind the iris.

struct Segment7Cues {
    CueStage stage;
    struct Pictures {
        CuePicture greets1, greets2, ring;
    } pictures;
    struct Moments {
        float sceneStart;  // the scene's own clock starts; the iris opens
        float irisOpen;    // ... and is open
        float irisClose;   // the iris closes until the hand-over; the song's last chord
        float marbleLands; // the giant marble drops onto the hill (it bounces once, a beat on)
        float finale;      // the band's last phrase (IV, V) leads to the last chord
        // The camera's marks, from the scene's start to its rest as the iris closes.
        std::array<float, 6> cameraMarks;
    } moments;
    int beatsPerFlash; // the lighthouse flashes on every this many beats while the iris is open
};
inline constexpr Segment7Cues segment7Cues{
    .stage = {.name = "segment 7",
              .song = "data/marb7.xm",
              .sceneDirectory = "data/ile.3ds",
              .timeScale = 50.0f,
              .threshold = 40.0f,
              .tempo = {.speed = 5, .bpm = 100, .rowsPerBeat = 4}},
    .pictures = {.greets1 = {"data/greets_1_mask.jpg"},
                 .greets2 = {"data/greets_2_mask.jpg"},
                 .ring = {"data/rond.jpg", "data/rond_m.jpg"}},
    .moments = {.sceneStart = 10.0f,
                .irisOpen = 15.0f,
                .irisClose = 37.0f,
                .marbleLands = 18.0f,
                .finale = 34.0f,
                .cameraMarks = {10, 16, 22, 28, 33, 37}},
    .beatsPerFlash = 4,
};

// ---------------------------------------------------------------------------------------------
// Walking the sheets: every picture the show loads, in show order (a pair loaded by two
// segments is listed at each).

inline constexpr std::array<CuePicture, 34> showPictures{
    loadingCues.pictures.loading,    loadingCues.pictures.think,
    segment1Cues.pictures.title,     segment2Cues.pictures.text1,
    segment2Cues.pictures.text2,     segment2Cues.pictures.text3,
    segment2Cues.pictures.name1,     segment2Cues.pictures.name2,
    segment2Cues.pictures.name3,     segment2Cues.pictures.name4,
    segment2Cues.pictures.pimpo,     segment2Cues.pictures.transition,
    segment3Cues.pictures.thinkZoom, segment3Cues.pictures.scream,
    segment3Cues.pictures.greetz,    segment3Cues.pictures.greetz1,
    segment3Cues.pictures.greetz2,   segment3Cues.pictures.greetz3,
    segment3Cues.pictures.greetz5,   segment3Cues.pictures.greetz6,
    segment3Cues.pictures.thanks,    segment4Cues.pictures.vsBack1,
    segment4Cues.pictures.vsBack2,   segment4Cues.pictures.vs1,
    segment4Cues.pictures.vs2,       segment4Cues.pictures.vsText,
    segment5Cues.pictures.zembra,    segment5Cues.pictures.title,
    segment5Cues.pictures.bars,      segment5Cues.pictures.explosion,
    segment6Cues.pictures.zembra,    segment7Cues.pictures.greets1,
    segment7Cues.pictures.greets2,   segment7Cues.pictures.ring,
};

// Every segment's stage, in show order.
inline constexpr std::array<CueStage, 8> showStages{
    loadingCues.stage,  segment1Cues.stage, segment2Cues.stage, segment3Cues.stage,
    segment4Cues.stage, segment5Cues.stage, segment6Cues.stage, segment7Cues.stage,
};

} // namespace segments
