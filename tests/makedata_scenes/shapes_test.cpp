// The show's scenes as built, before they are written: the tunnel's pieces meet without a step,
// sphere skins are plain where a sphere's pole squeezes them, the cradle hangs and swings the
// way a real one does, and the kit's reflections and shadows land where they should.
#include "scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sg = scenegen;

namespace {

const sg::ObjectPlan* findObject(const sg::ScenePlan& scene, const std::string& name) {
    for (const sg::ObjectPlan& o : scene.objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

sg::V3 pivotOf(const sg::ObjectPlan& o) {
    return o.position.empty() ? sg::V3{} : o.position.front().value;
}

// Vertices on the open edges of an object's triangles of one material, where it was placed.
std::vector<sg::V3> openEdgeVertices(const sg::ObjectPlan& o, int material) {
    std::map<std::pair<int, int>, int> edges;
    for (const sg::Triangle& t : o.mesh.triangles) {
        if (t.material != material)
            continue;
        for (int k = 0; k < 3; ++k) {
            int a = t.v[k], b = t.v[(k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::vector<int> open;
    for (const auto& [edge, count] : edges)
        if (count == 1) {
            open.push_back(edge.first);
            open.push_back(edge.second);
        }
    std::sort(open.begin(), open.end());
    open.erase(std::unique(open.begin(), open.end()), open.end());
    std::vector<sg::V3> out;
    for (int v : open)
        out.push_back(o.mesh.vertices[static_cast<size_t>(v)] + pivotOf(o));
    return out;
}

// The tube is cut into pieces for the loader's sake; where two meet, the later one starts on
// exactly the ring the earlier one ends with (a step or a crack there showed as a seam).
TEST(ShowScenes, TunnelPiecesShareTheRingsWhereTheyJoin) {
    const sg::ScenePlan tunnel = sg::buildTunnel();
    std::vector<const sg::ObjectPlan*> walls;
    for (int p = 0;; ++p) {
        const sg::ObjectPlan* w = findObject(tunnel, "wall" + std::to_string(p));
        if (w == nullptr)
            break;
        walls.push_back(w);
    }
    ASSERT_GE(walls.size(), 2u);
    for (size_t p = 0; p + 1 < walls.size(); ++p) {
        SCOPED_TRACE("wall" + std::to_string(p) + " and the next");
        const std::vector<sg::V3> earlier = openEdgeVertices(*walls[p], 0);
        const std::vector<sg::V3> later = openEdgeVertices(*walls[p + 1], 0);
        ASSERT_FALSE(later.empty());
        size_t shared = 0;
        for (sg::V3 v : later)
            shared += std::any_of(earlier.begin(), earlier.end(),
                                  [&](sg::V3 e) { return sg::length(e - v) < 1e-3f; });
        // Each piece has two open rings, its start and its end: the start is all shared.
        EXPECT_EQ(shared, later.size() / 2);
    }
}

// A sphere's first and last rows of faces squeeze the whole width of its skin into one point:
// whatever varies across those rows shows as a star at the pole.
TEST(ShowScenes, MarbleSkinsArePlainWhereTheSpherePinchesThem) {
    struct Skin {
        sg::ScenePlan (*build)();
        const char* file;
    };
    const Skin skins[] = {{[] { return sg::buildScene2(); }, "planet_core.jpg"},
                          {[] { return sg::buildScene59(); }, "arena_core.jpg"}};
    for (const Skin& s : skins) {
        SCOPED_TRACE(s.file);
        const sg::ScenePlan scene = s.build();
        const auto tex = std::find_if(scene.textures.begin(), scene.textures.end(),
                                      [&](const sg::TexturePlan& t) { return t.file == s.file; });
        ASSERT_NE(tex, scene.textures.end());
        // The spheres have 16 rings: the pole faces take the first and last sixteenth.
        const int rows = tex->height / 16;
        for (int y : {0, rows / 2, rows - 1, tex->height - rows, tex->height - 1}) {
            for (int c = 0; c < tex->channels; ++c) {
                int lo = 255, hi = 0;
                for (int x = 0; x < tex->width; ++x) {
                    int v =
                        tex->pixels[(static_cast<size_t>(y) * tex->width + x) * tex->channels + c];
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                EXPECT_LE(hi - lo, 16) << "row " << y << " channel " << c;
            }
        }
    }
}

// Where a pendulum's marble hangs at a moment: its mesh's marble (material 0) turned about the
// pivot by the rotation since the first key.
sg::V3 marbleCentre(const sg::ObjectPlan& pendulum, const sg::OrientationKey& key) {
    sg::V3 sum{};
    int n = 0;
    for (const sg::Triangle& t : pendulum.mesh.triangles)
        if (t.material == 0)
            for (int v : t.v) {
                sum = sum + pendulum.mesh.vertices[static_cast<size_t>(v)];
                ++n;
            }
    sg::V3 local = sum * (1.0f / static_cast<float>(n));
    sg::Quat turn =
        sg::quatMul(key.orientation, sg::quatConj(pendulum.rotation.front().orientation));
    return sg::quatRotate(turn, local) + pivotOf(pendulum);
}

float marbleRadius(const sg::ObjectPlan& pendulum) {
    float top = -1e9f, bottom = 1e9f;
    for (const sg::Triangle& t : pendulum.mesh.triangles)
        if (t.material == 0)
            for (int v : t.v) {
                top = std::max(top, pendulum.mesh.vertices[static_cast<size_t>(v)].y);
                bottom = std::min(bottom, pendulum.mesh.vertices[static_cast<size_t>(v)].y);
            }
    return (top - bottom) / 2;
}

// The marbles hang in a touching row; only the outer ones swing, and never out past the posts.
TEST(ShowScenes, CradleMarblesTouchAndSwingBetweenThePosts) {
    const sg::ScenePlan cradle = sg::buildScene53();
    const sg::ObjectPlan* frame = findObject(cradle, "frame");
    ASSERT_NE(frame, nullptr);
    // The posts are what stands between the plinth and the bars.
    float postsInside = 1e9f;
    for (sg::V3 v : frame->mesh.vertices)
        if (v.y > 1.0f && v.y < 5.0f)
            postsInside = std::min(postsInside, std::fabs(v.x));
    std::vector<const sg::ObjectPlan*> row;
    for (int i = 0; i < 5; ++i) {
        row.push_back(findObject(cradle, "pendulum" + std::to_string(i)));
        ASSERT_NE(row.back(), nullptr);
    }
    const float r = marbleRadius(*row[0]);
    size_t keys = row[0]->rotation.size();
    ASSERT_GT(keys, 100u);
    int swungOut = 0;
    for (size_t k = 0; k < keys; ++k) {
        std::vector<sg::V3> at;
        for (const sg::ObjectPlan* p : row)
            at.push_back(marbleCentre(*p, p->rotation[k]));
        SCOPED_TRACE("at " + std::to_string(row[0]->rotation[k].seconds) + " s");
        for (int i = 1; i < 3; ++i) // the middle ones hang still, each touching the next
            EXPECT_NEAR(sg::length(at[i + 1] - at[i]), 2 * r, 1e-3f);
        for (int i : {0, 3})
            EXPECT_GE(sg::length(at[i + 1] - at[i]), 2 * r - 1e-3f);
        for (int i : {0, 4})
            EXPECT_LT(std::fabs(at[static_cast<size_t>(i)].x) + r, postsInside);
        swungOut += sg::length(at[1] - at[0]) > 2 * r + 0.5f;
    }
    EXPECT_GT(swungOut, 0) << "the outer marbles do swing";
}

} // namespace

namespace {

sg::V3 apply(sg::Quat q, sg::V3 v) {
    return sg::quatRotate(q, v);
}

// A mesh corner where the object puts it at key k.
sg::V3 placed(const sg::ObjectPlan& o, size_t k, int corner) {
    const sg::Quat turn =
        sg::quatMul(o.rotation[k].orientation, sg::quatConj(o.rotation.front().orientation));
    return o.position[k].value + apply(turn, o.mesh.vertices[static_cast<size_t>(corner)]);
}

} // namespace

// A reflection in the floor y = h puts every corner of the object, at every key, at its mirror
// image, and keeps its faces facing out (their winding seen from the mirror side is the same).
TEST(SceneKit, AReflectionIsTheMirrorImageAtEveryKey) {
    sg::SceneBuilder b;
    sg::ObjectPlan o;
    o.name = "thing";
    o.mesh = sg::box({0.5f, 1.0f, 0.25f}, 0, 1.0f);
    o.position = {{0.0f, {1.0f, 2.0f, 3.0f}}, {1.0f, {2.0f, 3.0f, -1.0f}}};
    o.rotation = {{0.0f, sg::quatAxisAngle({0.3f, 1.0f, 0.2f}, 0.4f)},
                  {1.0f, sg::quatAxisAngle({1.0f, 0.5f, -0.2f}, 1.3f)}};
    const float h = 0.5f;
    sg::addReflection(b, o, h);
    ASSERT_EQ(b.scene.objects.size(), 1u);
    const sg::ObjectPlan& m = b.scene.objects[0];
    for (size_t k = 0; k < 2; ++k)
        for (int c = 0; c < static_cast<int>(o.mesh.vertices.size()); ++c) {
            const sg::V3 p = placed(o, k, c), q = placed(m, k, c);
            EXPECT_NEAR(q.x, p.x, 1e-4f);
            EXPECT_NEAR(q.y, 2.0f * h - p.y, 1e-4f);
            EXPECT_NEAR(q.z, p.z, 1e-4f);
        }
    // Outward normals mirror too: a face of the box pointing up is one pointing down.
    for (size_t t = 0; t < o.mesh.triangles.size(); ++t) {
        auto normal = [](const sg::ObjectPlan& x, size_t i) {
            const auto& v = x.mesh.triangles[i].v;
            const sg::V3 a = x.mesh.vertices[static_cast<size_t>(v[0])];
            return sg::cross(x.mesh.vertices[static_cast<size_t>(v[1])] - a,
                             x.mesh.vertices[static_cast<size_t>(v[2])] - a);
        };
        const sg::V3 n = normal(o, t), r = normal(m, t);
        EXPECT_NEAR(r.y, -n.y, 1e-5f);
        EXPECT_NEAR(r.x, n.x, 1e-5f);
    }
}

// A shadow lies on the ground under the marble (along the light), tilted with the ground, and
// sinks under it once the marble is past its reach, or has fallen through it.
TEST(SceneKit, AShadowLiesOnTheGroundUnderItsMarbleUntilTheMarbleLeaves) {
    sg::SceneBuilder b;
    sg::ShadowCast cast{sg::Material{"s", {}, "m"},
                        [](float x, float) { return 0.5f * x; },
                        {0.0f, 1.0f, 0.0f},
                        1.0f};
    cast.reach = 2.0f;
    cast.sink = 1.0f;
    struct Case {
        sg::V3 centre;
        bool onGround;
    } cases[] = {{{0.0f, 1.0f, 0.0f}, true},
                 {{2.0f, 2.5f, 1.0f}, true},
                 {{2.0f, 6.0f, 1.0f}, false},
                 {{0.0f, -3.0f, 0.0f}, false}};
    std::vector<sg::VectorKey> centres;
    for (size_t i = 0; i < std::size(cases); ++i)
        centres.push_back({static_cast<float>(i), cases[i].centre});
    sg::addShadow(b, "shadow", cast, centres);
    const sg::ObjectPlan& s = b.scene.objects.at(0);
    ASSERT_EQ(s.position.size(), std::size(cases));
    ASSERT_EQ(s.rotation.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const sg::V3 at = s.position[i].value;
        SCOPED_TRACE(i);
        EXPECT_NEAR(at.x, cases[i].centre.x, 0.05f);
        EXPECT_NEAR(at.z, cases[i].centre.z, 1e-4f);
        const float ground = 0.5f * at.x;
        if (cases[i].onGround)
            EXPECT_NEAR(at.y, ground + cast.lift, 0.02f);
        else
            EXPECT_LT(at.y, ground - 0.5f);
        // Laid along the slope: the square's up is the ground's normal.
        const sg::V3 up = apply(s.rotation[i].orientation, {0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(up.x / up.y, -0.5f, 1e-3f);
    }
}
