#pragma once
// Textures made by code, all tiling seamlessly: the game ships no bitmap art for surfaces.

#include <cstdint>

#include "engine/window/PixelImage.h"

namespace hv {

class ProceduralTexture {
public:
    static PixelImage checker(int size = 256, int cells = 8, Color a = {0.9f, 0.9f, 0.9f, 1}, Color b = {0.3f, 0.3f, 0.3f, 1});
    // Grey fractal noise around mid grey.
    static PixelImage noise(int size = 256, std::uint32_t seed = 1);
    static PixelImage asphalt(int size = 512, std::uint32_t seed = 2);
    // Asphalt with white edge lines and a dashed centre line; u runs across the road, v along it.
    static PixelImage road(int size = 512);
    static PixelImage grass(int size = 256, std::uint32_t seed = 3);

    // Tiling fractal value noise in 0..1 at (u, v) in 0..1, lowest frequency `period` cells.
    static float fractalNoise(float u, float v, int period, int octaves, std::uint32_t seed);
};

}  // namespace hv
