// Mixing throughput (output frames per second for a number of active channels) and whole-song
// rendering speed, both through the offline output the renderer uses.
// MUSIC_BENCH_SONG=path.xm renders that song instead of the built-in one.
#include "music.h"
#include "output.h"
#include "platform.h"
#include "song.h"
#include "xm_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace music;

namespace {

bool openOffline() {
    musicUseStdioFiles();
    musicSetBufferLength(100);
    return musicOpenOfflineOutput(44100, platform::offlineAudioDevice);
}

// A looped waveform laid out as the loader leaves it (seam frame, then padding).
Sample makeWave(int32_t length, uint8_t loopMode) {
    Sample s;
    s.length = length;
    s.loopStart = length / 4;
    s.loopLength = length - length / 4;
    s.loopMode = loopMode;
    s.bits = 16;
    s.volume = 64;
    s.panning = 128;
    s.data.resize(size_t(length) + 8);
    for (int32_t i = 0; i < length; ++i)
        s.data[size_t(i)] = int16_t(12000 * std::sin(i * 0.05) + 3000 * std::sin(i * 0.31));
    s.data[size_t(length)] =
        loopMode == sampleLoopPingPong ? s.data[size_t(length - 1)] : s.data[size_t(s.loopStart)];
    return s;
}

// Channels playing at assorted pitches, pannings and loop kinds; every 8th frame block a
// volume change starts a ramp on a quarter of them, as notes and slides do in songs.
void BM_MixChannels(benchmark::State& state) {
    if (!openOffline()) {
        state.SkipWithError("offline output did not open");
        return;
    }
    auto channels = int32_t(state.range(0));
    Sample forward = makeWave(20000, sampleLoopForward);
    Sample pingPong = makeWave(3000, sampleLoopPingPong);
    auto& list = musicOutput.mixChannelList;
    for (int32_t i = 0; i < channels; ++i) {
        MixChannel& c = list[size_t(i)];
        mixChannelSetFrequency(c, 4000 + 1733 * i, musicOutput.rate);
        mixChannelSetPanning(c, (i * 37) % 256);
        mixChannelSetVolume(c, 100);
        mixChannelStart(c, i % 3 == 2 ? &pingPong : &forward, 0);
    }
    const int32_t frames = musicOutput.blockFrames;
    std::vector<float> buffer(size_t(frames) * 2);
    int64_t block = 0;
    for (auto _ : state) {
        if (++block % 8 == 0) {
            for (int32_t i = int32_t(block / 8 % 4); i < channels; i += 4)
                mixChannelSetVolume(list[size_t(i)], int32_t(block * 13 % 128));
        }
        mixChannels(buffer.data(), list, frames, musicOutput.rampFrames);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["channels"] = double(channels);
    musicCloseOutput();
}
BENCHMARK(BM_MixChannels)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_ConvertToPcm16(benchmark::State& state) {
    std::vector<float> in(884 * 2);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float((int64_t(i) * 7919) % 80000 - 40000);
    std::vector<int16_t> out(in.size());
    for (auto _ : state) {
        convertToPcm16(out.data(), in.data(), 884);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 884);
}
BENCHMARK(BM_ConvertToPcm16);

// A built-in 16-channel song, written as an XM file and loaded as any song is: each channel
// repeats a four-row figure on its own looped instrument, so every row triggers notes and every
// tick runs the playback.
Song* builtInSong() {
    xm::Song song;
    song.channels = 16;
    song.speed = 3;
    song.bpm = 150;
    song.orders = {0};
    xm::Pattern pattern = xm::makePattern(64, song.channels);
    for (int row = 0; row < 64; ++row) {
        for (int c = 0; c < song.channels; ++c) {
            xm::Cell& cell = xm::at(pattern, row, c);
            if ((row + c) % 4 == 0) {
                cell.note = uint8_t(37 + (row * 5 + c * 7) % 36);
                cell.instrument = uint8_t(1 + c % 4);
                cell.volume = uint8_t(0x10 + 40);
            } else if (row % 4 == 2) {
                cell.effect = 4; // vibrato
                cell.param = 0x46;
            }
        }
    }
    song.patterns.push_back(pattern);
    for (int i = 0; i < 4; ++i) {
        const uint32_t length = uint32_t(4000 + 3000 * i);
        xm::Sample wave;
        for (uint32_t f = 0; f < length; ++f)
            wave.frames.push_back(int16_t(12000 * std::sin(f * 0.05) + 3000 * std::sin(f * 0.31)));
        wave.loop = i == 3 ? xm::Loop::pingPong : xm::Loop::forward;
        wave.loopStart = length / 4;
        wave.loopLength = length - length / 4;
        xm::Instrument instrument;
        instrument.samples.push_back(wave);
        song.instruments.push_back(instrument);
    }
    const std::vector<uint8_t> bytes = xm::write(song);
    const std::string path =
        (std::filesystem::temp_directory_path() / "music_bench_song.xm").string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return nullptr;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    Song* loaded = written ? songLoad(path.c_str(), nullptr) : nullptr;
    std::remove(path.c_str());
    return loaded;
}

// Renders song seconds through the offline device exactly as the renderer does.
void BM_RenderSong(benchmark::State& state) {
    if (!openOffline()) {
        state.SkipWithError("offline output did not open");
        return;
    }
    const char* path = std::getenv("MUSIC_BENCH_SONG");
    Song* song = path != nullptr ? songLoad(path, nullptr) : builtInSong();
    if (song == nullptr) {
        state.SkipWithError(path != nullptr ? "MUSIC_BENCH_SONG did not load"
                                            : "the built-in song did not load");
        musicCloseOutput();
        return;
    }
    songPlay(song);
    const auto block = uint32_t(musicOutput.blockFrames);
    const uint32_t blocksPerSecond = 44100 / block;
    std::vector<int16_t> heard(size_t(block) * 2);
    for (auto _ : state) {
        for (uint32_t i = 0; i < blocksPerSecond; ++i) {
            platform::offlineAudioPlay(heard.data(), block);
            musicMixDueBlocks();
        }
    }
    state.SetItemsProcessed(state.iterations() * blocksPerSecond * block);
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) * blocksPerSecond * block / 44100.0,
                           benchmark::Counter::kIsRate);
    songFree(song);
    musicCloseOutput();
}
BENCHMARK(BM_RenderSong)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
