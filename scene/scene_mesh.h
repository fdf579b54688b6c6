// Triangle meshes read from object definition files, expanded into per-corner arrays that
// OpenGL draws straight from, one draw call per material run.
#pragma once

#include "gfx.h"
#include "scene_math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scene {

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<TexCoord> texCoords;
    std::vector<Vector3> faceNormals;
    std::vector<gfx::TextureHandle> materialTextures;
    std::vector<Vector3> materialColors;
    std::vector<int32_t> runLengths;
    std::vector<int32_t> runMaterials;
    // A sphere around every corner, in the mesh's own coordinates: what the renderer orders
    // objects by.
    Vector3 boundsCentre;
    float boundsRadius = 0.0f;
    // A material's picture has a mask: the mesh blends over what is behind it, so the renderer
    // draws it after every opaque object.
    bool masked = false;
};

// A mesh's sizes, from its arrays: three corners per triangle, one run per entry of runLengths.
inline int32_t meshVertexCount(const Mesh& mesh) {
    return static_cast<int32_t>(mesh.positions.size());
}
inline int32_t meshTriangleCount(const Mesh& mesh) {
    return meshVertexCount(mesh) / 3;
}
inline int32_t meshMaterialCount(const Mesh& mesh) {
    return static_cast<int32_t>(mesh.materialTextures.size());
}
inline int32_t meshLastRun(const Mesh& mesh) {
    return static_cast<int32_t>(mesh.runLengths.size()) - 1;
}

// Empties the mesh, then reads the definition. A missing or malformed file (bad counts, an
// entry that does not parse) leaves the mesh empty; triangles whose vertex or material index
// lies outside its list are skipped.
void loadMesh(Mesh& mesh, const std::string& path, float geometryScale, int32_t smoothing);
// The same, from the text of a definition file.
void parseMesh(Mesh& mesh, const char* text, size_t size, float geometryScale, int32_t smoothing);
void computeNormals(Mesh& mesh, int32_t smoothing);
// Draws in the current modelview and material state (GL context current).
void drawMesh(const Mesh& mesh);

} // namespace scene
