// Generated meshes and scene directories for the scene benchmarks.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

// A bumpy grid of side x side quads (2 triangles each), two materials in stripes, written the
// way the content generator writes object definitions.
inline std::string gridMeshText(int side) {
    std::string text = "grid\n";
    int vertices = (side + 1) * (side + 1);
    text += std::to_string(vertices) + " " + std::to_string(2 * side * side) + " 2\n";
    text += "data/none NULL 0.8 0.2 0.1\ndata/none2 NULL 0.1 0.2 0.8\n";
    char line[160];
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) {
            std::snprintf(line, sizeof line, "%g %g %g\n", x * 10.0, y * 10.0,
                          std::sin(x * 0.3) * std::cos(y * 0.2) * 30.0);
            text += line;
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int i = y * (side + 1) + x;
            int material = (y / 8) % 2;
            std::snprintf(line, sizeof line, "%d %d %d 0 0 0 1 1 0 %d\n%d %d %d 1 0 0 1 1 1 %d\n",
                          i, i + side + 1, i + 1, material, i + 1, i + side + 1, i + side + 2,
                          material);
            text += line;
        }
    return text;
}
