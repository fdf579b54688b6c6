// The scene viewer: one scene directory played alone, without music, for up to 20 minutes.
#include "scene.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/gl.h>
#include <cstring>

namespace shell {

std::array<char, 256> viewerDirectory{};
scene::SceneHandle viewerScene = scene::sceneCreate();

namespace {

void viewerFrame(float t) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene::renderScene(*viewerScene, t);
}

const Segment viewerSegments[] = {{
    .name = "viewer",
    .scene = viewerScene.get(),
    .sceneDirectory = viewerDirectory.data(),
    .timeScale = 30.0f,
    .start = SegmentStart::timerOnly, // no song in this mode
    .threshold = 1200.0f,
    .frame = viewerFrame,
}};

} // namespace

const Show viewerShow{viewerSegments};

bool viewerSetDirectory(const char* directory) {
    size_t length = std::strlen(directory);
    if (length >= viewerDirectory.size())
        return false;
    std::memcpy(viewerDirectory.data(), directory, length + 1);
    return true;
}

} // namespace shell
