/*
 * Checks how mesh definition text becomes the arrays of a Mesh. Most tests build a definition as a
 * string, pass it through parse to parseMesh and compare positions, normals, material runs and
 * counts with values worked out by hand. Smoothing is also compared with a slow, direct form of
 * the same rule. Picture loads go to the global fakeTextures, which records them, so a test that
 * inspects those records resets it first. The last test goes through loadMesh and a path instead
 * of a string.
 */
#include "fake_textures.h"
#include "scene_fixture.h"
#include "scene_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace scene;

namespace {

// Every call fills a new Mesh, so nothing can carry over from an earlier parse.
Mesh parse(const std::string& text, float scale = 1.0f, int32_t smoothing = 0) {
    Mesh mesh;
    parseMesh(mesh, text.data(), text.size(), scale, smoothing);
    return mesh;
}

// A definition with one colour material per entry of `materials` and the given geometry.
std::string definition(const std::vector<Vector3>& vertices,
                       const std::vector<std::array<int, 4>>& triangles, int materials = 1) {
    std::ostringstream out;
    // The first line is skipped by the parser, whatever it holds. The counts follow in the order
    // vertices, triangles, materials, and the three blocks below must come in the order materials,
    // vertices, triangles.
    out << "object header\n" << vertices.size() << " " << triangles.size() << " " << materials;
    for (int m = 0; m < materials; ++m)
        out << "\nmat" << m << " NULL 0.5 0.4 0.3";
    for (const Vector3& v : vertices)
        out << "\n" << v.x << " " << v.y << " " << v.z;
    // A row is three vertex indices, six texture coordinates and the material index. For example
    // {0, 1, 2, 1} is written as "0 1 2 0 0 0 1 1 0 1".
    for (const auto& t : triangles)
        out << "\n" << t[0] << " " << t[1] << " " << t[2] << " 0 0 0 1 1 0 " << t[3];
    return out.str() + "\n";
}

// The tolerance is for values that pass through a scale or a square root, where the last bits may
// differ.
void expectVector(Vector3 v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST(MeshLoad, ExpandsCornersScalesAndReadsMaterials) {
    // The record is shared by the whole program, so without this reset the count of loads below
    // would include those of earlier tests.
    fakeTextures = {};
    // The key has the extension although the definition says only "data/wood": the mesh loader
    // adds ".jpg" to picture names.
    fakeTextures.pictures["data/wood.jpg"] = 7;
    Mesh mesh = parse("header 1 2 3\n3 1 2\n"
                      "data/wood data/woodmask 1 1 1\n"
                      "data/none NULL 0.5 0.4 0.3\n"
                      "100 200 300\n0 100 0\n100 0 0\n"
                      "0 1 2 0.1 0.2 0.3 0.4 0.5 0.6 1\n",
                      0.01f);
    // Stops the test here on failure, because the lines below index straight into the arrays.
    ASSERT_EQ(meshTriangleCount(mesh), 1);
    EXPECT_EQ(meshVertexCount(mesh), 3);
    EXPECT_EQ(meshMaterialCount(mesh), 2);
    // The scale applies to vertices only: 100 200 300 at 0.01 gives (1, 2, 3), while the texture
    // coordinates below stay as written.
    expectVector(mesh.positions[0], 1, 2, 3);
    expectVector(mesh.positions[1], 0, 1, 0);
    EXPECT_FLOAT_EQ(mesh.texCoords[2].u, 0.5f);
    EXPECT_FLOAT_EQ(mesh.texCoords[2].v, 0.6f);
    ASSERT_EQ(fakeTextures.loads.size(), 2u);
    EXPECT_EQ(fakeTextures.loads[0].colorFile, "data/wood.jpg");
    EXPECT_EQ(fakeTextures.loads[0].maskFile, "data/woodmask.jpg");
    // A picture that does not exist is still asked for and ends up as name 0. The mask word NULL
    // is passed on as it is, without an extension.
    EXPECT_EQ(fakeTextures.loads[1].colorFile, "data/none.jpg");
    EXPECT_EQ(fakeTextures.loads[1].maskFile, "NULL");
    ASSERT_EQ(mesh.materialTextures.size(), 2u);
    EXPECT_EQ(mesh.materialTextures[0].glName(), 7u);
    EXPECT_EQ(mesh.materialTextures[1].glName(), 0u);
    expectVector(mesh.materialColors[1], 0.5f, 0.4f, 0.3f);
    // Overwriting the mesh drops its texture handles, so the reference count must fall to zero.
    // The second assignment does the same to a mesh that is already empty.
    mesh = Mesh{};
    EXPECT_EQ(liveReferences(), 0);
    mesh = Mesh{};
    EXPECT_EQ(meshMaterialCount(mesh), 0);
}

TEST(MeshLoad, MaterialRuns) {
    std::vector<Vector3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    Mesh mesh = parse(
        definition(v, {{0, 1, 2, 0}, {0, 1, 2, 0}, {0, 1, 2, 1}, {0, 1, 2, 1}, {0, 1, 2, 0}}, 2));
    // This is the index of the last run, not the number of runs: materials 0 0 1 1 0 give three
    // runs, so 2. The final triangle opens a new run even though material 0 was seen before, since
    // only neighbours are joined.
    EXPECT_EQ(meshLastRun(mesh), 2);
    EXPECT_EQ(mesh.runLengths, (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(mesh.runMaterials, (std::vector<int32_t>{0, 1, 0}));
    Mesh empty = parse(definition(v, {}));
    // With no triangles there is no run, and -1 stands for that.
    EXPECT_EQ(meshLastRun(empty), -1);
    EXPECT_TRUE(empty.runLengths.empty());
}

TEST(MeshLoad, ClockwiseCornersFaceTheViewer) {
    Mesh mesh = parse(definition({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2, 0}}));
    // With corners a, b, c the normal points along (c - a) x (b - a), here (1, 0, 0) x (0, 1, 0) =
    // (0, 0, 1).
    expectVector(mesh.faceNormals[0], 0, 0, 1);
    for (int c = 0; c < 3; ++c)
        expectVector(mesh.normals[c], 0, 0, 1);
}

TEST(MeshLoad, DegenerateTriangleHasFiniteNormal) {
    // Two corners coincide, so the cross product is zero and dividing by its length would give
    // NaN. Flat and smoothed normals are both tried.
    for (int32_t smoothing : {0, 1}) {
        Mesh mesh =
            parse(definition({{1, 1, 1}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2, 0}}), 1.0f, smoothing);
        for (Vector3 n : mesh.normals)
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    }
}

TEST(MeshLoad, SmoothingJoinsSharedCornersOnly) {
    // Two triangles folded along the edge (0,0,0)-(0,1,0).
    Mesh mesh = parse(
        definition({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2, 0}, {0, 3, 1, 0}}),
        1.0f, 1);
    expectVector(mesh.faceNormals[0], 0, 0, 1);
    expectVector(mesh.faceNormals[1], 1, 0, 0);
    // The two face normals add up to (1, 0, 1), of length sqrt(2), so each non-zero part becomes 1
    // / sqrt(2) = sqrt(0.5).
    const float h = std::sqrt(0.5f);
    expectVector(mesh.normals[0], h, 0, h); // shared (0,0,0)
    expectVector(mesh.normals[1], h, 0, h); // shared (0,1,0)
    expectVector(mesh.normals[2], 0, 0, 1); // own corner
    // Normals are stored per triangle corner. Corners 3, 4 and 5 belong to the second triangle and
    // are its vertices 0, 3 and 1, so the unshared one is in the middle.
    expectVector(mesh.normals[3], h, 0, h);
    expectVector(mesh.normals[4], 1, 0, 0); // own corner
    expectVector(mesh.normals[5], h, 0, h);
}

// The rule itself, corner by corner against every triangle.
std::vector<Vector3> naiveSmoothNormals(const Mesh& mesh) {
    std::vector<Vector3> normals(meshVertexCount(mesh));
    for (int32_t v = 0; v < meshVertexCount(mesh); ++v) {
        Vector3 p = mesh.positions[v];
        Vector3 sum;
        for (int32_t j = 0; j < meshTriangleCount(mesh); ++j) {
            // A flag rather than a sum per matching corner, so a triangle that touches the point
            // with two corners still adds its normal once.
            bool shares = false;
            for (int c = 0; c < 3; ++c) {
                Vector3 q = mesh.positions[3 * j + c];
                // Corners are matched by position, not by vertex index. Float comparison makes -0
                // equal to 0, which comparing bytes would not.
                shares = shares || (q.x == p.x && q.y == p.y && q.z == p.z);
            }
            if (shares)
                sum = sum + mesh.faceNormals[j];
        }
        normalize(sum);
        normals[v] = sum;
    }
    return normals;
}

TEST(MeshLoad, SmoothingEqualsTheCornerByCornerRule) {
    // A bumpy grid with repeated vertex entries (a seam), a -0, and a triangle with two equal
    // corners, so every part of the rule is exercised.
    std::vector<Vector3> vertices;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            vertices.push_back({float(x), float(y), float((x * 7 + y * 3) % 4) * 0.25f});
    vertices.push_back(vertices[12]);  // 25: same place as 12, another entry
    vertices.push_back({-0.0f, 0, 0}); // 26: equal to vertex 0
    std::vector<std::array<int, 4>> triangles;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int i = y * 5 + x;
            // Only cell i = 11 has vertex 12 on its right. It uses entry 25 instead, so neighbours
            // at that point share a place but not an index.
            int right = i + 1 == 12 ? 25 : i + 1;
            triangles.push_back({i, i + 5, right, 0});
            triangles.push_back({right, i + 5, i + 6, 0});
        }
    triangles.push_back({26, 12, 12, 0});
    Mesh mesh = parse(definition(vertices, triangles), 1.0f, 1);
    // 4 x 4 cells of two triangles make 32, plus the one with equal corners.
    ASSERT_EQ(meshTriangleCount(mesh), 33);
    std::vector<Vector3> expected = naiveSmoothNormals(mesh);
    for (int32_t v = 0; v < meshVertexCount(mesh); ++v) {
        // Exact equality is intended. Float sums depend on the order of adding, so the parser must
        // add face normals in ascending triangle order, as the loop above does.
        EXPECT_EQ(mesh.normals[v].x, expected[v].x) << v;
        EXPECT_EQ(mesh.normals[v].y, expected[v].y) << v;
        EXPECT_EQ(mesh.normals[v].z, expected[v].z) << v;
    }
}

