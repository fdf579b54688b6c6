// The generator reads the segments' cue sheets: a moment moved in a copy of a sheet moves the
// scene's keys and the song's cue row with it, and the objects a sheet names are the scenes'
// objects at those indices.
#include "compose.h"
#include "scenes.h"
#include "songs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace sg = scenegen;

const sg::ObjectPlan& object(const sg::ScenePlan& scene, const segments::CueObject& o) {
    return scene.objects.at(static_cast<size_t>(o.index));
}

// The first key of a rotation track that has turned away from the first key's orientation.
float firstTurn(const std::vector<sg::OrientationKey>& keys) {
    for (const sg::OrientationKey& k : keys) {
        const sg::Quat& a = keys.front().orientation;
        const sg::Quat& b = k.orientation;
        if (std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 1.0f - 1e-6f)
            return k.seconds;
    }
    return -1.0f;
}

// The first key of the twins' flight that is back above the frame (well over their circling
// height) after they came down, at `after` or later.
float firstLiftAfter(const std::vector<sg::VectorKey>& keys, float after) {
    bool down = false;
    for (const sg::VectorKey& k : keys) {
        if (k.seconds <= after)
            continue;
        if (k.value.y <= 12.0f)
            down = true;
        else if (down)
            return k.seconds;
    }
    return -1.0f;
}

const songs::Cue* cueFor(const songs::Piece& piece, float seconds) {
    const auto it = std::find_if(piece.cues.begin(), piece.cues.end(),
                                 [&](const songs::Cue& c) { return c.seconds == seconds; });
    return it == piece.cues.end() ? nullptr : &*it;
}

// The burst two seconds earlier: the burst object starts turning then, and the song's
// explosion cue moves twenty rows (0.1 s each) earlier.
TEST(CueSheets, AMovedMomentMovesTheScenesKeysAndTheSongsCueRow) {
    segments::Segment5Cues moved = segments::segment5Cues;
    moved.moments.explosion = 26.0f;
    for (const segments::Segment5Cues& cues : {segments::segment5Cues, moved}) {
        const float at = cues.moments.explosion;
        SCOPED_TRACE(at);
        const sg::ScenePlan scene = sg::buildScene59(cues);
        const float turn = firstTurn(object(scene, cues.objects.burst).rotation);
        EXPECT_GT(turn, at);
        EXPECT_LT(turn, at + 0.2f);

        const songs::Piece piece = songs::song5(cues);
        const songs::Cue* cue = cueFor(piece, at);
        ASSERT_NE(cue, nullptr);
        const int row = segments::rowAtSeconds(at, cues.stage.tempo);
        EXPECT_EQ(cue->order * 64 + cue->row, row);
        EXPECT_NEAR(segments::secondsAtRow(row, cues.stage.tempo), at, 1e-6);
        // The boom that carries the burst sits on that row.
        const xm::Pattern& p =
            piece.song.patterns[piece.song.orders[static_cast<size_t>(cue->order)]];
        bool boom = false;
        for (int ch = 0; ch < p.channels; ++ch)
            boom = boom || xm::at(p, cue->row, ch).note == compose::note("A-2");
        EXPECT_TRUE(boom);
    }
}

// Segment 1's scene change later: the twins fly up out of the frame just before it, wherever
// it is, and the song's cue row follows it.
TEST(CueSheets, TheTwinsLeaveBeforeTheSceneChangeWhereverItIs) {
    segments::Segment1Cues moved = segments::segment1Cues;
    moved.moments.sceneChange = 22.4f;
    for (const segments::Segment1Cues& cues : {segments::segment1Cues, moved}) {
        const float change = cues.moments.sceneChange;
        SCOPED_TRACE(change);
        const sg::ScenePlan scene = sg::buildScene09(cues);
        const float gone = firstLiftAfter(object(scene, cues.objects.twins[0]).position,
                                          cues.moments.twinsIn + 3.0f);
        EXPECT_GT(gone, change - 1.2f);
        EXPECT_LT(gone, change);
        const songs::Cue* cue = cueFor(songs::song1(cues), change);
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(cue->order * 64 + cue->row, segments::rowAtSeconds(change, cues.stage.tempo));
    }
}

