// Object definitions: parse, smooth, and check every run stays inside the corner arrays.
#include "scene_record.h"

#include <cstdlib>

using namespace scene;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    Mesh mesh;
    // The first byte's low bit is the smoothing argument; the definition text starts at the
    // second.
    parseMesh(mesh, reinterpret_cast<const char*>(data + 1), size - 1, 0.01f, data[0] & 1);
    int64_t corners = 0;
    for (int32_t r = 0; r <= meshLastRun(mesh); ++r) {
        // Run lengths count triangles, hence three corners each. The 64-bit sum cannot wrap and
        // hide a mismatch.
        corners += 3 * int64_t{mesh.runLengths[r]};
        if (mesh.runMaterials[r] < 0 || mesh.runMaterials[r] >= meshMaterialCount(mesh))
            std::abort();
    }
    if (corners != meshVertexCount(mesh) || mesh.normals.size() != mesh.positions.size())
        std::abort();
    return 0;
}
