// The terrain's far meshes: whatever level each chunk is drawn at, neighbours meet on the same
// edge samples (no cracks), the coarse ground covers its chunk once, faces up, and inside lies
// at or below the samples (trails and water stay in sight); the builder gives every chunk its
// levels, their edges on the heights heightAt reads.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "WorldFixture.h"
#include "kits/world/TerrainBuilder.h"
#include "kits/world/TerrainLod.h"

namespace hv::test {
namespace {

// A rough field with a trench along x = 9 cells: a trail's shape, too narrow for a coarse step.
std::vector<float> roughField(int columns, int rows) {
    std::vector<float> h;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            h.push_back(3 * std::sin(static_cast<float>(i) * 0.7f) * std::cos(static_cast<float>(j) * 0.45f) +
                        static_cast<float>((i * 7 + j * 13) % 5) * 0.3f - (i == 9 ? 1.5f : 0.0f));
    return h;
}

using Edge = std::pair<std::uint32_t, std::uint32_t>;

// The mesh's edges used by one triangle only: its outline.
std::vector<Edge> outline(const MeshData& m) {
    using Key = std::tuple<float, float, float, float>;
    std::map<Key, std::pair<int, Edge>> uses;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint32_t a = m.indices[t + k], b = m.indices[t + (k + 1) % 3];
            Vec3 pa = m.positions[a], pb = m.positions[b];
            Key ka{pa.x, pa.z, pb.x, pb.z}, kb{pb.x, pb.z, pa.x, pa.z};
            auto& use = uses[std::min(ka, kb)];
            ++use.first;
            use.second = {a, b};
        }
    std::vector<Edge> out;
    for (auto& [key, use] : uses)
        if (use.first == 1) out.push_back(use.second);
    return out;
}

struct Chunk {
    int i0, j0, i1, j1, step;
};

TEST(TerrainLod, EveryLevelMeetsItsNeighboursOnTheSameEdgeSamples) {
    const int columns = 41, rows = 33;
    std::vector<float> heights = roughField(columns, rows);
    // Without samples kept fine, and with a trench kept fine (fine cells among coarse ones).
    std::vector<std::uint8_t> trench(heights.size(), 0);
    for (int j = 0; j < rows; ++j) trench[static_cast<std::size_t>(j * columns + 9)] = 1;
    // Whole and clipped chunks (a step that does not divide the chunk), and the full mesh.
    const Chunk cases[] = {{0, 0, 16, 16, 1}, {0, 0, 16, 16, 2}, {16, 0, 32, 16, 4}, {0, 16, 16, 32, 8},
                           {27, 19, 40, 32, 4}, {5, 3, 18, 13, 3}, {0, 0, 40, 32, 16}, {0, 0, 32, 32, 4}};
    const std::vector<const std::vector<std::uint8_t>*> keptFine = {nullptr, &trench};
    for (const auto* kept : keptFine)
    for (const Chunk& c : cases) {
        TerrainLod::Grid grid{heights, columns, rows, 4, 3, -80, -48, 8, kept};
        SCOPED_TRACE("chunk " + std::to_string(c.i0) + "," + std::to_string(c.j0) + " step " + std::to_string(c.step) +
                     (kept ? " with the trench kept" : ""));
        MeshData m = TerrainLod::chunk(grid, c.i0, c.j0, c.i1, c.j1, c.step);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        float cellsX = static_cast<float>(c.i1 - c.i0), cellsZ = static_cast<float>(c.j1 - c.j0);
        // The outline is the chunk's edge, cut at every sample, on the samples' heights: a
        // neighbour at any level has the same segments, so no crack can open between them; and
        // every edge inside is shared by two triangles (no crack where fine cells meet coarse).
        std::vector<Edge> edges = outline(m);
        EXPECT_EQ(edges.size(), static_cast<std::size_t>(2 * (cellsX + cellsZ)));
        for (auto [a, b] : edges) {
            for (std::uint32_t v : {a, b}) {
                Vec3 p = m.positions[v];
                float fi = p.x / grid.dx, fj = p.z / grid.dz;
                int i = static_cast<int>(std::lround(fi)), j = static_cast<int>(std::lround(fj));
                ASSERT_NEAR(fi, static_cast<float>(i), 1e-4f);
                ASSERT_NEAR(fj, static_cast<float>(j), 1e-4f);
                ASSERT_TRUE(i == 0 || j == 0 || i == c.i1 - c.i0 || j == c.j1 - c.j0) << "edge inside the chunk at " << i << "," << j;
                EXPECT_FLOAT_EQ(p.y, grid.at(c.i0 + i, c.j0 + j));
            }
            Vec3 d = m.positions[b] - m.positions[a];
            EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.z), std::fabs(d.x) > 0 ? grid.dx : grid.dz, 1e-4f);
        }
        // Every triangle faces up and together they cover the chunk once.
        float area = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], cc = m.positions[m.indices[t + 2]];
            float up = cross(b - a, cc - a).y;
            ASSERT_GT(up, 0) << "triangle " << t / 3;
            area += up * 0.5f;
        }
        EXPECT_NEAR(area, cellsX * grid.dx * cellsZ * grid.dz, 1e-2f);
    }
}

