#include "shapes.h"

#include <numbers>

namespace scenegen {

namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

void addTri(MeshData& m, int a, int b, int c, std::array<float, 6> uv, int material) {
    m.triangles.push_back({{a, b, c}, uv, material});
}

int addVertex(MeshData& m, V3 v) {
    m.vertices.push_back(v);
    return static_cast<int>(m.vertices.size()) - 1;
}

// Quad a-b-c-d counter-clockwise from outside, with its four texture corners.
void addQuad(MeshData& m, std::array<int, 4> v, std::array<float, 8> uv, int material) {
    addTri(m, v[0], v[1], v[2], {uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]}, material);
    addTri(m, v[0], v[2], v[3], {uv[0], uv[1], uv[4], uv[5], uv[6], uv[7]}, material);
}

} // namespace

MeshData lathe(const std::vector<ProfilePoint>& profile, int segments, int material, float uRepeat,
               float vRepeat) {
    MeshData m;
    std::vector<int> ringStart;
    std::vector<float> vAt;
    float total = 0.0f;
    for (size_t i = 0; i < profile.size(); ++i) {
        if (i > 0)
            total += std::hypot(profile[i].radius - profile[i - 1].radius,
                                profile[i].y - profile[i - 1].y);
        vAt.push_back(total);
        ringStart.push_back(static_cast<int>(m.vertices.size()));
        if (profile[i].radius <= 0.0f) {
            addVertex(m, {0.0f, profile[i].y, 0.0f});
            continue;
        }
        for (int j = 0; j < segments; ++j) {
            float a = twoPi * static_cast<float>(j) / static_cast<float>(segments);
            addVertex(m, {profile[i].radius * std::cos(a), profile[i].y,
                          -profile[i].radius * std::sin(a)});
        }
    }
    auto index = [&](size_t i, int j) {
        return profile[i].radius <= 0.0f ? ringStart[i] : ringStart[i] + j % segments;
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        float v0 = vAt[i] / total * vRepeat;
        float v1 = vAt[i + 1] / total * vRepeat;
        for (int j = 0; j < segments; ++j) {
            float u0 = uRepeat * static_cast<float>(j) / static_cast<float>(segments);
            float u1 = uRepeat * static_cast<float>(j + 1) / static_cast<float>(segments);
            float um = 0.5f * (u0 + u1);
            int a = index(i, j), b = index(i, j + 1), c = index(i + 1, j + 1), d = index(i + 1, j);
            if (profile[i].radius <= 0.0f)
                addTri(m, a, c, d, {um, v0, u1, v1, u0, v1}, material);
            else if (profile[i + 1].radius <= 0.0f)
                addTri(m, a, b, c, {u0, v0, u1, v0, um, v1}, material);
            else
                addQuad(m, {a, b, c, d}, {u0, v0, u1, v0, u1, v1, u0, v1}, material);
        }
    }
    return m;
}

MeshData sphere(float radius, int segments, int rings, int material) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float a = std::numbers::pi_v<float> * (static_cast<float>(i) / rings - 0.5f);
        float r = (i == 0 || i == rings) ? 0.0f : radius * std::cos(a);
        profile.push_back({r, radius * std::sin(a)});
    }
    return lathe(profile, segments, material);
}

MeshData torus(float major, float minor, int segments, int sides, int material, float uRepeat) {
    MeshData m;
    for (int j = 0; j < segments; ++j) {
        float a = twoPi * static_cast<float>(j) / static_cast<float>(segments);
        V3 radial{std::cos(a), 0.0f, -std::sin(a)};
        for (int k = 0; k < sides; ++k) {
            float p = twoPi * static_cast<float>(k) / static_cast<float>(sides) -
                      0.5f * std::numbers::pi_v<float>;
            addVertex(m,
                      radial * (major + minor * std::cos(p)) + V3{0.0f, minor * std::sin(p), 0.0f});
        }
    }
    auto at = [&](int j, int k) { return (j % segments) * sides + k % sides; };
    for (int j = 0; j < segments; ++j)
        for (int k = 0; k < sides; ++k) {
            float u0 = uRepeat * static_cast<float>(j) / segments;
            float u1 = uRepeat * static_cast<float>(j + 1) / segments;
            float v0 = static_cast<float>(k) / sides, v1 = static_cast<float>(k + 1) / sides;
            addQuad(m, {at(j, k), at(j + 1, k), at(j + 1, k + 1), at(j, k + 1)},
                    {u0, v0, u1, v0, u1, v1, u0, v1}, material);
        }
    return m;
}

