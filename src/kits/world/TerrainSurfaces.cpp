/*
 * Lays trail ribbons and mud discs over a terrain by reading its finished heights back through
 * heightAt and adding a small lift. Each piece goes into the mesh that WorldChunks gives for a
 * place and a Look. Trails are swept along their curve in cross-sections, mud is built from rings
 * round its centre, and both work in the terrain's own space.
 */
#include "kits/world/TerrainSurfaces.h"

#include <algorithm>
#include <cmath>

#include "kits/world/TerrainBuilder.h"
#include "kits/world/WorldChunks.h"
#include "kits/world/WorldMesh.h"

namespace hv {

namespace {

constexpr float kStep = 2;   // metres between cross-sections of a trail
// Each cross-section has one point more than this, and each point takes its own ground height, so
// the ribbon bends with the ground across its width too.
constexpr int kAcross = 4;   // strips across a trail

Vec3 onGround(const TerrainBuilder& t, float x, float z, float lift) { return {x, t.heightAt(x, z) + lift, z}; }

}  // namespace

void TerrainSurfaces::add(const TerrainBuilder& terrain, WorldChunks& chunks) {
    if (terrain.trailSurface)
        for (std::size_t i = 0; i < terrain.trails.size(); ++i) trail(terrain, chunks, i);
    for (std::size_t i = 0; i < terrain.mud.size(); ++i) mud(terrain, chunks, i);
}

void TerrainSurfaces::trail(const TerrainBuilder& terrain, WorldChunks& chunks, std::size_t index) {
    WorldChunks::Look look;
    look.material = terrain.trailMaterial;
    look.castShadows = false;
    const PathCurve& line = terrain.trailCurve(index);
    float length = line.length(), half = terrain.trailWidth * 0.5f, tile = terrain.textureTile;
    // Rounded up, so strips are at most kStep long: 9 m gives 5 strips of 1.8 m. At least one
    // keeps the divisions by n valid.
    int n = std::max(1, static_cast<int>(std::ceil(length / kStep)));
    auto row = [&](float s, Vec3* out) {
        Vec3 c = line.position(s), r = line.right(s);
        for (int k = 0; k <= kAcross; ++k) {
            Vec3 p = c + r * (-half + terrain.trailWidth * static_cast<float>(k) / kAcross);
            out[k] = onGround(terrain, p.x, p.z, kLift);
        }
    };
    Vec3 a[kAcross + 1], b[kAcross + 1];
    row(0, a);
    for (int i = 0; i < n; ++i) {
        float s0 = length * static_cast<float>(i) / static_cast<float>(n), s1 = length * static_cast<float>(i + 1) / static_cast<float>(n);
        row(s1, b);
        // Asked for anew at each strip's middle, so a long trail is shared out among the chunks it
        // crosses.
        MeshData& m = chunks.mesh(line.position((s0 + s1) * 0.5f), look);
        for (int k = 0; k < kAcross; ++k) {
            float u0 = static_cast<float>(k) / kAcross, u1 = static_cast<float>(k + 1) / kAcross;
            // u runs once across the trail whatever its width, while v counts metres along it, so
            // 12 m with a tile of 8 reaches 1.5.
            WorldMesh::quad(m, a[k], b[k], b[k + 1], a[k + 1], Vec3::up(), {u0, s0 / tile}, {u0, s1 / tile}, {u1, s1 / tile},
                            {u1, s0 / tile});
        }
        // The far row becomes the next near row, so strips join exactly and each row is sampled
        // once.
        std::copy(b, b + kAcross + 1, a);
    }
}

void TerrainSurfaces::mud(const TerrainBuilder& terrain, WorldChunks& chunks, std::size_t index) {
    const TerrainMud& m = terrain.mud[index];
    WorldChunks::Look look = WorldChunks::Look::ground(terrain.mudMaterial, terrain.mudFriction);
    look.tag = "Mud";
    // A radius of 8 gives 6 rings and 24 segments; a radius of 2 is held to the minimum of 2 and
    // 16.
    int rings = std::max(2, static_cast<int>(std::ceil(m.radius / 1.5f)));
    int segments = std::clamp(static_cast<int>(m.radius * 3), 16, 64);
    MeshData& mesh = chunks.mesh(m.at, look);
    float tile = terrain.textureTile * 0.5f;
    auto at = [&](int ring, int seg) {
        float r = m.radius * static_cast<float>(ring) / static_cast<float>(rings);
        float a = 6.2831853f * static_cast<float>(seg) / static_cast<float>(segments);
        // The outer edge sits just at the ground, so a wheel rolls onto the mud without a lip.
        float lift = ring == rings ? 0.005f : kLift * 0.5f;
        return onGround(terrain, m.at.x + r * std::cos(a), m.at.z + r * std::sin(a), lift);
    };
    auto uv = [&](Vec3 p) { return Vec2{p.x / tile, p.z / tile}; };
    for (int ring = 0; ring < rings; ++ring)
        for (int seg = 0; seg < segments; ++seg) {
            // On ring 0 the radius is 0, so p0 and p3 meet at the centre and the quad narrows to a
            // triangle.
            Vec3 p0 = at(ring, seg), p1 = at(ring + 1, seg), p2 = at(ring + 1, seg + 1), p3 = at(ring, seg + 1);
            WorldMesh::quad(mesh, p0, p1, p2, p3, Vec3::up(), uv(p0), uv(p1), uv(p2), uv(p3));
        }
}

}  // namespace hv
