/*
 * Turns an object definition text into arrays that can be drawn directly. The text is first read
 * whole into a MeshFile; only when that succeeds are textures taken, triangles grouped into
 * material runs, and shared vertices copied out to one entry per corner. Bounds and normals are
 * then computed from those expanded positions. After expansion, corner v belongs to triangle v /
 * 3, and the runs, positions and texture coordinates all keep the file's triangle order, which the
 * drawing relies on.
 */
#include "scene_mesh.h"

#include "gfx.h"
#include "scene_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace scene {

namespace {

struct Material {
    std::string colorName;
    std::string maskName;
    Vector3 color;
};

// Corners are zero-based indices into the vertex list. Texture coordinates belong to the
// triangle's corner, not to the vertex, so one vertex can carry different coordinates in different
// triangles; that is why the corners are expanded later.
struct Triangle {
    int32_t corner[3] = {0, 0, 0};
    TexCoord uv[3];
    int32_t material = 0;
};

// Everything the file says, read before any texture is taken so a malformed file costs nothing.
struct MeshFile {
    std::vector<Material> materials;
    std::vector<Vector3> vertices;
    std::vector<Triangle> triangles;
};

bool readMaterials(SceneText& text, int32_t count, MeshFile& file) {
    file.materials.resize(count);
    for (Material& material : file.materials) {
        sceneTextToken(text, material.colorName);
        sceneTextToken(text, material.maskName);
        sceneTextFloat(text, material.color.x);
        sceneTextFloat(text, material.color.y);
        sceneTextFloat(text, material.color.z);
    }
    return !text.failed;
}

// The scale is applied here once, so bounds and face normals are computed from scaled positions
// and need no scale of their own.
bool readVertices(SceneText& text, int32_t count, float scale, MeshFile& file) {
    file.vertices.resize(count);
    for (Vector3& vertex : file.vertices) {
        sceneTextFloat(text, vertex.x);
        sceneTextFloat(text, vertex.y);
        sceneTextFloat(text, vertex.z);
        vertex = {vertex.x * scale, vertex.y * scale, vertex.z * scale};
    }
    return !text.failed;
}

// Needs the materials and vertices already read, because their counts are the limits for the
// indices. A triangle outside them is dropped after all its tokens are consumed, so the next one
// still starts in the right place.
bool readTriangles(SceneText& text, int32_t count, MeshFile& file) {
    file.triangles.reserve(count);
    int32_t vertexCount = static_cast<int32_t>(file.vertices.size());
    int32_t materialCount = static_cast<int32_t>(file.materials.size());
    for (int32_t i = 0; i < count && !text.failed; ++i) {
        Triangle triangle;
        for (int32_t& corner : triangle.corner)
            sceneTextInt(text, corner);
        for (TexCoord& uv : triangle.uv) {
            sceneTextFloat(text, uv.u);
            sceneTextFloat(text, uv.v);
        }
        sceneTextInt(text, triangle.material);
        // With 3 materials the valid indices are 0 to 2. Later code indexes the lists without
        // checking again, so nothing outside may pass here.
        bool inside = triangle.material >= 0 && triangle.material < materialCount;
        for (int32_t corner : triangle.corner)
            inside = inside && corner >= 0 && corner < vertexCount;
        if (inside)
            file.triangles.push_back(triangle);
    }
    return !text.failed;
}

// The counts come as vertices, triangles, materials, but the blocks follow as materials, vertices,
// triangles. The chained && keeps that reading order and stops at the first failure. The 5, 3 and
// 10 are the tokens per entry; a triangle has 3 corners, 6 texture coordinates and 1 material.
bool readMeshFile(SceneText& text, float scale, MeshFile& file) {
    sceneTextSkipHeader(text);
    int32_t vertexCount = 0, triangleCount = 0, materialCount = 0;
    sceneTextInt(text, vertexCount);
    sceneTextInt(text, triangleCount);
    sceneTextInt(text, materialCount);
    if (text.failed)
        return false;
    // Each count is checked against the bytes left before anything is allocated for it.
    return sceneTextCanHold(text, materialCount, 5) && readMaterials(text, materialCount, file) &&
           sceneTextCanHold(text, vertexCount, 3) && readVertices(text, vertexCount, scale, file) &&
           sceneTextCanHold(text, triangleCount, 10) && readTriangles(text, triangleCount, file);
}

// Adds one texture and one colour per material, whatever the load returns, so a triangle's
// material index fits both arrays. The mask name NULL means no mask and is passed on without an
// extension.
void takeTextures(Mesh& mesh, const std::vector<Material>& materials) {
    for (const Material& material : materials) {
        std::string colorFile = material.colorName + ".jpg";
        std::string maskFile =
            material.maskName == "NULL" ? material.maskName : material.maskName + ".jpg";
        mesh.materialTextures.emplace_back(
            gfx::loadMaskedTexture(colorFile.c_str(), maskFile.c_str()));
        mesh.materialColors.push_back(material.color);
        mesh.masked = mesh.masked || material.maskName != "NULL";
    }
}

// Only neighbouring triangles are merged; nothing is sorted. Materials 0, 0, 1, 0 give run lengths
// 2, 1, 1 and run materials 0, 1, 0. Lengths count triangles, not corners.
void buildRuns(Mesh& mesh, const std::vector<Triangle>& triangles) {
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (i == 0 || triangles[i].material != triangles[i - 1].material) {
            mesh.runLengths.push_back(0);
            mesh.runMaterials.push_back(triangles[i].material);
        }
        ++mesh.runLengths.back();
    }
}

