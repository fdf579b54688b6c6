#include "output_support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <thread>

using support::makeSong;
using support::OfflineOutput;
using support::playAndMix;

namespace {

TEST(OutputGeometry, FollowsRateAndBufferLength) {
    struct Case {
        int32_t rate, bufferMs;
        int32_t blockFrames, ringFrames, blockCount, rampFrames;
    } cases[] = {
        {44100, 100, 884, 8840, 10, 128},
        {44100, 200, 884, 17680, 20, 128},
        {48000, 100, 960, 9600, 10, 139},
        {22050, 20, 444, 888, 2, 64},
    };
    musicUseStdioFiles();
    for (const Case& k : cases) {
        musicSetBufferLength(k.bufferMs);
        ASSERT_TRUE(musicOpenOfflineOutput(k.rate, offlineAudioDevice));
        EXPECT_EQ(musicOutput.blockFrames, k.blockFrames);
        EXPECT_EQ(musicOutput.ringFrames, k.ringFrames);
        EXPECT_EQ(musicOutput.blockCount, k.blockCount);
        EXPECT_EQ(musicOutput.rampFrames, k.rampFrames);
        EXPECT_EQ(musicOutput.outputRing.size() * sizeof(int16_t), size_t(k.ringFrames) * 4);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(musicOutput.mixBuffer) % 16, 0u);
        EXPECT_EQ(musicOutput.mixChannelList.size(), 256u);
        EXPECT_EQ(musicOutput.mixChannelList[255].index, 255);
        musicCloseOutput();
    }
    musicSetBufferLength(200);
}

TEST(OutputGeometry, RefusesRatesWithoutABlock) {
    musicUseStdioFiles();
    for (int32_t rate : {0, -44100, 10})
        EXPECT_FALSE(musicOpenOfflineOutput(rate, offlineAudioDevice)) << rate;
    EXPECT_EQ(musicBlockFrames(), 0);
}

TEST(OutputGeometry, CloseWithoutOpenReturns) {
    musicCloseOutput();
    musicCloseOutput();
    EXPECT_EQ(musicRingFrames(), 0);
}

TEST(BlockSelection, MixesTheBlockJustPlayedAndCatchesUpAfterTheWrap) {
    struct Case {
        int32_t next, played;
        bool due;
    } cases[] = {
        {0, 0, false}, // block 0 plays once as silence
        {0, 1, true},
        {1, 1, false},
        {1, 2, true},
        {2, 2, false},
        {5, 9, true},
        {9, 0, true}, // the last block, once the device wrapped
        {0, 0, false},
        {8, 0, true},
        {7, 1, true}, // still catching up just after the wrap
        {3, 2, false},
        {8, 2, false},
        // Never the block after the one played: the device may be reading into it already.
        {1, 0, false},
        {2, 1, false},
        {0, 9, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(musicBlockIsDue(k.next, k.played, 10), k.due) << k.next << " " << k.played;
}

struct OutputTest : OfflineOutput {};

TEST_F(OutputTest, FirstBlockIsMixedOnlyWhenTheDeviceEntersBlockOne) {
    EXPECT_EQ(musicMixDueBlocks(), 0);
    playAndMix(883);
    EXPECT_EQ(musicOutput.nextBlock, 0);
    playAndMix(1);
    EXPECT_EQ(musicOutput.nextBlock, 1);
    // A whole lap at once: every block but the one being played gets mixed, in order.
    playAndMix(884 * 19);
    EXPECT_EQ(musicOutput.nextBlock, 0);
    playAndMix(884);
    EXPECT_EQ(musicOutput.nextBlock, 1);
}

TEST_F(OutputTest, NoSongMeansSilence) {
    std::fill(musicOutput.outputRing.begin(), musicOutput.outputRing.end(), int16_t{1234});
    playAndMix(2 * uint32_t(musicOutput.ringFrames));
    std::vector<int16_t> heard = playAndMix(uint32_t(musicOutput.ringFrames));
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t v) { return v == 0; }));
}

int ticks = 0;
void countTick(Song*) {
    ++ticks;
}