// The hall's dancing marbles reach their widest from the pedestal on beats of song 1, for the
// sheet's sway and for another: each widest key lies within half a key step of a beat.
TEST(CueSheets, TheHallsMarblesSwayOutOnBeats) {
    segments::Segment1Cues longer = segments::segment1Cues;
    longer.beatsPerSway = 32;
    for (const segments::Segment1Cues& cues : {segments::segment1Cues, longer}) {
        SCOPED_TRACE(cues.beatsPerSway);
        const sg::ScenePlan scene = sg::buildScene09(cues);
        const double beat = segments::beatSeconds(cues.stage.tempo);
        int widest = 0;
        for (int i = 3; i <= 10; ++i) {
            const auto& keys = scene.objects[static_cast<size_t>(i)].position;
            auto radius = [&](size_t k) { return std::hypot(keys[k].value.x, keys[k].value.z); };
            for (size_t k = 1; k + 1 < keys.size(); ++k) {
                if (radius(k) <= radius(k - 1) || radius(k) < radius(k + 1))
                    continue;
                ++widest;
                const double t = keys[k].seconds;
                const double offBeat = std::abs(t - std::round(t / beat) * beat);
                EXPECT_LE(offBeat, 0.5 * (keys[k].seconds - keys[k - 1].seconds) + 1e-3)
                    << scene.objects[static_cast<size_t>(i)].name << " widest at " << t << " s";
            }
        }
        EXPECT_GE(widest, 8);
    }
}

// Every object a sheet names is the scene's object at that index; a sheet that points at
// another object is refused before anything is written.
TEST(CueSheets, NamedObjectsAreTheScenesObjectsAtTheirIndex) {
    const auto& one = segments::segment1Cues;
    const sg::ScenePlan hall = sg::buildScene09(one);
    EXPECT_TRUE(hall.problems.empty());
    for (const segments::CueObject& o :
         {one.objects.twins[0], one.objects.twins[1], one.objects.halo, one.objects.hero})
        EXPECT_EQ(object(hall, o).name, o.name);
    const auto& five = segments::segment5Cues;
    const sg::ScenePlan arena = sg::buildScene59(five);
    EXPECT_TRUE(arena.problems.empty());
    EXPECT_EQ(object(arena, five.objects.burst).name, five.objects.burst.name);

    segments::Segment5Cues wrong = five;
    wrong.objects.burst.index = 7;
    const sg::ScenePlan refused = sg::buildScene59(wrong);
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_NE(refused.problems[0].find("obj6_burst"), std::string::npos);
    EXPECT_FALSE(sg::writeScene(refused, testing::TempDir() + "cues_test_refused"));
}

// The generated files and directories take their names from the sheets.
TEST(CueSheets, ScenesAndSongsAreNamedByTheirSheets) {
    EXPECT_EQ("data/" + sg::buildScene53().directory, segments::segment6Cues.stage.sceneDirectory);
    EXPECT_EQ("data/" + songs::song6().file, segments::segment6Cues.stage.song);
    EXPECT_EQ(songs::song6().segmentSeconds, segments::segment6Cues.stage.threshold);
}

// The angle of a pendulum's swing at each of its keys.
std::vector<std::pair<float, float>> swing(const sg::ScenePlan& scene, const std::string& name) {
    std::vector<std::pair<float, float>> angles;
    for (const sg::ObjectPlan& o : scene.objects)
        if (o.name == name)
            for (const sg::OrientationKey& k : o.rotation)
                angles.push_back(
                    {k.seconds, 2.0f * std::acos(std::min(1.0f, std::abs(k.orientation.w)))});
    return angles;
}

