/*
 * Appends flat four-cornered faces to a mesh, turning each to face a given way, so callers need
 * not care about winding; slab() builds its top and sides from quad().
 */
#include "kits/world/WorldMesh.h"

namespace hv {

void WorldMesh::quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 facing, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD) {
    // Summing both triangles' normals still gives a direction when one of them has no area.
    Vec3 n = cross(b - a, c - a) + cross(c - a, d - a);
    if (dot(n, facing) < 0) {
        // Swapping b and d reverses the winding, and their uvs must follow.
        std::swap(b, d);
        std::swap(uvB, uvD);
        n = -n;
    }
    n = n.sqrLength() > 1e-20f ? n.normalized() : facing.normalized();
    auto first = static_cast<std::uint32_t>(m.positions.size());
    for (auto [p, uv] : {std::pair{a, uvA}, std::pair{b, uvB}, std::pair{c, uvC}, std::pair{d, uvD}}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
    }
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void WorldMesh::slab(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float top) {
    Vec3 up{0, top, 0};
    Vec3 centre = (a + b + c + d) * 0.25f;
    quad(m, a + up, b + up, c + up, d + up, Vec3::up());
    const Vec3 corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = corners[i], q = corners[(i + 1) % 4];
        Vec3 out = (p + q) * 0.5f - centre;
        // Dropping y keeps the sides facing outwards on a sloping slab.
        quad(m, p + up, q + up, q, p, Vec3{out.x, 0, out.z});
    }
}

}  // namespace hv