TEST_F(OutputTest, SlowTempoCarriesTheTickCountAcrossBlocks) {
    Song* song = makeSong(4, countTick, 0);
    ASSERT_TRUE(songPlay(song));
    song->samplesPerTick = 2000; // longer than a block of 884 frames
    ticks = 0;
    struct Step {
        int blocks, ticks, left;
    } steps[] = {{1, 1, 1116}, {1, 1, 232}, {1, 2, 1348}, {2, 3, 1580}};
    playAndMix(884); // the first due block is mixed when the device enters block 1
    for (const Step& k : steps) {
        if (k.blocks > 1)
            playAndMix(884 * uint32_t(k.blocks - 1));
        EXPECT_EQ(ticks, k.ticks);
        EXPECT_EQ(song->samplesLeftInTick, k.left);
        playAndMix(884);
    }
    songFree(song);
}

TEST_F(OutputTest, TicksLandOnExactFramesInsideABlock) {
    Song* song = makeSong(1, countTick, 0);
    ASSERT_TRUE(songPlay(song));
    song->samplesPerTick = 300;
    ticks = 0;
    playAndMix(884); // one block: ticks at frames 0, 300 and 600
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(song->samplesLeftInTick, 16);
    songFree(song);
}

// A tick handler that plays a loud constant on channel 0 from the song's first tick.
Sample loud = support::constantSample(4000, 20000, sampleLoopForward);
void startLoud(Song* song) {
    if (song->tick++ > 0)
        return;
    MixChannel& m = *song->channels[0].mixChannel;
    mixChannelSetVolume(m, 127);
    mixChannelSetPanning(m, 128);
    mixChannelSetFrequency(m, 44100, musicOutput.rate);
    mixChannelStart(m, &loud, 0);
}

TEST_F(OutputTest, SongIsHeardOneRingAfterItIsMixed) {
    Song* song = makeSong(1, startLoud, 0);
    ASSERT_TRUE(songPlay(song));
    song->samplesPerTick = 882;
    std::vector<int16_t> lap = playAndMix(uint32_t(musicOutput.ringFrames));
    EXPECT_TRUE(std::all_of(lap.begin(), lap.end(), [](int16_t v) { return v == 0; }));
    std::vector<int16_t> next = playAndMix(884);
    EXPECT_EQ(next[0], 0);          // the ramp starts from silence
    EXPECT_EQ(next[2 * 500], 4961); // 20000 x (127 x 127/255)/255, the ramp done
    songFree(song);
}

// A second song playing at once (here one that only ticks) changes nothing of what the first
// plays: the channels are mixed once per block, not once per song.
TEST_F(OutputTest, TwoSongsMixTheChannelsOnce) {
    std::vector<std::vector<int16_t>> heard;
    for (int songs = 1; songs <= 2; ++songs) {
        ASSERT_TRUE(musicOpenOfflineOutput(44100, offlineAudioDevice));
        Song* loudSong = makeSong(1, startLoud, 0);
        Song* other = makeSong(2, countTick, 0);
        ASSERT_TRUE(songPlay(loudSong));
        loudSong->samplesPerTick = 882;
        if (songs == 2) {
            ASSERT_TRUE(songPlay(other));
            other->samplesPerTick = 300;
        }
        ticks = 0;
        heard.push_back(playAndMix(uint32_t(musicOutput.ringFrames) + 3000));
        if (songs == 2) {
            EXPECT_GT(ticks, 10); // the second song did tick
        }
        songFree(other);
        songFree(loudSong);
    }
    EXPECT_EQ(heard[0], heard[1]);
    EXPECT_EQ(heard[0][2 * (size_t(musicOutput.ringFrames) + 500)], 4961);
}

