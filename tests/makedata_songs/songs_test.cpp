// The show's songs: made the same every time, long enough for their segments, cues on time,
// and played by the engine without unplanned silence or clipping.
#include "engine_support.h"
#include "makedata.h"
#include "song.h"
#include "songs.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace music;

namespace {

namespace fs = std::filesystem;

// Each song of the show, written and loaded, on an output with no thread and no sound card.
class Songs : public ::testing::Test {
  protected:
    void SetUp() override {
        musicUseStdioFiles();
        musicSetBufferLength(100);
        ASSERT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
    }
    void TearDown() override { musicCloseOutput(); }
    static Song* load(const songs::Piece& piece) {
        testsupport::TempFile file(xm::write(piece.song));
        return songLoad(file.path.c_str(), nullptr);
    }
};

// The engine's own tick handler reaches every cue row at its time, and no song turns back to
// an earlier order before its segment ends. Ticks are whole output frames, so a tempo whose
// tick is not drifts a few milliseconds over a song: well inside one video frame.
TEST_F(Songs, EngineReachesCuesOnTime) {
    for (const songs::Piece& piece : songs::all()) {
        SCOPED_TRACE(piece.file);
        Song* song = load(piece);
        ASSERT_NE(song, nullptr);
        // Played before the output opens, nothing is mixed until the ticks below run.
        ASSERT_TRUE(songPlay(song));
        ASSERT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
        struct Start {
            int order, row;
            double seconds;
        };
        std::vector<Start> starts;
        long long frames = 0;
        int lastOrder = 0;
        double turnedBack = -1;
        while (frames < static_cast<long long>((piece.segmentSeconds + 1) * 44100)) {
            const bool rowStart = song->tick == 0;
            songTick(song);
            if (rowStart) {
                starts.push_back({song->orderPosition, song->row, frames / 44100.0});
                if (song->orderPosition < lastOrder && turnedBack < 0)
                    turnedBack = frames / 44100.0;
                lastOrder = song->orderPosition;
            }
            frames += song->samplesPerTick;
        }
        songFree(song);
        musicCloseOutput();
        if (turnedBack >= 0) {
            EXPECT_GE(turnedBack, piece.segmentSeconds);
        }
        for (const songs::Cue& cue : piece.cues) {
            int pass = cue.pass;
            double at = -1;
            for (const Start& s : starts)
                if (s.order == cue.order && s.row == cue.row && pass-- == 0) {
                    at = s.seconds;
                    break;
                }
            EXPECT_NEAR(at, cue.seconds, 0.02) << "cue at " << cue.seconds << " s";
        }
    }
}

// The engine plays each song through its segment: a sound in every half second (until a
// planned fade), peaks below -1 dBFS (29204), the headroom the mastering leaves, and a loudness
// of about -14 dBFS RMS over the segment, so that no song jumps out or sinks after the one
// before. The 1.5 dB either way is less than a listener notices across a scene change, and
// less than a song loses with one of its main parts silenced.
TEST_F(Songs, EnginePlaysEachSegmentUnclippedWithoutGaps) {
    for (const songs::Piece& piece : songs::all()) {
        SCOPED_TRACE(piece.file);
        Song* song = load(piece);
        ASSERT_NE(song, nullptr);
        const std::vector<int16_t> pcm = songtest::render(song, piece.segmentSeconds);
        songFree(song);
        int peak = 0;
        double energy = 0;
        for (int16_t v : pcm) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LT(peak, 29204);
        const double rmsDb =
            20 * std::log10(std::sqrt(energy / static_cast<double>(pcm.size())) / 32768);
        EXPECT_GT(rmsDb, -15.5);
        EXPECT_LT(rmsDb, -12.5);
        const size_t window = 44100 / 2;
        for (size_t start = 0; start + window <= pcm.size() / 2; start += window) {
            if (static_cast<double>(start + window) / 44100 > piece.quietFrom)
                break;
            double sum = 0;
            for (size_t i = start * 2; i < (start + window) * 2; ++i)
                sum += static_cast<double>(pcm[i]) * pcm[i];
            const double rms = std::sqrt(sum / (2.0 * window));
            EXPECT_GT(rms, 100.0) << "near silence at " << static_cast<double>(start) / 44100
                                  << " s";
        }
    }
}

// Each song has a stereo image that holds in mono: over its segment the left and right
// channels correlate at most 0.9 (the parts sit apart), and the mono sum is at most 3 dB
// quieter than the stereo mix (nothing cancels out on one speaker). Every song but the show's
// last one sounds up to its cut: no stretch under -50 dBFS longer than 10 ms in its last half
// second, where the next segment's picture arrives; the last one is silent in its last tenth of
// a second, as the show ends.
TEST_F(Songs, EachSegmentSoundsWideHoldsInMonoAndCarriesToItsCut) {
    const std::vector<songs::Piece> pieces = songs::all();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const songs::Piece& piece = pieces[i];
        SCOPED_TRACE(piece.file);
        Song* song = load(piece);
        ASSERT_NE(song, nullptr);
        const std::vector<int16_t> pcm = songtest::render(song, piece.segmentSeconds);
        songFree(song);
        const size_t frames = pcm.size() / 2;
        double ll = 0, rr = 0, lr = 0, l = 0, r = 0, mono = 0;
        for (size_t f = 0; f < frames; ++f) {
            const double a = pcm[2 * f], b = pcm[2 * f + 1];
            l += a;
            r += b;
            ll += a * a;
            rr += b * b;
            lr += a * b;
            mono += (a + b) * (a + b) / 4;
        }
        const double n = static_cast<double>(frames);
        const double correlation =
            (lr - l * r / n) / std::sqrt((ll - l * l / n) * (rr - r * r / n));
        EXPECT_LE(correlation, 0.9);
        EXPECT_LE(10 * std::log10((ll + rr) / 2 / mono), 3.0);
        const double floor = 32768 * std::pow(10.0, -50 / 20.0);
        if (i + 1 == pieces.size()) {
            // The show's last song has died away before the show's last frames.
            int loudest = 0;
            for (size_t s = 2 * (frames - 44100 / 10); s < pcm.size(); ++s)
                loudest = std::max(loudest, std::abs(static_cast<int>(pcm[s])));
            EXPECT_LT(loudest, floor) << "still sounding at the show's end";
            continue;
        }
        size_t run = 0, longest = 0;
        for (size_t f = frames - 44100 / 2; f < frames; ++f) {
            const bool quiet = std::abs(pcm[2 * f]) < floor && std::abs(pcm[2 * f + 1]) < floor;
            run = quiet ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(static_cast<double>(longest) / 44100, 0.010) << "silent before the cut";
    }
}

// The closing card of the credits arrives on an accent: the song's hit at that moment is at
// least 3 dB louder over its first 150 ms than the quarter second before it.
TEST_F(Songs, TheCreditsClosingCardArrivesOnAnAccent) {
    const songs::Piece piece = songs::song2();
    Song* song = load(piece);
    ASSERT_NE(song, nullptr);
    const double at = segments::segment2Cues.moments.transition;
    const std::vector<int16_t> pcm = songtest::render(song, at + 0.5);
    songFree(song);
    auto level = [&](double from, double to) {
        double sum = 0;
        const auto a = static_cast<size_t>(from * 44100) * 2,
                   b = static_cast<size_t>(to * 44100) * 2;
        for (size_t i = a; i < b; ++i)
            sum += static_cast<double>(pcm[i]) * pcm[i];
        return 10 * std::log10(sum / static_cast<double>(b - a));
    };
    EXPECT_GT(level(at, at + 0.15) - level(at - 0.25, at), 3.0);
}

} // namespace
