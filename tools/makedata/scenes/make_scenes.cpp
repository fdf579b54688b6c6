/*
 * Builds each scene plan in turn, writes it to the data directory and prints its counts, even when
 * writing failed. One failure does not stop the rest, but makes the final result false.
 */
#include "makedata.h"
#include "scenes.h"

#include <cstdio>

bool makeScenes(const std::string& dataDir) {
    using namespace scenegen;
    // Each from its segment's cue sheet, made and written one at a time.
    using Build = ScenePlan (*)();
    // The lambdas allow calls that leave out the cue sheet parameter, which a direct function
    // pointer could not.
    const Build builders[] = {[] { return buildScene09(); }, [] { return buildScene2(); },
                              [] { return buildTunnel(); },  [] { return buildScene59(); },
                              [] { return buildScene53(); }, [] { return buildIle(); }};
    bool ok = true;
    for (Build build : builders) {
        const ScenePlan scene = build();
        bool written = writeScene(scene, dataDir);
        SceneStats s = sceneStats(scene);
        std::printf("scenes: %-12s %2d objects, %5d triangles, %d emitters (%d lights)%s\n",
                    scene.directory.c_str(), s.objects, s.triangles, s.emitters, s.lights,
                    written ? "" : " FAILED");
        ok = ok && written;
    }
    return ok;
}
