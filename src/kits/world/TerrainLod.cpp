#include "kits/world/TerrainLod.h"

#include <algorithm>
#include <cstdint>

namespace hv {

float TerrainLod::Grid::at(int i, int j) const {
    return heights[static_cast<std::size_t>(std::clamp(j, 0, rows - 1) * columns + std::clamp(i, 0, columns - 1))];
}

Vec3 TerrainLod::Grid::normal(int i, int j) const {
    Vec3 n{-(at(i + 1, j) - at(i - 1, j)) / (2 * dx), 1, -(at(i, j + 1) - at(i, j - 1)) / (2 * dz)};
    return n.normalized();
}

namespace {

// Sample lines every `step` from 0, the last at `n`.
std::vector<int> lines(int n, int step) {
    std::vector<int> out;
    for (int k = 0; k < n; k += step) out.push_back(k);
    out.push_back(n);
    return out;
}

}  // namespace

MeshData TerrainLod::chunk(const Grid& g, int i0, int j0, int i1, int j1, int step) {
    MeshData m;
    int n = i1 - i0, rowsN = j1 - j0;
    step = std::max(1, step);
    Vec3 corner{g.x0 + static_cast<float>(i0) * g.dx, 0, g.z0 + static_cast<float>(j0) * g.dz};
    auto push = [&](Vec3 p, Vec3 normal) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
        m.uvs.push_back({(corner.x + p.x) / g.textureTile, (corner.z + p.z) / g.textureTile});
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    };
    auto inSight = [&](int i, int j) {
        return !g.inSight || (*g.inSight)[static_cast<std::size_t>((j0 + j) * g.columns + i0 + i)] != 0;
    };
    // `start`, lowered to the lowest sample in sight among the chunk's samples [ia, ib] x [ja, jb].
    auto lowest = [&](float start, int ia, int ja, int ib, int jb) {
        float y = start;
        for (int j = std::max(ja, 0); j <= std::min(jb, rowsN); ++j)
            for (int i = std::max(ia, 0); i <= std::min(ib, n); ++i)
                if (inSight(i, j)) y = std::min(y, g.at(i0 + i, j0 + j));
        return y;
    };
    std::vector<std::int64_t> made(static_cast<std::size_t>((n + 1) * (rowsN + 1)), -1);
    auto sample = [&](int i, int j) {
        std::int64_t& v = made[static_cast<std::size_t>(j * (n + 1) + i)];
        if (v < 0) {
            // Inside, a corner is no higher than the samples in sight in the cells round it, so
            // the coarse ground never covers what lies on the ground (a trail, the water).
            bool edge = i == 0 || i == n || j == 0 || j == rowsN;
            float y = g.at(i0 + i, j0 + j);
            if (!edge) y = lowest(y, i - step, j - step, i + step, j + step);
            v = push({static_cast<float>(i) * g.dx, y, static_cast<float>(j) * g.dz}, g.normal(i0 + i, j0 + j));
        }
        return static_cast<std::uint32_t>(v);
    };
    auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); };

    const std::vector<int> xs = lines(n, step), zs = lines(rowsN, step);
    std::vector<std::uint32_t> ring;
    for (std::size_t b = 0; b + 1 < zs.size(); ++b)
        for (std::size_t a = 0; a + 1 < xs.size(); ++a) {
            int xa = xs[a], xb = xs[a + 1], za = zs[b], zb = zs[b + 1];
            bool edge = xa == 0 || xb == n || za == 0 || zb == rowsN;
            if (!edge || (xb - xa == 1 && zb - za == 1)) {
                // Split along the diagonal from (xb, za) to (xa, zb), as the full mesh is.
                triangle(sample(xa, za), sample(xa, zb), sample(xb, za));
                triangle(sample(xb, za), sample(xa, zb), sample(xb, zb));
                continue;
            }
            // Round the cell (+x, then +z, then back), every sample on a side that is the chunk's edge.
            ring.clear();
            auto side = [&](int ia, int ja, int ib, int jb, bool fine) {
                int count = fine ? std::max(std::abs(ib - ia), std::abs(jb - ja)) : 1;
                for (int k = 0; k < count; ++k)
                    ring.push_back(sample(ia + (ib - ia) * k / count, ja + (jb - ja) * k / count));
            };
            side(xa, za, xb, za, za == 0);
            side(xb, za, xb, zb, xb == n);
            side(xb, zb, xa, zb, zb == rowsN);
            side(xa, zb, xa, za, xa == 0);
            // The middle: between the corners, no higher than the cell's samples in sight; its
            // normal the nearest sample's.
            float cx = static_cast<float>(xa + xb) * 0.5f, cz = static_cast<float>(za + zb) * 0.5f;
            float y = (g.at(i0 + xa, j0 + za) + g.at(i0 + xb, j0 + za) + g.at(i0 + xa, j0 + zb) + g.at(i0 + xb, j0 + zb)) * 0.25f;
            int ni = (xa + xb) / 2, nj = (za + zb) / 2;
            if ((xa + xb) % 2 == 0 && (za + zb) % 2 == 0) y = g.at(i0 + ni, j0 + nj);
            std::uint32_t middle = push({cx * g.dx, lowest(y, xa, za, xb, zb), cz * g.dz}, g.normal(i0 + ni, j0 + nj));
            for (std::size_t k = 0; k < ring.size(); ++k) triangle(middle, ring[(k + 1) % ring.size()], ring[k]);
        }
    m.recalculateBounds();
    return m;
}

}  // namespace hv
