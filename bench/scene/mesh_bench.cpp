// Load time of large smoothed meshes: smoothing must stay far from quadratic.
#include "scene_bench_data.h"
#include "scene_record.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

using namespace scene;

namespace {

// side 158 gives 49,928 triangles.
void parseSmoothedMesh(benchmark::State& state) {
    std::string text = gridMeshText(static_cast<int>(state.range(0)));
    int32_t smoothing = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        // A fresh mesh each pass keeps one parse from reusing another's arrays; its destruction is
        // timed too.
        Mesh mesh;
        parseMesh(mesh, text.data(), text.size(), 0.01f, smoothing);
        benchmark::DoNotOptimize(mesh.normals.data());
        state.counters["triangles"] = meshTriangleCount(mesh);
    }
}
// Args are grid side and smoothing. Side 50 gives 5,000 triangles, about a tenth of side 158, so
// between the two smoothed runs linear work grows about tenfold and quadratic work about a
// hundredfold.
BENCHMARK(parseSmoothedMesh)
    ->Args({50, 1})
    ->Args({158, 0})
    ->Args({158, 1})
    ->Unit(benchmark::kMillisecond);

// The same from a file on disk, as loadScene reads it.
void loadSmoothedMeshFile(benchmark::State& state) {
    // Written once before the loop and removed after it, so the timing covers loadMesh alone,
    // usually from the system's file cache.
    std::string path = (std::filesystem::temp_directory_path() / "scene_bench_grid.definition");
    FILE* file = std::fopen(path.c_str(), "wb");
    std::string text = gridMeshText(158);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    for (auto _ : state) {
        Mesh mesh;
        loadMesh(mesh, path, 0.01f, 1);
        benchmark::DoNotOptimize(mesh.normals.data());
        state.counters["triangles"] = meshTriangleCount(mesh);
    }
    std::filesystem::remove(path);
}
BENCHMARK(loadSmoothedMeshFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
