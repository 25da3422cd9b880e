#pragma once
// Coarser meshes of a terrain chunk for far away: a sample every `step` cells, but every
// sample along the chunk's edges, so a chunk meets its neighbours at any level without a crack
// (both follow the same edge samples), and in the cells that hold a sample kept fine (a trail,
// the river), so what lies there lies on the same ground near and far. A coarse cell next to
// the edge or a fine cell is a fan from its middle to every sample of that side.

#include <cstdint>
#include <vector>

#include "engine/render/MeshData.h"

namespace hv {

class TerrainLod {
public:
    // A height field of `columns` x `rows` samples `dx` x `dz` apart, the first at (x0, z0).
    struct Grid {
        const std::vector<float>& heights;
        int columns = 0, rows = 0;
        float dx = 1, dz = 1;
        float x0 = 0, z0 = 0;
        float textureTile = 8;  // metres one texture tile covers
        // Samples something lies on (a trail, the river, a lake's shore): their cells keep every
        // sample, so it lies on the same ground near and far. Null: none.
        const std::vector<std::uint8_t>* keepFine = nullptr;

        float at(int i, int j) const;
        Vec3 normal(int i, int j) const;
        bool kept(int i, int j) const;
    };

    // The chunk of samples [i0, i1] x [j0, j1], its sample (i0, j0) at the mesh's origin.
    static MeshData chunk(const Grid& grid, int i0, int j0, int i1, int j1, int step);
};

}  // namespace hv
