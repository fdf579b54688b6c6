#include "makedata.h"
#include "scenes.h"

#include <cstdio>

bool makeScenes(const std::string& dataDir) {
    using namespace scenegen;
    using Build = ScenePlan (*)();
    const Build builders[] = {buildScene09, buildScene2,  buildTunnel,
                              buildScene59, buildScene53, buildIle};
    bool ok = true;
    for (Build build : builders) {
        ScenePlan scene = build();
        bool written = writeScene(scene, dataDir);
        SceneStats s = sceneStats(scene);
        std::printf("scenes: %-12s %2d objects, %5d triangles, %d emitters (%d lights)%s\n",
                    scene.directory.c_str(), s.objects, s.triangles, s.emitters, s.lights,
                    written ? "" : " FAILED");
        ok = ok && written;
    }
    return ok;
}
