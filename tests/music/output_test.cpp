#include "output_support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <thread>

using namespace music;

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
        ASSERT_TRUE(musicOpenOfflineOutput(k.rate, platform::offlineAudioDevice));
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
        EXPECT_FALSE(musicOpenOfflineOutput(rate, platform::offlineAudioDevice)) << rate;
    EXPECT_EQ(musicBlockFrames(), 0);
}

TEST(OutputGeometry, CloseWithoutOpenReturns) {
    musicCloseOutput();
    musicCloseOutput();
    EXPECT_EQ(musicRingFrames(), 0);
}

// Blocks are counted from open; a ring of 10 blocks of 884 frames unless said.
TEST(BlockSelection, WritesWhereTheDeviceHasReadAndIsNotReading) {
    struct Case {
        uint64_t block, framesRead;
        uint32_t readAhead;
        int32_t blockCount;
        bool writable;
        uint64_t firstWritable;
    } cases[] = {
        {10, 0, 0, 10, false, 0},   // the first lap plays the silence the ring opened with
        {10, 883, 0, 10, false, 1}, // slot 0 not yet read to its end
        {10, 884, 0, 10, true, 1},
        {11, 884, 0, 10, false, 1},
        {19, 10 * 884 - 1, 0, 10, false, 10},
        {19, 10 * 884, 0, 10, true, 10},
        {3, 2 * 884 + 500, 0, 10, true, 3},    // a writer gone back to the device
        {3, 2 * 884 + 500, 512, 10, false, 4}, // ... that the device is reading into
        {4, 2 * 884 + 500, 512, 10, true, 4},
        // After one read of 2048 frames across the wrap: the writer goes on at once.
        {18, 12 * 884 + 300, 0, 10, true, 13},
        // Two blocks: room only while the device's read stays inside the block it plays.
        {3, 2 * 884 + 100, 128, 2, true, 3},
        {3, 2 * 884 + 800, 128, 2, false, 4},
        {4, 2 * 884 + 100, 128, 2, false, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.block << " at " << k.framesRead << "+" << k.readAhead);
        const DevicePosition device{k.framesRead, k.readAhead};
        EXPECT_EQ(musicBlockIsWritable(k.block, device, 884, k.blockCount), k.writable);
        EXPECT_EQ(musicFirstWritableBlock(device, 884), k.firstWritable);
    }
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
    playFromFirstLap(song);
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
    playFromFirstLap(song);
    song->samplesPerTick = 300;
    ticks = 0;
    playAndMix(884); // one block: ticks at frames 0, 300 and 600
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(song->samplesLeftInTick, 16);
    songFree(song);
}

// Tick handlers that play a loud constant on channel 0 from the song's first tick.
void startConstant(Song* song, Sample& sample) {
    if (song->tick++ > 0)
        return;
    MixChannel& m = *song->channels[0].mixChannel;
    mixChannelSetVolume(m, 127);
    mixChannelSetPanning(m, 128);
    mixChannelSetFrequency(m, 44100, musicOutput.rate);
    mixChannelStart(m, &sample, 0);
}
Sample loud = support::constantSample(4000, 20000, sampleLoopForward);
void startLoud(Song* song) {
    startConstant(song, loud);
}
Sample loudNegative = support::constantSample(4000, -20000, sampleLoopForward);
void startLoudNegative(Song* song) {
    startConstant(song, loudNegative);
}

TEST_F(OutputTest, SongPlayedBeforeTheOutputOpensIsHeardOneRingIn) {
    Song* song = makeSong(1, startLoud, 0);
    playFromFirstLap(song);
    song->samplesPerTick = 882;
    std::vector<int16_t> lap = playAndMix(uint32_t(musicOutput.ringFrames));
    EXPECT_TRUE(std::all_of(lap.begin(), lap.end(), [](int16_t v) { return v == 0; }));
    std::vector<int16_t> next = playAndMix(884);
    EXPECT_EQ(next[0], 0);          // the ramp starts from silence
    EXPECT_EQ(next[2 * 500], 4961); // 20000 x (127 x 127/255)/255, the ramp done
    songFree(song);
}

// However far ahead the writer has mixed, a song is heard one start latency (twice the device's
// read-ahead and one block) after songPlay, wherever in a block the device is and however it
// reads; the sound mixed ahead before it plays on until then and fades out under it.
TEST_F(OutputTest, SongStartsOneLatencyAfterSongPlayOverAFadingEarlierMix) {
    struct Case {
        uint32_t into; // device frames played before songPlay
        uint32_t step; // frames per read: the device's read-ahead
    } cases[] = {{3 * 8840 + 300, 884},
                 {3 * 8840, 884},
                 {3 * 8840 + 883, 100},
                 {3 * 8840 + 5000, 512},
                 {3 * 8840 + 100, 2048}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.into << " by " << k.step);
        ASSERT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
        Song* before = makeSong(1, startLoud, 0);
        ASSERT_TRUE(songPlay(before));
        before->samplesPerTick = 882;
        playAndMix(k.into, k.step);
        ASSERT_TRUE(songFree(before)); // its sound mixed ahead stays in the ring
        Song* after = makeSong(1, startLoudNegative, 0);
        ASSERT_TRUE(songPlay(after));
        after->samplesPerTick = 882;
        const auto latency = uint32_t(musicStartLatency());
        EXPECT_EQ(latency, 884 + 2 * k.step);
        const uint64_t missed = musicMissedBlocks();
        std::vector<int16_t> heard = playAndMix(latency + 2000, k.step);
        EXPECT_EQ(musicMissedBlocks(), missed);
        // The earlier song until the start, then it fades out in a few milliseconds while the
        // new one ramps in from its first frame: no gap and no click.
        for (uint32_t i = 0; i < latency; ++i)
            ASSERT_EQ(heard[2 * i], 4961) << i;
        EXPECT_LT(heard[2 * latency], 4961);
        EXPECT_GT(heard[2 * latency], 4900);
        for (uint32_t i = latency; i < latency + 2000; ++i)
            ASSERT_LE(std::abs(heard[2 * i] - heard[2 * i - 2]), 64) << i << ": a click";
        EXPECT_EQ(heard[2 * (latency + 300)], -4961) << "the earlier song gone within 7 ms";
        songFree(after);
    }
}