TEST_F(OutputTest, ReopeningRebindsPlayingSongs) {
    Song* song = makeSong(3, countTick, 0);
    ASSERT_TRUE(songPlay(song));
    musicSetBufferLength(100);
    ASSERT_TRUE(musicOpenOfflineOutput(44100, offlineAudioDevice));
    EXPECT_EQ(support::listLength(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(song->channels[size_t(i)].mixChannel, &channel(i));
    musicCloseOutput();
    EXPECT_EQ(song->channels[0].mixChannel, nullptr);
    songFree(song);
}

// A writer that stalls for less than a ring less one block loses nothing: its block is heard a
// ring after it is mixed. Stalled longer, the block it would write next is the one the device
// reads or is about to read, so it waits and that lap plays stale; each whole lap it falls
// behind is a lap of stale blocks, counted once.
TEST_F(OutputTest, MissedBlocksCountWholeLapsTheWriterFellBehind) {
    struct Case {
        double stalledBlocks; // device blocks played with no mixing
        int missedLaps;
    } cases[] = {{0.5, 0}, {18.5, 0}, {19.5, 1}, {20.5, 1}, {38.9, 1}, {39.9, 2}, {62.0, 3}};
    for (const Case& k : cases) {
        ASSERT_TRUE(musicOpenOfflineOutput(44100, offlineAudioDevice));
        const auto block = uint32_t(musicOutput.blockFrames);
        const int32_t lap = musicOutput.blockCount;
        ASSERT_EQ(lap, 20);
        playAndMix(3 * block * uint32_t(lap)); // steady playing first
        EXPECT_EQ(musicMissedBlocks(), 0u);
        std::vector<int16_t> stalled(2 * size_t(k.stalledBlocks * block));
        offlineAudioPlay(stalled.data(), uint32_t(stalled.size() / 2));
        musicMixDueBlocks(); // the writer wakes up
        playAndMix(2 * block * uint32_t(lap));
        EXPECT_EQ(musicMissedBlocks(), uint64_t(k.missedLaps * lap)) << k.stalledBlocks;
    }
}

// Each tick starts a constant sample of its own level on channel 0, and a tick lasts a block, so
// every block the writer mixes holds one value throughout: a block written while the device read
// it would be heard as two.
// 16 levels: a ring block rewritten a lap later (10 or 20 ticks) always changes level.
std::array<Sample, 16> levels = [] {
    std::array<Sample, 16> made;
    for (size_t i = 0; i < made.size(); ++i)
        made[i] = support::constantSample(2000, int16_t(1900 * (i + 1)), sampleLoopForward);
    return made;
}();
void levelPerTick(Song* song) {
    MixChannel& m = *song->channels[0].mixChannel;
    if (song->tick == 0) {
        mixChannelSetVolume(m, 127);
        mixChannelSetPanning(m, 128);
        mixChannelSetFrequency(m, 44100, musicOutput.rate);
    }
    mixChannelStart(m, &levels[size_t(song->tick++) % levels.size()], 0);
}

// The audio thread falls a whole ring behind while the device plays on, then wakes up with the
// device inside the block it was about to write: it must not write there. What is heard stays
// whole blocks, stale or new (and ThreadSanitizer sees no write where the device reads).
TEST(MusicConcurrency, AWriterFallenBehindNeverWritesWhereTheDeviceReads) {
    musicUseStdioFiles();
    musicSetBufferLength(100);
    ASSERT_TRUE(musicOpenOutput(44100, offlineAudioDevice));
    const auto block = uint32_t(musicOutput.blockFrames);
    const auto count = uint32_t(musicOutput.blockCount);
    Song* song = makeSong(1, levelPerTick, 0);
    ASSERT_TRUE(songPlay(song));
    std::vector<int16_t> heard;
    // The device at about real speed, half a block at a time.
    auto play = [&](uint32_t frames) {
        for (uint32_t done = 0; done < frames;) {
            uint32_t n = std::min(block / 2, frames - done);
            size_t at = heard.size();
            heard.resize(at + 2 * n);
            offlineAudioPlay(heard.data() + at, n);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            done += n;
        }
    };
    {
        std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
        song->samplesPerTick = int32_t(block);
    }
    play(3 * count * block); // steady, ending on a block boundary
    // Until the thread has mixed every block played so far, so that the next one it finds due
    // is the one just played.
    for (int i = 0; i < 2000; ++i) {
        std::lock_guard<std::mutex> hold(musicOutput.mixingExclusion);
        if (musicOutput.writerBlock >= 3 * count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        std::unique_lock<std::mutex> stall(musicOutput.mixingExclusion);
        play(block); // the block just played is due: the thread waits for the exclusion
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        play((count - 1) * block + block / 2); // into the middle of that block, a lap later
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    play(3 * count * block);
    songFree(song);
    musicCloseOutput();
    musicSetBufferLength(200);

    // From the second lap on (its first block holds the fade-in), every block is one value
    // throughout on each side.
    size_t torn = 0;
    for (size_t b = count + 1; (b + 1) * block * 2 <= heard.size(); ++b) {
        const int16_t* first = heard.data() + b * block * 2;
        for (size_t i = 2; i < block * 2; ++i) {
            if (first[i] != first[i % 2]) {
                ++torn;
                break;
            }
        }
    }
    EXPECT_EQ(torn, 0u);
    EXPECT_GT(musicMissedBlocks(), 0u); // the stall did cost a lap
}

} // namespace
