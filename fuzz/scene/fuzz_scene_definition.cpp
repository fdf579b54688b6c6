// scene.definition texts. Element files are looked up in an empty folder, so only the
// definition's own reading is exercised (besides the file lookups).
#include "scene_record.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace scene;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("scene_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scene scene;
    loadSceneFromText(scene, reinterpret_cast<const char*>(data), size, 0.01f, 30.0f);
    if (scene.objectVisible.size() != static_cast<size_t>(sceneObjectCount(scene)) ||
        scene.emitters.size() != static_cast<size_t>(sceneEmitterCount(scene)) ||
        scene.cameraFovTracks.size() != static_cast<size_t>(sceneCameraCount(scene)))
        std::abort();
    destroyScene(scene);
    return 0;
}
