// Procedural geometry for the scenes: lathes, tori, tubes, grids, boxes. Every shape is built
// around its own origin with counter-clockwise outer faces and texture coordinates.
#pragma once

#include "scene_format.h"

#include <functional>
#include <vector>

namespace scenegen {

struct ProfilePoint {
    float radius = 0.0f; // 0 closes the surface at a pole
    float y = 0.0f;
};

// Turns a profile (bottom to top) about Y. u runs once around (times uRepeat), v follows the
// profile's length. Seam and pole vertices are shared, so smoothing joins them.
MeshData lathe(const std::vector<ProfilePoint>& profile, int segments, int material,
               float uRepeat = 1.0f, float vRepeat = 1.0f);
MeshData sphere(float radius, int segments, int rings, int material);
MeshData torus(float major, float minor, int segments, int sides, int material,
               float uRepeat = 1.0f);
// A tube along a path of centres, `radius` giving each ring's size; the rings are carried
// along without twisting. Faces point outwards (flip it to look from inside).
MeshData tube(const std::vector<V3>& centres, const std::function<float(int)>& radius, int sides,
              int material, float uRepeat, float vPerRing);
// Rings first..last of a tube made by tube() with `sides` sides: their vertices and the faces
// between them. Pieces cut at the same ring share its vertices exactly.
MeshData tubeRings(const MeshData& tube, int sides, int first, int last);
// A grid over x and z from -halfX..halfX, -halfZ..halfZ with y = height(x, z), facing +y.
MeshData heightGrid(float halfX, float halfZ, int nx, int nz,
                    const std::function<float(float, float)>& height, int material, float uvScale);
MeshData disc(float radius, int segments, int material, float uvScale);
MeshData box(V3 half, int material, float uvScale);

void flip(MeshData& m); // turns every face inside out
void append(MeshData& into, const MeshData& from);
void transform(MeshData& m, Quat rotation, V3 offset, float scale = 1.0f);
// Makes `m` use material `index` in all its triangles.
void setMaterial(MeshData& m, int index);

} // namespace scenegen
