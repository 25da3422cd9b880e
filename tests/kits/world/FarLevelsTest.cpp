// What the world builders draw far away: city blocks as plainer buildings over the same outline,
// roads from fewer sections over the same surface and without their markings, scattered trees,
// bushes, rocks and lamps from fewer faces over the same outline.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "WorldFixture.h"
#include "kits/world/BlockBuilder.h"
#include "kits/world/RoadBuilder.h"
#include "kits/world/ScatterBuilder.h"

namespace hv::test {
namespace {

using FarLevelsTest = WorldFixture;

std::vector<const GameObject*> chunkMeshes(const GameObject& built) {
    std::vector<const GameObject*> out;
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        if (g.GetComponent<MeshFilter>() && g.GetComponent<MeshRenderer>()) out.push_back(&g);
        for (const auto& c : g.children()) walk(*c);
    };
    walk(built);
    return out;
}

long triangles(const MeshData& m) { return static_cast<long>(m.indices.size() / 3); }

// Area of the triangles facing up.
float upArea(const MeshData& m) {
    float area = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        Vec3 n = cross(b - a, c - a);
        if (std::fabs(n.y) > 0.99f * n.length()) area += n.length() * 0.5f;
    }
    return area;
}

void expectSameOutline(const Bounds& near, const Bounds& far, float tolerance) {
    EXPECT_NEAR(far.min.x, near.min.x, tolerance);
    EXPECT_NEAR(far.min.y, near.min.y, tolerance);
    EXPECT_NEAR(far.min.z, near.min.z, tolerance);
    EXPECT_NEAR(far.max.x, near.max.x, tolerance);
    EXPECT_NEAR(far.max.y, near.max.y, tolerance);
    EXPECT_NEAR(far.max.z, near.max.z, tolerance);
}

TEST_F(FarLevelsTest, CityBlocksFarAwayArePlainBuildingsOverTheSameOutline) {
    place(R"({"name": "City", "components": [{"type": "BlockBuilder", "seed": 5, "columns": 3, "rows": 2,
        "chunkSize": 60, "heightRange": [20, 60], "flatWindowsFrom": 120, "plainFrom": 300}]})");
    const auto& city = builder<BlockBuilder>("City");
    auto meshes = chunkMeshes(*city.built());
    ASSERT_FALSE(meshes.empty());
    long plainWalls = 0;
    float pavements = 0;
    for (const GameObject* g : meshes) {
        SCOPED_TRACE(g->parent()->name() + "/" + g->name());
        const MeshFilter& f = *g->GetComponent<MeshFilter>();
        const MeshData& near = *f.meshData;
        ASSERT_EQ(f.lods.size(), 2u);
        EXPECT_EQ(f.lods[0].from, 120);
        EXPECT_EQ(f.lods[1].from, 300);
        const MeshData &flat = *f.lods[0].mesh, &plain = *f.lods[1].mesh;
        if (g->GetComponent<MeshRenderer>()->castShadows) {
            // Walls and roofs: the same boxes less their floors, so the same outline.
            EXPECT_LT(triangles(flat), triangles(near));
            EXPECT_EQ(triangles(plain), triangles(flat));
            expectSameOutline(near.bounds, plain.bounds, 1e-3f);
            plainWalls += triangles(plain);
        } else {
            // Window bands (and pavements): flat on the walls, reaching as far; plain, gone.
            EXPECT_LT(triangles(flat), triangles(near));
            expectSameOutline(near.bounds, flat.bounds, 1e-3f);
            EXPECT_LT(triangles(plain), triangles(flat));
            pavements += upArea(plain);
        }
    }
    EXPECT_NEAR(pavements, 6 * city.blockSize.x * city.blockSize.y, 1);
    // Each building plain: walls without a floor (10 triangles) and its roof (12).
    EXPECT_EQ(plainWalls, 22 * static_cast<long>(city.layout().size()));
}

