/*
 * Builds the mesh of one rectangle of a height grid at a chosen coarseness. Line positions are
 * picked along both axes, the cells between them are marked fine where they hold a kept sample,
 * and each cell is then drawn with every sample, as one large quad, or as a fan that joins a
 * coarse cell to a finer side. Corner vertices go through one lookup table, so cells that meet
 * share them. Heights and normals come from the full grid at every step, so the shading of a
 * sample doesn't change with the level.
 */
#include "kits/world/TerrainLod.h"

#include <algorithm>
#include <cstdint>

namespace hv {

float TerrainLod::Grid::at(int i, int j) const {
    return heights[static_cast<std::size_t>(std::clamp(j, 0, rows - 1) * columns + std::clamp(i, 0, columns - 1))];
}

Vec3 TerrainLod::Grid::normal(int i, int j) const {
    // Central differences, two samples apart on each axis. Neighbours are read from the whole
    // grid, not the chunk, so two chunks get the same normal along their common edge.
    Vec3 n{-(at(i + 1, j) - at(i - 1, j)) / (2 * dx), 1, -(at(i, j + 1) - at(i, j - 1)) / (2 * dz)};
    return n.normalized();
}

bool TerrainLod::Grid::kept(int i, int j) const {
    return keepFine && (*keepFine)[static_cast<std::size_t>(std::clamp(j, 0, rows - 1) * columns + std::clamp(i, 0, columns - 1))] != 0;
}

namespace {

// Sample lines every `step` from 0, the last at `n`.
std::vector<int> lines(int n, int step) {
    std::vector<int> out;
    // Stops before n, which is then added by itself, so it appears once: n = 10 and step = 4 give
    // 0, 4, 8, 10, the last cell being narrower.
    for (int k = 0; k < n; k += step) out.push_back(k);
    out.push_back(n);
    return out;
}

}  // namespace

MeshData TerrainLod::chunk(const Grid& g, int i0, int j0, int i1, int j1, int step) {
    MeshData m;
    int n = i1 - i0, rowsN = j1 - j0;
    // A step of 0 would keep the loop in lines() from ending.
    step = std::max(1, step);
    Vec3 corner{g.x0 + static_cast<float>(i0) * g.dx, 0, g.z0 + static_cast<float>(j0) * g.dz};
    auto push = [&](Vec3 p, Vec3 normal) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
        // Positions are relative to the chunk, but the texture is laid out from the grid's
        // coordinates, so it runs on from chunk to chunk.
        m.uvs.push_back({(corner.x + p.x) / g.textureTile, (corner.z + p.z) / g.textureTile});
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    };
    // Mesh index of each sample's vertex, -1 until a cell first uses it; samples that a coarse
    // cell skips never become vertices.
    std::vector<std::int64_t> made(static_cast<std::size_t>((n + 1) * (rowsN + 1)), -1);
    auto sample = [&](int i, int j) {
        std::int64_t& v = made[static_cast<std::size_t>(j * (n + 1) + i)];
        if (v < 0)
            v = push({static_cast<float>(i) * g.dx, g.at(i0 + i, j0 + j), static_cast<float>(j) * g.dz},
                     g.normal(i0 + i, j0 + j));
        return static_cast<std::uint32_t>(v);
    };
    auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); };
    // Split along the diagonal from (xb, za) to (xa, zb), as the full mesh is.
    auto quad = [&](int xa, int za, int xb, int zb) {
        triangle(sample(xa, za), sample(xa, zb), sample(xb, za));
        triangle(sample(xb, za), sample(xa, zb), sample(xb, zb));
    };

    const std::vector<int> xs = lines(n, step), zs = lines(rowsN, step);
    const int cellsX = static_cast<int>(xs.size()) - 1, cellsZ = static_cast<int>(zs.size()) - 1;
    // A cell holding a sample kept fine is drawn with every sample.
    std::vector<char> fine(static_cast<std::size_t>(cellsX * cellsZ), 0);
    // Both ends are included, so a kept sample on a line between cells marks the cells on both
    // sides of it.
    for (int b = 0; b < cellsZ; ++b)
        for (int a = 0; a < cellsX; ++a)
            for (int j = zs[b]; j <= zs[b + 1] && !fine[b * cellsX + a]; ++j)
                for (int i = xs[a]; i <= xs[a + 1]; ++i)
                    if (g.kept(i0 + i, j0 + j)) {
                        fine[static_cast<std::size_t>(b * cellsX + a)] = 1;
                        break;
                    }
    // A side is drawn with every sample on the chunk's edge and next to a fine cell.
    auto fineSide = [&](int a, int b) { return a < 0 || b < 0 || a >= cellsX || b >= cellsZ || fine[static_cast<std::size_t>(b * cellsX + a)]; };

    std::vector<std::uint32_t> ring;
    for (int b = 0; b < cellsZ; ++b)
        for (int a = 0; a < cellsX; ++a) {
            int xa = xs[a], xb = xs[a + 1], za = zs[b], zb = zs[b + 1];
            // A cell one sample wide each way has nothing to leave out; with step 1 the whole
            // chunk is drawn here.
            if (fine[static_cast<std::size_t>(b * cellsX + a)] || (xb - xa == 1 && zb - za == 1)) {
                for (int j = za; j < zb; ++j)
                    for (int i = xa; i < xb; ++i) quad(i, j, i + 1, j + 1);
                continue;
            }
            bool south = fineSide(a, b - 1), east = fineSide(a + 1, b), north = fineSide(a, b + 1), west = fineSide(a - 1, b);
            if (!south && !east && !north && !west) {
                quad(xa, za, xb, zb);
                continue;
            }
            // Round the cell (+x, then +z, then back), every sample on its fine sides; a fan
            // from the middle.
            ring.clear();
            // Adds the start of a side but not its end, which the next side adds, so no corner is
            // doubled. A 4 by 4 cell with one fine side gives 4 + 1 + 1 + 1 = 7 points and 7
            // triangles.
            auto side = [&](int ia, int ja, int ib, int jb, bool all) {
                int count = all ? std::max(std::abs(ib - ia), std::abs(jb - ja)) : 1;
                for (int k = 0; k < count; ++k)
                    ring.push_back(sample(ia + (ib - ia) * k / count, ja + (jb - ja) * k / count));
            };
            side(xa, za, xb, za, south);
            side(xb, za, xb, zb, east);
            side(xb, zb, xa, zb, north);
            side(xa, zb, xa, za, west);
            // The middle: the sample there, or between the corners'; its normal the nearest sample's.
            float cx = static_cast<float>(xa + xb) * 0.5f, cz = static_cast<float>(za + zb) * 0.5f;
            int ni = (xa + xb) / 2, nj = (za + zb) / 2;
            // Only an even width and depth put a sample exactly in the middle: 8 to 10 has 9,
            // while 0 to 3 falls at 1.5 and takes the corners' mean.
            float y = (xa + xb) % 2 == 0 && (za + zb) % 2 == 0
                          ? g.at(i0 + ni, j0 + nj)
                          : (g.at(i0 + xa, j0 + za) + g.at(i0 + xb, j0 + za) + g.at(i0 + xa, j0 + zb) + g.at(i0 + xb, j0 + zb)) * 0.25f;
            std::uint32_t middle = push({cx * g.dx, y, cz * g.dz}, g.normal(i0 + ni, j0 + nj));
            // The ring is taken backwards so that the fan faces up like the quads.
            for (std::size_t k = 0; k < ring.size(); ++k) triangle(middle, ring[(k + 1) % ring.size()], ring[k]);
        }
    m.recalculateBounds();
    return m;
}

}  // namespace hv
