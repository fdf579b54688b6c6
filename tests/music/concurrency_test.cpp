// The engine with its audio thread running: songs loaded, played and freed while it mixes, and a
// program that exits while it plays. (The web build has no threads and leaves these out.)
#include "output_support.h"
#include "support.h"
#include "tiny_xm.h"

#include <chrono>
#include <thread>

using namespace music;

using support::tinyXm;

namespace {

using testsupport::TempFile;

TEST(MusicConcurrency, SongsComeAndGoWhileTheThreadMixes) {
    musicUseStdioFiles();
    // Three blocks, the smallest ring where the writer keeps off the block after the device's:
    // SDL's callback copies up to 512 frames past the count it last reported, so in a two-block
    // ring it may still be reading the block the writer fills.
    musicSetBufferLength(60);
    // SDL_AUDIODRIVER=dummy plays in real time without sound.
    if (!musicOpenOutput(44100, platform::systemAudioDevice)) {
        musicSetBufferLength(200);
        GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    }
    TempFile xm(tinyXm(8));
    Sample s = support::constantSample(5000, 3000, sampleLoopPingPong);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until || rounds < 20) {
        Song* song = songLoad(xm.path.c_str(), nullptr);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(songPlay(song));
        {
            // The main thread may drive channels only under the exclusion, as the API does.
            std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
            for (TrackChannel& t : song->channels) {
                mixChannelSetFrequency(*t.mixChannel, 20000 + 1000 * t.mixChannelIndex,
                                       musicOutput.rate);
                mixChannelSetVolume(*t.mixChannel, 64);
                mixChannelStart(*t.mixChannel, &s, 0);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(rounds % 7));
        if (rounds % 3 == 0)
            songStop(song);
        if (rounds % 5 == 0)
            songPlay(song);
        EXPECT_TRUE(songFree(song));
        ++rounds;
    }
    EXPECT_EQ(support::listLength(), 0);
    musicCloseOutput();
    musicSetBufferLength(200);
}

// A program that exits with the output open and a song playing (std::exit from anywhere, as
// GLUT does) stops the audio thread and closes the device before the ring and the song's
// channels are released: it ends with its own status, and clean under the sanitizers.
TEST(MusicConcurrencyDeathTest, ExitWhilePlayingClosesTheOutputFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    musicUseStdioFiles();
    if (!musicOpenOutput(44100, platform::systemAudioDevice))
        GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    musicCloseOutput();
    TempFile xm(tinyXm(8));
    EXPECT_EXIT(
        {
            musicUseStdioFiles();
            musicSetBufferLength(40);
            musicOpenOutput(44100, platform::systemAudioDevice);
            Song* song = songLoad(xm.path.c_str(), nullptr);
            songPlay(song);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