// Shared vertices lose their identity here, so smoothNormals has to find them again by comparing
// positions.
void expandCorners(Mesh& mesh, const MeshFile& file) {
    mesh.positions.reserve(3 * file.triangles.size());
    mesh.texCoords.reserve(3 * file.triangles.size());
    for (const Triangle& triangle : file.triangles) {
        for (int c = 0; c < 3; ++c) {
            mesh.positions.push_back(file.vertices[triangle.corner[c]]);
            mesh.texCoords.push_back(triangle.uv[c]);
        }
    }
}

bool isFinite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The box's centre and the farthest corner from it (corners that are not finite draw nothing).
void computeBounds(Mesh& mesh) {
    // Starting from reversed extremes lets the first finite corner set both ends. If there is
    // none, low stays above high and the mesh keeps its default zero bounds.
    constexpr float huge = std::numeric_limits<float>::max();
    Vector3 low{huge, huge, huge}, high{-huge, -huge, -huge};
    for (const Vector3& p : mesh.positions) {
        if (!isFinite(p))
            continue;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    if (low.x > high.x)
        return;
    const Vector3 centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
    // Measuring to real corners can give a smaller sphere than half the box diagonal, as the box's
    // own corners may be empty. Squared distances are compared so that one square root is enough.
    float radius2 = 0.0f;
    for (const Vector3& p : mesh.positions) {
        if (!isFinite(p))
            continue;
        const Vector3 d = p - centre;
        radius2 = std::max(radius2, d.x * d.x + d.y * d.y + d.z * d.z);
    }
    mesh.boundsCentre = centre;
    mesh.boundsRadius = std::sqrt(radius2);
}

// Exact bit patterns as the key, with +0 and -0 made one: they compare equal as floats.
struct PositionKey {
    uint32_t bits[3];
    bool operator==(const PositionKey& other) const {
        return std::memcmp(bits, other.bits, sizeof bits) == 0;
    }
};

// Uses only the key's bits, so equal keys hash alike. The final shift folds high bits into the low
// ones, which matter when size_t is narrower or buckets are picked by the low bits.
struct PositionHash {
    size_t operator()(const PositionKey& key) const {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t b : key.bits)
            h = (h ^ b) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

PositionKey positionKey(Vector3 p) {
    PositionKey key;
    // -0 compares equal to 0 and is replaced by +0; its differing sign bit would otherwise split
    // one position into two keys.
    float values[3] = {p.x == 0.0f ? 0.0f : p.x, p.y == 0.0f ? 0.0f : p.y,
                       p.z == 0.0f ? 0.0f : p.z};
    std::memcpy(key.bits, values, sizeof key.bits);
    return key;
}

// Relies on NaN comparing unequal to itself, so compiler options that assume no NaN would break
// it.
bool hasNaN(Vector3 p) {
    return p.x != p.x || p.y != p.y || p.z != p.z;
}

// Every triangle with a corner exactly at a position adds its face normal once to that
// position's sum; each corner then takes the normalised sum of its position.
void smoothNormals(Mesh& mesh) {
    // The map finds corners at the same position in roughly linear time instead of comparing every
    // pair.
    std::unordered_map<PositionKey, Vector3, PositionHash> sums;
    sums.reserve(mesh.positions.size());
    for (int32_t i = 0; i < meshTriangleCount(mesh); ++i) {
        PositionKey keys[3];
        for (int c = 0; c < 3; ++c) {
            keys[c] = positionKey(mesh.positions[3 * i + c]);
            bool seen = false;
            for (int earlier = 0; earlier < c; ++earlier)
                seen = seen || keys[earlier] == keys[c];
            // A NaN corner equals nothing, not even itself, so no face counts for it.
            if (seen || hasNaN(mesh.positions[3 * i + c]))
                continue;
            Vector3& sum = sums[keys[c]];
            // Face normals have unit length or are zero, so a large face weighs no more than a
            // small one. Normals (0, 0, 1) and (1, 0, 0) end up as about (0.707, 0, 0.707). There
            // is no angle limit, so hard edges are rounded as well.
            sum = sum + mesh.faceNormals[i];
        }
    }
    for (int32_t v = 0; v < meshVertexCount(mesh); ++v) {
        // A NaN corner gets a zero normal. Faces whose normals cancel out also give zero, which
        // normalize leaves as it is.
        Vector3 normal =
            hasNaN(mesh.positions[v]) ? Vector3{} : sums[positionKey(mesh.positions[v])];
        normalize(normal);
        mesh.normals[v] = normal;
    }
}

} // namespace

// Any previous content is dropped first, so a failed read leaves an empty mesh. Runs and corners
// must come from the same triangle list, and expandCorners must precede the last two steps, which
// read mesh.positions.
void parseMesh(Mesh& mesh, const char* data, size_t size, float geometryScale, int32_t smoothing) {
    mesh = Mesh{};
    SceneText text;
    sceneTextSet(text, data, size);
    MeshFile file;
    if (!readMeshFile(text, geometryScale, file))
        return;
    takeTextures(mesh, file.materials);
    buildRuns(mesh, file.triangles);
    expandCorners(mesh, file);
    computeBounds(mesh);
    computeNormals(mesh, smoothing);
}

void loadMesh(Mesh& mesh, const std::string& path, float geometryScale, int32_t smoothing) {
    // Needed here as well, because a file that cannot be read returns before parseMesh does its
    // own reset.
    mesh = Mesh{};
    SceneText text;
    if (!sceneTextLoad(text, path))
        return;
    parseMesh(mesh, text.data.data(), text.data.size(), geometryScale, smoothing);
}

// Works from the positions alone and rebuilds both normal arrays, so it can be called again with
// another smoothing value without reloading the mesh.
void computeNormals(Mesh& mesh, int32_t smoothing) {
    mesh.normals.assign(meshVertexCount(mesh), Vector3{});
    mesh.faceNormals.assign(meshTriangleCount(mesh), Vector3{});
    for (int32_t i = 0; i < meshTriangleCount(mesh); ++i) {
        Vector3 p0 = mesh.positions[3 * i];
        Vector3 p1 = mesh.positions[3 * i + 1];
        Vector3 p2 = mesh.positions[3 * i + 2];
        // The normal points to the side from which the corners appear clockwise: (0,0,0), (1,0,0),
        // (0,1,0) give (0, 0, -1). Swapping the operands would flip the lighting. A triangle
        // without area keeps a zero normal.
        Vector3 n = cross(p0 - p2, p0 - p1);
        normalize(n);
        mesh.faceNormals[i] = n;
    }
    if (smoothing) {
        smoothNormals(mesh);
        return;
    }
    // Flat shading: corners 3, 4 and 5 all take the normal of face 1.
    for (int32_t v = 0; v < meshVertexCount(mesh); ++v)
        mesh.normals[v] = mesh.faceNormals[v / 3];
}

} // namespace scene
