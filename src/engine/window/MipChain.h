#pragma once
// The smaller levels of a texture, made on the CPU (on any thread) and uploaded with its top
// level, instead of asking the driver for them: a software driver compiles a shader for each new
// shape of level it makes, which cost a start most of a tenth of a second. Each level is the one
// above it sampled bilinearly at its pixels' centres in 8-bit fixed point, as OpenGL's generated
// levels are on the software rasteriser (llvmpipe), so textures look as they did.

#include <cstdint>
#include <vector>

namespace hv {

class MipChain {
public:
    struct Level {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    MipChain() = default;
    // Levels 1.. (down to 1x1) of an RGBA8 picture, rows in the order they are uploaded.
    static MipChain make(const std::uint8_t* rgba, int width, int height);

    const std::vector<Level>& levels() const { return levels_; }
    // Into the bound GL_TEXTURE_2D, whose level 0 is already there.
    void upload() const;

private:
    std::vector<Level> levels_;
};

}  // namespace hv