MeshData tube(const std::vector<V3>& centres, const std::function<float(int)>& radius, int sides,
              int material, float uRepeat, float vPerRing) {
    MeshData m;
    size_t n = centres.size();
    V3 normal{0.0f, 1.0f, 0.0f};
    for (size_t i = 0; i < n; ++i) {
        V3 ahead = centres[std::min(i + 1, n - 1)] - centres[i > 0 ? i - 1 : 0];
        V3 t = normalized(ahead);
        // Parallel transport keeps the rings from twisting along the path.
        normal = normalized(normal - t * dot(normal, t));
        V3 bi = cross(t, normal);
        float r = radius(static_cast<int>(i));
        for (int k = 0; k < sides; ++k) {
            float a = twoPi * static_cast<float>(k) / static_cast<float>(sides);
            addVertex(m, centres[i] + (normal * std::cos(a) + bi * std::sin(a)) * r);
        }
    }
    for (size_t i = 0; i + 1 < n; ++i)
        for (int k = 0; k < sides; ++k) {
            int i0 = static_cast<int>(i) * sides, i1 = i0 + sides;
            int k1 = (k + 1) % sides;
            float u0 = uRepeat * static_cast<float>(k) / sides;
            float u1 = uRepeat * static_cast<float>(k + 1) / sides;
            float v0 = vPerRing * static_cast<float>(i), v1 = v0 + vPerRing;
            addQuad(m, {i0 + k, i0 + k1, i1 + k1, i1 + k}, {u0, v0, u1, v0, u1, v1, u0, v1},
                    material);
        }
    return m;
}

MeshData tubeRings(const MeshData& tube, int sides, int first, int last) {
    MeshData m;
    const int base = first * sides;
    m.vertices.assign(tube.vertices.begin() + base, tube.vertices.begin() + (last + 1) * sides);
    // tube() lays its faces out ring by ring, two triangles per side.
    const auto faces = tube.triangles.begin();
    m.triangles.assign(faces + 2 * base, faces + 2 * last * sides);
    for (Triangle& t : m.triangles)
        for (int& v : t.v)
            v -= base;
    return m;
}

MeshData heightGrid(float halfX, float halfZ, int nx, int nz,
                    const std::function<float(float, float)>& height, int material, float uvScale) {
    MeshData m;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            float x = -halfX + 2.0f * halfX * i / nx;
            float z = -halfZ + 2.0f * halfZ * j / nz;
            addVertex(m, {x, height(x, z), z});
        }
    auto at = [&](int i, int j) { return j * (nx + 1) + i; };
    auto uv = [&](int i, int j, float& u, float& v) {
        u = uvScale * static_cast<float>(i) / nx;
        v = uvScale * static_cast<float>(j) / nz;
    };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            std::array<float, 8> t{};
            uv(i, j, t[0], t[1]);
            uv(i, j + 1, t[2], t[3]);
            uv(i + 1, j + 1, t[4], t[5]);
            uv(i + 1, j, t[6], t[7]);
            addQuad(m, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, t, material);
        }
    return m;
}

MeshData disc(float radius, int segments, int material, float uvScale) {
    MeshData m;
    int centre = addVertex(m, {});
    for (int j = 0; j < segments; ++j) {
        float a = twoPi * static_cast<float>(j) / static_cast<float>(segments);
        addVertex(m, {radius * std::cos(a), 0.0f, -radius * std::sin(a)});
    }
    auto uv = [&](int j, float& u, float& v) {
        float a = twoPi * static_cast<float>(j) / static_cast<float>(segments);
        u = 0.5f * uvScale * (1.0f + std::cos(a));
        v = 0.5f * uvScale * (1.0f - std::sin(a));
    };
    for (int j = 0; j < segments; ++j) {
        std::array<float, 6> t{0.5f * uvScale, 0.5f * uvScale};
        uv(j, t[2], t[3]);
        uv(j + 1, t[4], t[5]);
        addTri(m, centre, 1 + j, 1 + (j + 1) % segments, t, material);
    }
    return m;
}

MeshData box(V3 half, int material, float uvScale) {
    MeshData m;
    struct Face {
        V3 n, u, v;
    };
    const Face faces[] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    auto scale = [&](V3 a) { return V3{a.x * half.x, a.y * half.y, a.z * half.z}; };
    for (const Face& f : faces) {
        V3 c = scale(f.n), u = scale(f.u), v = scale(f.v);
        int a = addVertex(m, c - u - v);
        addVertex(m, c + u - v);
        addVertex(m, c + u + v);
        addVertex(m, c - u + v);
        addQuad(m, {a, a + 1, a + 2, a + 3}, {0, 0, uvScale, 0, uvScale, uvScale, 0, uvScale},
                material);
    }
    return m;
}

void flip(MeshData& m) {
    for (Triangle& t : m.triangles) {
        std::swap(t.v[1], t.v[2]);
        std::swap(t.uv[2], t.uv[4]);
        std::swap(t.uv[3], t.uv[5]);
    }
}

void append(MeshData& into, const MeshData& from) {
    int base = static_cast<int>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (Triangle t : from.triangles) {
        for (int& v : t.v)
            v += base;
        into.triangles.push_back(t);
    }
}

void transform(MeshData& m, Quat rotation, V3 offset, float scale) {
    for (V3& v : m.vertices)
        v = quatRotate(rotation, v * scale) + offset;
}

void setMaterial(MeshData& m, int index) {
    for (Triangle& t : m.triangles)
        t.material = index;
}

} // namespace scenegen