// Segment 6's cradle against song 6: every knock (an outer marble back against the row, from
// the scene's tracks) within 10 ms of a row of the song that strikes its kick, over the whole
// segment.
TEST(CueSheets, TheCradlesKnocksLandOnSongSixsBeats) {
    const auto& cues = segments::segment6Cues;
    const sg::ScenePlan scene = sg::buildScene53(cues);
    const songs::Piece piece = songs::song6(cues);
    // The song's rows that strike the kick (channel 0), in seconds from the song's start.
    const segments::Tempo tempo{piece.song.speed, piece.song.bpm, cues.stage.tempo.rowsPerBeat};
    std::vector<double> kicks;
    int row = 0;
    for (uint8_t index : piece.song.orders) {
        const xm::Pattern& p = piece.song.patterns[index];
        for (int r = 0; r < p.rows; ++r, ++row)
            if (xm::at(p, r, 0).note != 0)
                kicks.push_back(segments::secondsAtRow(row, tempo));
    }
    ASSERT_GT(kicks.size(), 20u);
    int knocks = 0;
    for (const char* pendulum : {"pendulum0", "pendulum4"}) {
        const auto angles = swing(scene, pendulum);
        ASSERT_GT(angles.size(), 100u);
        for (size_t i = 1; i < angles.size(); ++i) {
            const float t = angles[i].first;
            if (t > cues.stage.threshold || !(angles[i - 1].second > 1e-3f) ||
                angles[i].second > 1e-3f)
                continue;
            ++knocks;
            double nearest = 1e9;
            for (double k : kicks)
                nearest = std::min(nearest, std::abs(k - t));
            EXPECT_LT(nearest, 0.010) << pendulum << " knocks at " << t << " s";
        }
    }
    // One knock every two beats of 0.417 s, from the first to the segment's end.
    EXPECT_GE(knocks, 15);
}

// The starts of a song's beats in seconds, walking its rows through the orders with the speed
// and BPM its cells set (a pattern loop replays rows of the same length, so it is walked once).
std::vector<double> beatStarts(const xm::Song& song, int rowsPerBeat) {
    std::vector<double> beats;
    int speed = song.speed, bpm = song.bpm, row = 0;
    double at = 0.0;
    for (uint8_t index : song.orders) {
        const xm::Pattern& p = song.patterns[index];
        for (int r = 0; r < p.rows; ++r, ++row) {
            for (int ch = 0; ch < p.channels; ++ch) {
                const xm::Cell& c = xm::at(p, r, ch);
                if (c.effect == 0x0F && c.param != 0)
                    (c.param < 0x20 ? speed : bpm) = c.param;
            }
            if (row % rowsPerBeat == 0)
                beats.push_back(at);
            at += speed * 2.5 / bpm;
        }
    }
    return beats;
}

// Segment 2's planets against song 2: every time a planet crosses between the camera and the
// core (its bearing meets the camera's, from the scene's tracks) lies within 10 ms of one of the
// song's beats, the intro's slower beats included; and every gap between two credits windows
// holds such a pass, so no gap stands still.
TEST(CueSheets, ThePlanetsPassTheCoreOnSongTwosBeats) {
    const auto& cues = segments::segment2Cues;
    const sg::ScenePlan scene = sg::buildScene2(cues);
    const songs::Piece piece = songs::song2(cues);
    const std::vector<double> beats = beatStarts(piece.song, cues.stage.tempo.rowsPerBeat);
    ASSERT_GT(beats.back(), cues.stage.threshold);
    const std::vector<sg::VectorKey>& eye = scene.cameras.at(0).eye;
    std::vector<float> passes;
    for (const sg::ObjectPlan& o : scene.objects) {
        if (o.name.rfind("planet", 0) != 0)
            continue;
        ASSERT_EQ(o.position.size(), eye.size()) << o.name;
        auto offBearing = [&](size_t k) {
            const sg::V3 p = o.position[k].value, e = eye[k].value;
            return std::remainder(std::atan2(p.x, p.z) - std::atan2(e.x, e.z),
                                  2.0 * std::numbers::pi);
        };
        int count = 0;
        for (size_t k = 1; k < eye.size(); ++k) {
            const double a = offBearing(k - 1), b = offBearing(k);
            // A sign change near the camera's side, not the wrap round behind the core.
            if ((a < 0) == (b < 0) || std::abs(a - b) > 1.0)
                continue;
            const float t0 = eye[k - 1].seconds, t1 = eye[k].seconds;
            const float t = static_cast<float>(t0 + (t1 - t0) * a / (a - b));
            if (t > cues.stage.threshold)
                continue;
            ++count;
            passes.push_back(t);
            double nearest = 1e9;
            for (double beat : beats)
                nearest = std::min(nearest, std::abs(beat - t));
            EXPECT_LT(nearest, 0.010) << o.name << " passes at " << t << " s";
        }
        EXPECT_GE(count, 1) << o.name;
    }
    const auto& w = cues.moments.creditWindows;
    for (size_t i = 0; i + 1 < w.size(); ++i)
        EXPECT_TRUE(std::any_of(passes.begin(), passes.end(),
                                [&](float t) { return t > w[i] + 2.0f && t < w[i + 1]; }))
            << "nothing passes between " << w[i] + 2.0f << " and " << w[i + 1] << " s";
}

