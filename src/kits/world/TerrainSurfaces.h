#pragma once
// The surfaces a terrain draws over its ground: each trail as a dirt ribbon following the
// ground a few centimetres above it (drawn only; the terrain carries the wheels), and each mud
// hollow as a dark disc that is solid and slippery, so wheels in it grip less.

#include <cstddef>

namespace hv {

class TerrainBuilder;
class WorldChunks;

class TerrainSurfaces {
public:
    static constexpr float kLift = 0.06f;  // above the ground

    static void add(const TerrainBuilder& terrain, WorldChunks& chunks);

private:
    static void trail(const TerrainBuilder& terrain, WorldChunks& chunks, std::size_t index);
    static void mud(const TerrainBuilder& terrain, WorldChunks& chunks, std::size_t index);
};

}  // namespace hv