// A second song playing at once (here one that only ticks) changes nothing of what the first
// plays: the channels are mixed once per block, not once per song.
TEST_F(OutputTest, TwoSongsMixTheChannelsOnce) {
    std::vector<std::vector<int16_t>> heard;
    for (int songs = 1; songs <= 2; ++songs) {
        ASSERT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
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
    ASSERT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
    EXPECT_EQ(support::listLength(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(song->channels[size_t(i)].mixChannel, &channel(i));
    musicCloseOutput();
    EXPECT_EQ(song->channels[0].mixChannel, nullptr);
    songFree(song);
}

// A writer that stalls loses only the blocks the device reached, or may be reading, before it
// woke up: they play stale, and it goes on from the first block it may still write instead of
// waiting a lap.
TEST_F(OutputTest, MissedBlocksAreTheOnesTheDeviceReachedFirst) {
    struct Case {
        double stalledBlocks; // device blocks played with no mixing
        int missed;
    } cases[] = {{0.5, 0}, {18.5, 0}, {19.5, 1}, {20.5, 2}, {38.9, 20}, {39.9, 21}, {62.0, 43}};
    for (const Case& k : cases) {
        ASSERT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
        const auto block = uint32_t(musicOutput.blockFrames);
        const int32_t lap = musicOutput.blockCount;
        ASSERT_EQ(lap, 20);
        playAndMix(3 * block * uint32_t(lap)); // steady playing first
        EXPECT_EQ(musicMissedBlocks(), 0u);
        // The device reads a block at a time, and may read the next one before the writer looks.
        std::vector<int16_t> stalled(2 * size_t(block));
        for (auto left = uint32_t(k.stalledBlocks * block); left > 0;) {
            uint32_t n = std::min(left, block);
            platform::offlineAudioPlay(stalled.data(), n);
            left -= n;
        }
        musicMixDueBlocks(); // the writer wakes up
        playAndMix(2 * block * uint32_t(lap));
        EXPECT_EQ(musicMissedBlocks(), uint64_t(k.missed)) << k.stalledBlocks;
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

// A device that reads in large steps (a browser's audio callback takes 2048 frames at once) has
// every block mixed in time, lap after lap, and hears what one reading a block at a time hears.
TEST_F(OutputTest, LargeReadsMissNoBlockAfterTheWrap) {
    std::vector<std::vector<int16_t>> heard;
    for (uint32_t step : {884u, 2048u}) {
        ASSERT_TRUE(musicOpenOfflineOutput(44100, platform::offlineAudioDevice));
        Song* song = makeSong(1, levelPerTick, 0);
        playFromFirstLap(song);
        song->samplesPerTick = 884;
        heard.push_back(playAndMix(10 * uint32_t(musicOutput.ringFrames), step));
        EXPECT_EQ(musicMissedBlocks(), 0u) << step;
        songFree(song);
    }
    EXPECT_EQ(heard[0], heard[1]);
}

// The audio thread falls a whole ring behind while the device plays on, then wakes up with the
// device inside the block it was about to write: it must not write there, nor where the device
// is about to read. What is heard stays
// whole blocks, stale or new (and ThreadSanitizer sees no write where the device reads).
TEST(MusicConcurrency, AWriterFallenBehindNeverWritesWhereTheDeviceReads) {
    musicUseStdioFiles();
    musicSetBufferLength(100);
    // Played first, the song starts with the ring's first lap: nothing is mixed before the
    // device moves, so its tick length is set in time.
    Song* song = makeSong(1, levelPerTick, 0);
    ASSERT_TRUE(songPlay(song));
    ASSERT_TRUE(musicOpenOutput(44100, platform::offlineAudioDevice));
    const auto block = uint32_t(musicOutput.blockFrames);
    const auto count = uint32_t(musicOutput.blockCount);
    std::vector<int16_t> heard;
    // The device at about real speed, half a block at a time.
    auto play = [&](uint32_t frames) {
        for (uint32_t done = 0; done < frames;) {
            uint32_t n = std::min(block / 2, frames - done);
            size_t at = heard.size();
            heard.resize(at + 2 * n);
            platform::offlineAudioPlay(heard.data() + at, n);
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
        if (musicOutput.writerBlock >= 4 * count)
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
