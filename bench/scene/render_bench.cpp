// CPU time of renderScene per frame (about 20,000 triangles and 500 particles), and load time
// of the show's scene directories when data/ is present. Needs a display: run under xvfb-run.
#include "gfx.h"
#include "scene_bench_data.h"
#include "scene_record.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace gfx;

using namespace scene;

namespace {

namespace fs = std::filesystem;

// Opening with "wb" truncates, so files left in the temporary directory by an earlier run are
// replaced whole.
void writeFile(const fs::path& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// A track file is a 4-byte key count, then the floats of each key in turn, all in the machine's
// own byte order. Nothing in the file gives the width of a key, so the keys passed in must suit
// the kind of track: the one-key fov track takes 4 + 2 * 4 = 12 bytes, the two-key camera position
// track 4 + 2 * 16 = 36.
void writeTrack(const fs::path& path, const std::vector<std::vector<float>>& keys) {
    std::vector<uint8_t> bytes(4);
    uint32_t count = static_cast<uint32_t>(keys.size());
    std::memcpy(bytes.data(), &count, 4);
    for (const auto& key : keys)
        for (float value : key) {
            uint8_t raw[4];
            std::memcpy(raw, &value, 4);
            bytes.insert(bytes.end(), raw, raw + 4);
        }
    writeFile(path, bytes.data(), bytes.size());
}

// Ten grid objects of 2,048 triangles each, moving on long tracks, and five emitters of 100
// particles each, one of them a light.
fs::path makeBenchScene() {
    // The name is fixed, so the second call (main makes one, renderFrame another) rewrites the
    // same files with the same contents.
    fs::path dir = fs::temp_directory_path() / "scene_bench_dir";
    fs::create_directories(dir);
    // The counts 1, 5 and 10 stand for the camera, emitter and object entries that follow in that
    // order; they must change together with the loops below. Entries name their files by full path
    // without the suffix.
    std::string definition = "bench scene\n1 5 10\n" + (dir / "cam").string() + "\n";
    writeTrack(dir / "cam.position.track", {{0, 0, -3, 8}, {1000, 3, -3, 8}});
    writeTrack(dir / "cam.target.track", {{0, 0, 0, 0}});
    writeTrack(dir / "cam.fov.track", {{0, 60}});
    writeTrack(dir / "cam.roll.track", {{0, 0}});
    for (int e = 0; e < 5; ++e) {
        std::string name = (dir / ("emitter" + std::to_string(e))).string();
        writeTrack(name + ".position.track", {{0, float(e), 0, 0}, {1000, float(e), 2, 0}});
        writeTrack(name + ".color.track", {{0, 1, 0.5f, 0.2f}});
        std::string sprite = "sprite\ndata/flare.jpg 20 1\n";
        writeFile(name + ".definition", sprite.data(), sprite.size());
        // Only emitter 2 has its light flag set: its line ends in "1 1 100 2.0", the others in "1
        // 0 100 2.0".
        definition += name + " 1 " + (e == 2 ? "1" : "0") + " 100 2.0\n";
    }
    // 2 * 32 * 32 = 2,048 triangles; the ten objects share this text but each gets its own file.
    std::string grid = gridMeshText(32);
    for (int o = 0; o < 10; ++o) {
        std::string name = (dir / ("object" + std::to_string(o))).string();
        writeFile(name + ".definition", grid.data(), grid.size());
        std::vector<std::vector<float>> keys;
        // Keys are 10 apart, from 0 to 990. Object o keeps its own x and z, while y steps through
        // 0, 1, 2 and back, so there is movement between any two neighbouring keys.
        for (int k = 0; k < 100; ++k)
            keys.push_back({k * 10.0f, o * 0.5f - 2.5f, float(k % 3), float(-o)});
        writeTrack(name + ".position.track", keys);
        definition += name + " 1\n";
    }
    writeFile(dir / "scene.definition", definition.data(), definition.size());
    return dir;
}

void renderFrame(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count; the
    // static builds the files only on the first call.
    static fs::path dir = makeBenchScene();
    Scene scene;
    loadScene(scene, dir.c_str(), 0.01f, 30.0f);
    float seconds = 0.0f;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderScene(scene, seconds);
        // The step is fixed instead of following the clock, so a slow machine draws the same
        // sequence of frames as a fast one. The scene restarts after about 1,800 of them.
        seconds += 1.0f / 60.0f;
        if (seconds > 30.0f) {
            // Tracks only move forward: start the scene afresh outside the timing.
            state.PauseTiming();
            destroyScene(scene);
            loadScene(scene, dir.c_str(), 0.01f, 30.0f);
            seconds = 0.0f;
            state.ResumeTiming();
        }
    }
    int64_t triangles = 0;
    for (const Mesh& mesh : scene.objects)
        triangles += meshTriangleCount(mesh);
    state.counters["triangles"] = static_cast<double>(triangles);
    // Five emitters of 100 each, as makeBenchScene writes them; change both together.
    state.counters["particles"] = 500;
    // Waits for the frames still queued in the driver before the scene they draw from is
    // destroyed.
    glFinish();
    destroyScene(scene);
}
// CPU time: the GL driver renders later, in its own threads.
BENCHMARK(renderFrame)->Unit(benchmark::kMicrosecond);

// The directory comes by value because the benchmark runs long after the statement that registered
// it. Both the load and the destruction of the scene are timed.
void loadDirectory(benchmark::State& state, std::string directory) {
    for (auto _ : state) {
        Scene scene;
        loadScene(scene, directory.c_str(), 0.01f, 30.0f);
        benchmark::DoNotOptimize(sceneObjectCount(scene));
        destroyScene(scene);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argc and argv. A hand-written main is needed because
    // the GL context has to exist before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    // GLUT gets a made-up command line, so it never tries to read the benchmark's arguments.
    int glutArgc = 1;
    char name[] = "scene_render_bench";
    char* glutArgv[] = {name, nullptr};
    glutInit(&glutArgc, glutArgv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    // Creating the window also makes its GL context current, which the GL calls below depend on.
    glutCreateWindow("scene bench");
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    // With culling on, this keeps the triangles that appear clockwise on screen and drops the
    // others.
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    // Scene loads include their pictures, as in the show.
    createTextureTable(50);
    benchmark::RegisterBenchmark("loadDirectory/generated", loadDirectory,
                                 makeBenchScene().string())
        ->Unit(benchmark::kMillisecond);
    // These paths are relative to the working directory; a scene that is absent there is left out
    // without a message.
    for (const char* show : {"data/scene09.3ds", "data/scene2.3ds", "data/tunnel.3ds",
                             "data/scene59.3ds", "data/scene53.3ds", "data/ile.3ds"})
        if (fs::exists(fs::path(show) / "scene.definition"))
            benchmark::RegisterBenchmark((std::string("loadDirectory/") + show).c_str(),
                                         loadDirectory, std::string(show))
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