TEST(MeshLoad, BadInputLeavesTheMeshEmptyOrSkipsTriangles) {
    // Valid pieces shared by the cases, most of which spoil one part. Three vertices and one
    // material make 0 to 2 and 0 the valid indices.
    const std::string body = "0 0 0\n0 1 0\n1 0 0\n";
    const std::string mat = "m NULL 1 1 1\n";
    const std::string tri = "0 1 2 0 0 0 0 0 0 0\n";
    struct Case {
        const char* what;
        std::string text;
        int32_t triangles;
    } cases[] = {
        {"good", "h\n3 1 1\n" + mat + body + tri, 1},
        {"no header line only", "3 1 1\n" + mat + body + tri, 0},
        {"header that looks like counts", "3 1 1\n3 1 1\n" + mat + body + tri, 1},
        {"negative vertex count", "h\n-3 1 1\n" + mat + body + tri, 0},
        {"negative triangle count", "h\n3 -1 1\n" + mat + body + tri, 0},
        {"negative material count", "h\n3 1 -1\n" + mat + body + tri, 0},
        {"huge triangle count", "h\n3 2000000000 1\n" + mat + body + tri, 0},
        {"count past int range", "h\n3 99999999999 1\n" + mat + body + tri, 0},
        {"truncated triangle", "h\n3 1 1\n" + mat + body + "0 1 2 0 0", 0},
        {"vertex index past the list", "h\n3 1 1\n" + mat + body + "0 1 3 0 0 0 0 0 0 0\n", 0},
        {"negative vertex index", "h\n3 1 1\n" + mat + body + "0 -1 2 0 0 0 0 0 0 0\n", 0},
        {"material past the list", "h\n3 1 1\n" + mat + body + "0 1 2 0 0 0 0 0 0 1\n", 0},
        {"text where a number goes", "h\n3 1 1\n" + mat + "a b c\n0 1 0\n1 0 0\n" + tri, 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        Mesh mesh = parse(c.text);
        EXPECT_EQ(meshTriangleCount(mesh), c.triangles) << c.what;
        // For a rejected input this expects size 0, so no half-filled arrays may remain.
        EXPECT_EQ(mesh.positions.size(), 3u * c.triangles) << c.what;
        EXPECT_EQ(mesh.normals.size(), 3u * c.triangles) << c.what;
    }
}

TEST(MeshLoad, LongHeaderLineIsCutAt254Characters) {
    // The rest of an over-long header line is read as the counts, as a line reader of that
    // size would leave it.
    std::string text = std::string(254, 'x') + "3 1 1\nm NULL 1 1 1\n0 0 0\n0 1 0\n1 0 0\n"
                                               "0 1 2 0 0 0 0 0 0 0\n";
    // The counts follow the 254th character with no line break between. Skipping up to the line
    // break would swallow them and leave no triangles.
    EXPECT_EQ(meshTriangleCount(parse(text)), 1);
}

TEST(MeshLoad, MissingFileGivesEmptyMesh) {
    TempDir dir;
    Mesh mesh = parse(definition({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2, 0}}));
    // The mesh must hold something first, or the checks after the failed load would pass without
    // showing that it was cleared.
    ASSERT_EQ(meshTriangleCount(mesh), 1);
    loadMesh(mesh, dir / "absent.definition", 1.0f, 0);
    EXPECT_EQ(meshTriangleCount(mesh), 0);
    EXPECT_EQ(meshLastRun(mesh), -1);
    EXPECT_TRUE(mesh.positions.empty());
}

} // namespace
