// Cost of one Loop call, reported per destination pixel (150 x 150 per call).
#include "twirlo.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <vector>

// Loads the plug-in at run time, calls its Load entry once, then times repeated Loop calls that
// all get the same frame buffer. Load and the buffer fill stay outside the timing, and the library
// is unloaded only after the last call.
static void BM_TwirloLoop(benchmark::State& state) {
    void* library = dlopen(TWIRLO_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        state.SkipWithError("cannot load the plug-in");
        return;
    }
    auto load = reinterpret_cast<TwirloLoad>(dlsym(library, "Load"));
    auto loop = reinterpret_cast<TwirloLoop>(dlsym(library, "Loop"));
    std::vector<uint16_t> frame(twirloFrameWidth * twirloFrameRows);
    for (size_t k = 0; k < frame.size(); ++k)
        frame[k] = static_cast<uint16_t>(k);
    load();
    for (auto _ : state) {
        loop(0, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    // The rate is pixels per second and kInvert turns it over, giving seconds per pixel: a 45 us
    // call over 22,500 pixels reads 2e-9.
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 150 * 150,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    dlclose(library);
}
BENCHMARK(BM_TwirloLoop);
