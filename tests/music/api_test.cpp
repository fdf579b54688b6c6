/*
 * Checks the engine's public calls by what they return and by the state they leave, following a
 * song from loading through playing and stopping to being freed. The file callbacks, the buffer
 * length and the list of playing songs are shared by the whole program, so tests that change them
 * set them again before they end. File callbacks have to be in place before an output is opened or
 * a song loaded. The lifecycle tests use an offline output and mix a chosen number of frames
 * themselves.
 */
#include "output_support.h"
#include "support.h"

#include "tiny_xm.h"

#include <string>

using namespace music;

using support::makeSong;
using support::OfflineOutput;
using support::playAndMix;
using support::tinyXm;

namespace {

using testsupport::TempFile;

TEST(MusicApi, BufferLengthIsAtLeast20AndAMultipleOf20) {
    // Lengths are rounded down to a multiple of 20 and then held at 20 or more: 119 gives 100,
    // while 5 would give 0 and becomes 20.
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
    // One null among the five is enough to leave the engine without callbacks, so opening an
    // output fails as well as loading.
    musicSetFileCallbacks(countingOpen, noClose, noRead, nullptr, noTell);
    EXPECT_FALSE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
    TempFile xm(tinyXm(2));
    opens = 0;
    EXPECT_EQ(songLoad(xm.path.c_str(), nullptr), nullptr);
    EXPECT_EQ(opens, 0); // nothing is called without callbacks
    musicUseStdioFiles();
    EXPECT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
    musicCloseOutput();
}

TEST(MusicApi, SongLoadFailsOnMissingAndForeignFiles) {
    musicUseStdioFiles();
    // One letter off the XM signature, and at 417 bytes long enough for a header, so its size is
    // not what gets it refused.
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
    // At 44100 Hz, 882 frames are 20 ms, one tick at 125 BPM.
    EXPECT_EQ(song->samplesPerTick, 882);
    ASSERT_EQ(song->channels.size(), 4u);
    EXPECT_EQ(song->channels[3].mixChannel, &channel(3));
    EXPECT_EQ(song->channels[3].mixChannelIndex, 3);
    playAndMix(884 * 40); // about 0.8 s: several rows in
    EXPECT_GT(song->row, 0);
    // Moved off its starting value so that the restart has something to reset.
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
    // The list is a ring with playingSongs as its head: from the head to b, to a and back. Freeing
    // a playing song takes it out too, without a stop.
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
    // The mixer still points at the local sample, so the channel has to stop before s goes out of
    // scope.
    mixChannelStop(channel(2));
    EXPECT_EQ(support::listLength(), 0);
}

} // namespace