// The coarse surface's height over (x, z) of the mesh, by the triangle under it.
float surfaceAt(const MeshData& m, float x, float z) {
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / det;
        float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
        if (u >= -1e-5f && v >= -1e-5f && u + v <= 1 + 1e-5f) return a.y + u * (b.y - a.y) + v * (c.y - a.y);
    }
    ADD_FAILURE() << "no triangle over " << x << ", " << z;
    return 0;
}

TEST(TerrainLod, CellsHoldingAKeptSampleKeepEverySample) {
    const int columns = 33, rows = 33;
    std::vector<float> heights = roughField(columns, rows);
    std::vector<std::uint8_t> trench(heights.size(), 0);
    for (int j = 0; j < rows; ++j) trench[static_cast<std::size_t>(j * columns + 9)] = 1;
    TerrainLod::Grid grid{heights, columns, rows, 4, 4, 0, 0, 8, &trench};
    const MeshData full = TerrainLod::chunk(grid, 0, 0, 32, 32, 1);
    for (int step : {2, 4, 8}) {
        SCOPED_TRACE("step " + std::to_string(step));
        MeshData m = TerrainLod::chunk(grid, 0, 0, 32, 32, step);
        // Along the trench and beside it the ground is the full mesh's, between samples too.
        for (float x : {8.0f * 4, 9.0f * 4, 9.5f * 4})
            for (float z = 0; z <= 128; z += 2) EXPECT_NEAR(surfaceAt(m, x, z), surfaceAt(full, x, z), 1e-4f) << x << ", " << z;
        EXPECT_LT(m.indices.size(), full.indices.size() / 2);
    }
}

using TerrainLodBuilderTest = WorldFixture;

TEST_F(TerrainLodBuilderTest, EveryChunkHasItsFarLevelsOnTheHeightsHeightAtReads) {
    place(R"({"name": "Land", "position": [10, 0, -20], "components": [{"type": "TerrainBuilder",
        "seed": 3, "size": [320, 320], "cellSize": 4, "chunkSize": 160, "hillHeight": 14, "hillScale": 90,
        "trails": [[[-150, 0, 80], [0, 0, 60], [150, 0, 90]]], "trailDepth": 0.5}]})");
    const auto& land = builder<TerrainBuilder>("Land");
    int chunks = 0;
    for (const auto& child : land.built()->children()) {
        const GameObject& chunk = *child;
        const auto* filter = chunk.GetComponent<MeshFilter>();
        if (!filter || filter->shape != "heightfield") continue;
        ++chunks;
        ASSERT_EQ(filter->lods.size(), 3u) << chunk.name();
        float from = 0;
        for (const MeshLod& lod : filter->lods) {
            EXPECT_GT(lod.from, from);
            from = lod.from;
            EXPECT_LT(lod.mesh->indices.size(), filter->meshData->indices.size());
            Vec3 corner = chunk.transform().localPosition();
            for (auto [a, b] : outline(*lod.mesh))
                for (std::uint32_t v : {a, b}) {
                    Vec3 p = lod.mesh->positions[v] + corner;
                    EXPECT_NEAR(p.y, land.heightAt(p.x, p.z), 1e-3f) << chunk.name() << " at " << p.x << ", " << p.z;
                }
        }
    }
    EXPECT_EQ(chunks, 4);
}

}  // namespace
}  // namespace hv::test
