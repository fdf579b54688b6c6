#include "output_support.h"
#include "support.h"

#include <chrono>
#include <string>
#include <thread>

using support::makeSong;
using support::OfflineOutput;
using support::playAndMix;

namespace {

using testsupport::TempFile;

void put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xFFFF));
    put16(s, uint16_t(v >> 16));
}

// The smallest song that loads: one empty pattern of 64 rows, no instruments.
std::string tinyXm(uint16_t channels) {
    std::string s = "Extended Module: ";
    s += std::string(20, ' ') + '\x1a' + std::string(20, ' ');
    put16(s, 0x0104);
    put32(s, 20 + 256);
    put16(s, 1); // song length
    put16(s, 0); // restart
    put16(s, channels);
    put16(s, 1); // patterns
    put16(s, 0); // instruments
    put16(s, 1); // linear frequencies
    put16(s, 6);
    put16(s, 125);
    s += std::string(256, '\0');
    put32(s, 9); // pattern header
    s += '\0';
    put16(s, 64);
    put16(s, 0); // packed size 0: empty rows
    return s;
}

TEST(MusicApi, BufferLengthIsAtLeast20AndAMultipleOf20) {
    struct Case {
        int32_t in, stored;
    } cases[] = {{100, 100}, {119, 100}, {59, 40}, {20, 20}, {5, 20}, {0, 20}, {-7, 20}};
    for (const Case& k : cases) {
        EXPECT_TRUE(musicSetBufferLength(k.in));
        EXPECT_EQ(musicBufferLength(), k.stored) << k.in;
    }
    musicSetBufferLength(200);
}

int opens = 0;
void* countingOpen(const char*) {
    ++opens;
    return nullptr;
}
int noClose(void*) {
    return 0;
}
uint32_t noRead(void*, uint32_t, void*) {
    return 0;
}
int32_t noTell(void*) {
    return 0;
}

TEST(MusicApi, OneMissingCallbackClearsAllFive) {
    musicSetFileCallbacks(countingOpen, noClose, noRead, nullptr, noTell);
    EXPECT_FALSE(musicOpenOfflineOutput(44100, offlineAudioDevice));
    TempFile xm(tinyXm(2));
    opens = 0;
    EXPECT_EQ(songLoad(xm.path.c_str(), nullptr), nullptr);
    EXPECT_EQ(opens, 0); // nothing is called without callbacks
    musicUseStdioFiles();
    EXPECT_TRUE(musicOpenOfflineOutput(44100, offlineAudioDevice));
    musicCloseOutput();
}

TEST(MusicApi, SongLoadFailsOnMissingAndForeignFiles) {
    musicUseStdioFiles();
    TempFile notXm("Extended Modulo: " + std::string(400, '\0'));
    TempFile empty("");
    EXPECT_EQ(songLoad("/nonexistent/song.xm", nullptr), nullptr);
    EXPECT_EQ(songLoad(notXm.path.c_str(), nullptr), nullptr);
    EXPECT_EQ(songLoad(empty.path.c_str(), nullptr), nullptr);
    EXPECT_EQ(songLoad(nullptr, nullptr), nullptr);
}

TEST(MusicApi, NullSongsAreRefused) {
    EXPECT_FALSE(songFree(nullptr));
    EXPECT_FALSE(songPlay(nullptr));
    EXPECT_FALSE(songStop(nullptr));
    sampleFree(nullptr);
}

struct SongLifecycle : OfflineOutput {};

TEST_F(SongLifecycle, LoadedSongIsNotPlaying) {
    TempFile xm(tinyXm(4));
    Song* song = songLoad(xm.path.c_str(), nullptr);
    ASSERT_NE(song, nullptr);
    EXPECT_FALSE(song->playing);
    EXPECT_EQ(song->next, song);
    EXPECT_EQ(song->previous, song);
    EXPECT_TRUE(song->channels.empty());
    EXPECT_TRUE(songStop(song)); // stopping a loaded song changes nothing
    EXPECT_EQ(song->next, song);
    EXPECT_TRUE(songFree(song));
}

TEST_F(SongLifecycle, PlayRestartsAPlayingSong) {
    TempFile xm(tinyXm(4));
    Song* song = songLoad(xm.path.c_str(), nullptr);
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(songPlay(song));
    EXPECT_TRUE(song->playing);
    EXPECT_EQ(song->samplesPerTick, 882);
    ASSERT_EQ(song->channels.size(), 4u);
    EXPECT_EQ(song->channels[3].mixChannel, &channel(3));
    EXPECT_EQ(song->channels[3].mixChannelIndex, 3);
    playAndMix(884 * 40); // about 0.8 s: several rows in
    EXPECT_GT(song->row, 0);
    song->globalVolume = 10;
    ASSERT_TRUE(songPlay(song));
    EXPECT_EQ(support::listLength(), 1);
    EXPECT_EQ(song->orderPosition, 0);
    EXPECT_EQ(song->row, 0);
    EXPECT_EQ(song->tick, 0);
    EXPECT_EQ(song->samplesLeftInTick, 0);
    EXPECT_EQ(song->nextRow, -1);
    EXPECT_EQ(song->nextOrderPosition, -1);
    EXPECT_EQ(song->globalVolume, 64);
    EXPECT_EQ(song->speed, 6);
    EXPECT_TRUE(songStop(song));
    EXPECT_EQ(support::listLength(), 0);
    EXPECT_FALSE(song->playing);
    EXPECT_TRUE(song->channels.empty());
    EXPECT_TRUE(songFree(song));
}

TEST_F(SongLifecycle, SongsPlayInTheOrderTheyStarted) {
    Song* a = makeSong(1, nullptr, 100);
    Song* b = makeSong(1, nullptr, 100);
    songPlay(a);
    songPlay(b);
    songPlay(a); // a restart moves it to the tail
    EXPECT_EQ(playingSongs.next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, &playingSongs);
    EXPECT_EQ(playingSongs.previous, a);
    songFree(a);
    songFree(b);
    EXPECT_EQ(support::listLength(), 0);
}

TEST_F(SongLifecycle, FreeSilencesTheSongsChannelsOnly) {
    Sample s = support::constantSample(1000, 100, sampleLoopForward);
    Song* song = makeSong(2, nullptr, 100);
    ASSERT_TRUE(songPlay(song));
    for (int i = 0; i < 3; ++i)
        mixChannelStart(channel(i), &s, 0);
    EXPECT_TRUE(songFree(song));
    EXPECT_EQ(channel(0).sample, nullptr);
    EXPECT_EQ(channel(1).sample, nullptr);
    EXPECT_EQ(channel(2).sample, &s); // not the song's channel
    mixChannelStop(channel(2));
    EXPECT_EQ(support::listLength(), 0);
}

TEST(MusicConcurrency, SongsComeAndGoWhileTheThreadMixes) {
    musicUseStdioFiles();
    // Three blocks, the smallest ring where the writer keeps off the block after the device's:
    // SDL's callback copies up to 512 frames past the count it last reported, so in a two-block
    // ring it may still be reading the block the writer fills.
    musicSetBufferLength(60);
    // SDL_AUDIODRIVER=dummy plays in real time without sound.
    if (!musicOpenOutput(44100, sdlAudioDevice)) {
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
    if (!musicOpenOutput(44100, sdlAudioDevice))
        GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    musicCloseOutput();
    TempFile xm(tinyXm(8));
    EXPECT_EXIT(
        {
            musicUseStdioFiles();
            musicSetBufferLength(40);
            musicOpenOutput(44100, sdlAudioDevice);
            Song* song = songLoad(xm.path.c_str(), nullptr);
            songPlay(song);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