// Seconds from `t` to the nearest beat of a tempo, beats counted from 0.
double offBeat(double t, segments::Tempo tempo) {
    const double beat = segments::beatSeconds(tempo);
    return std::abs(t - beat * std::round(t / beat));
}

// Segment 7's island against song 7, from the scene's tracks (scene time starts into the
// segment): the giant marble touches the hill only on beats, the first time on its moment, where
// the song strikes a crash; the lighthouse's flashes peak on beats; the camera passes its marks
// on beats and comes to rest on the beat where the iris starts closing, where the last chord
// falls. The same with the landing moved a bar later.
TEST(CueSheets, TheIslandsEventsLandOnSongSevensBeats) {
    segments::Segment7Cues moved = segments::segment7Cues;
    moved.moments.marbleLands += 2.0f;
    for (const segments::Segment7Cues& cues : {segments::segment7Cues, moved}) {
        SCOPED_TRACE(cues.moments.marbleLands);
        const segments::Tempo tempo = cues.stage.tempo;
        const float start = cues.moments.sceneStart;
        const sg::ScenePlan scene = sg::buildIle(cues);

        std::vector<float> landings;
        for (const sg::ObjectPlan& o : scene.objects) {
            if (o.name != "giant_marble")
                continue;
            float rest = 1e9f;
            for (const sg::VectorKey& k : o.position)
                rest = std::min(rest, k.value.y);
            for (size_t i = 1; i < o.position.size(); ++i)
                if (o.position[i].value.y < rest + 1e-3f && o.position[i - 1].value.y > rest + 0.1f)
                    landings.push_back(o.position[i].seconds + start);
        }
        ASSERT_EQ(landings.size(), 2u);
        EXPECT_NEAR(landings[0], cues.moments.marbleLands, 0.010);
        for (float t : landings)
            EXPECT_LT(offBeat(t, tempo), 0.010) << "the marble lands at " << t << " s";

        int flashes = 0;
        for (const sg::EmitterPlan& e : scene.emitters) {
            if (e.name != "lighthouse_beam")
                continue;
            auto brightness = [&](size_t i) { return e.color[i].value.x; };
            for (size_t i = 1; i + 1 < e.color.size(); ++i)
                if (brightness(i) > 0.5f && brightness(i) > brightness(i - 1) &&
                    brightness(i) >= brightness(i + 1)) {
                    ++flashes;
                    const double t = e.color[i].seconds + start;
                    EXPECT_LT(offBeat(t, tempo), 0.010) << "a flash at " << t << " s";
                }
        }
        EXPECT_GE(flashes, 8);

        const std::vector<sg::VectorKey>& eye = scene.cameras.at(0).eye;
        float still = 0.0f;
        for (size_t i = 1; i < eye.size(); ++i)
            if (sg::length(eye[i].value - eye[i - 1].value) > 1e-3f)
                still = eye[i].seconds + start;
        EXPECT_NEAR(still, cues.moments.irisClose, 0.11);
        // The camera's marks, the last phrase and the last chord: all on beats.
        for (float mark : cues.moments.cameraMarks)
            EXPECT_LT(offBeat(mark, tempo), 1e-6) << "a camera mark at " << mark << " s";
        for (float moment : {cues.moments.finale, cues.moments.irisClose})
            EXPECT_LT(offBeat(moment, tempo), 1e-6) << moment << " s";

        const songs::Piece piece = songs::song7(cues);
        const songs::Cue* cue = cueFor(piece, cues.moments.marbleLands);
        ASSERT_NE(cue, nullptr);
        const xm::Pattern& p =
            piece.song.patterns[piece.song.orders[static_cast<size_t>(cue->order)]];
        bool crash = false;
        for (int ch = 0; ch < p.channels; ++ch)
            crash = crash || xm::at(p, cue->row, ch).note == compose::bank::crashKey;
        EXPECT_TRUE(crash);
    }
}

} // namespace