TEST_F(FarLevelsTest, RoadsFarAwayKeepTheirSurfaceFromFewerSectionsAndDropTheirMarkings) {
    // A ring road with a street ending on it: curves, straights, a junction patch, chunk edges.
    place(R"({"name": "Roads", "components": [{"type": "RoadBuilder", "chunkSize": 80, "closed": true, "width": 10,
        "coarseFrom": 100, "markingsTo": 160, "junctionRoads": {"ref": "Roads"},
        "points": [[-100, 0, -100], [100, 0, -100], [100, 0, 100], [-100, 0, 100]]}],
      "children": [{"name": "Spur", "components": [{"type": "RoadBuilder", "chunkSize": 80, "width": 8,
        "points": [[0, 0, -40], [0, 0, -100]]}]}]})");
    auto meshes = chunkMeshes(*builder<RoadBuilder>("Roads").built());
    long nearSurface = 0, farSurface = 0;
    int markingMeshes = 0;
    for (const GameObject* g : meshes) {
        SCOPED_TRACE(g->parent()->name() + "/" + g->name());
        const MeshFilter& f = *g->GetComponent<MeshFilter>();
        const MeshData& near = *f.meshData;
        ASSERT_EQ(f.lods.size(), 1u);
        const MeshData& far = *f.lods[0].mesh;
        if (g->GetComponent<MeshCollider>()) {
            EXPECT_EQ(f.lods[0].from, 100);
            // The same surface, patch included, ending where the near pieces end (chords of the
            // curve lie a little inside it).
            EXPECT_NEAR(upArea(far), upArea(near), upArea(near) * 0.01f);
            expectSameOutline(near.bounds, far.bounds, 0.3f);
            nearSurface += triangles(near);
            farSurface += triangles(far);
        } else {
            ++markingMeshes;
            EXPECT_EQ(f.lods[0].from, 160);
            EXPECT_TRUE(far.indices.empty());
        }
    }
    EXPECT_GT(markingMeshes, 0);
    EXPECT_LT(farSurface * 5, nearSurface);
}

// Each shape a scatter makes: far away every chunk draws fewer triangles within the outline of
// what it draws near (round parts of fewer faces lie inside the rounder ones, boxes stay boxes),
// and farther away fewer again; without farFrom, no far level.
TEST_F(FarLevelsTest, ScatteredShapesFarAwayKeepTheirOutlineWithFewerFaces) {
    struct Levels {
        float farFrom, fartherFrom;
        const char* suffix;
    };
    for (const char* shape : {"tree", "bush", "rock", "lamp", "box"}) {
        SCOPED_TRACE(shape);
        for (Levels levels : {Levels{0, 0, "Near"}, Levels{90, 0, "Far"}, Levels{90, 200, "Farther"}}) {
            SCOPED_TRACE(levels.suffix);
            std::string name = std::string(shape) + levels.suffix;
            place(R"({"name": ")" + name + R"(", "components": [{"type": "ScatterBuilder", "seed": 3, "shape": ")" + shape +
                  R"(", "count": 60, "spacing": 6, "areaSize": [120, 120], "chunkSize": 40, "segments": 12,
                  "farSegments": 5, "farFrom": )" + std::to_string(levels.farFrom) +
                  R"(, "fartherSegments": 4, "fartherFrom": )" + std::to_string(levels.fartherFrom) + "}]}");
            auto meshes = chunkMeshes(*builder<ScatterBuilder>(name).built());
            ASSERT_FALSE(meshes.empty());
            std::vector<float> froms;
            for (float from : {levels.farFrom, levels.fartherFrom})
                if (from > 0) froms.push_back(from);
            for (const GameObject* g : meshes) {
                const MeshFilter& f = *g->GetComponent<MeshFilter>();
                ASSERT_EQ(f.lods.size(), froms.size());
                const MeshData& near = *f.meshData;
                const MeshData* finer = &near;
                for (std::size_t i = 0; i < froms.size(); ++i) {
                    EXPECT_EQ(f.lods[i].from, froms[i]);
                    const MeshData& far = *f.lods[i].mesh;
                    bool round = std::string(shape) != "box";
                    if (round) EXPECT_LT(triangles(far), i == 0 ? triangles(near) * 2 / 3 : triangles(*finer));
                    else EXPECT_EQ(triangles(far), triangles(near));
                    // Inside the near outline, and filling most of it (five faces round span 3/4
                    // of a circle at the narrowest, four faces 0.6 of it).
                    float fills = i == 0 ? 0.75f : 0.6f;
                    float lo[3] = {near.bounds.min.x, near.bounds.min.y, near.bounds.min.z};
                    float hi[3] = {near.bounds.max.x, near.bounds.max.y, near.bounds.max.z};
                    float flo[3] = {far.bounds.min.x, far.bounds.min.y, far.bounds.min.z};
                    float fhi[3] = {far.bounds.max.x, far.bounds.max.y, far.bounds.max.z};
                    for (int axis = 0; axis < 3; ++axis) {
                        EXPECT_GE(flo[axis], lo[axis] - 0.01f);
                        EXPECT_LE(fhi[axis], hi[axis] + 0.01f);
                        EXPECT_GT(fhi[axis] - flo[axis], (hi[axis] - lo[axis]) * fills);
                    }
                    finer = &far;
                }
            }
        }
    }
}

}  // namespace
}  // namespace hv::test
