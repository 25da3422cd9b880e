#include "engine/window/MipChain.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

namespace hv {

namespace {

// Where a pixel centre of a level `to` pixels long falls on the level above (`from` long), in
// 1/256 pixels from the first pixel's centre: the sampler's fixed point, rounded to even.
int fixedCoordinate(int i, int to, int from) {
    float s = (static_cast<float>(i) + 0.5f) / static_cast<float>(to);
    return static_cast<int>(std::nearbyint(s * static_cast<float>(from * 256))) - 128;
}

int lerp(int a, int b, int w) { return (a * (256 - w) + b * w + 128) >> 8; }

MipChain::Level half(const std::uint8_t* src, int sw, int sh) {
    MipChain::Level d;
    d.width = std::max(1, sw / 2);
    d.height = std::max(1, sh / 2);
    d.rgba.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) * 4);
    // Each column's two source columns and weight, worked out once.
    std::vector<int> x0(static_cast<std::size_t>(d.width)), x1(x0.size()), wx(x0.size());
    for (int x = 0; x < d.width; ++x) {
        int f = fixedCoordinate(x, d.width, sw);
        int i = f >> 8;  // floor, also below zero
        x0[static_cast<std::size_t>(x)] = std::clamp(i, 0, sw - 1);
        x1[static_cast<std::size_t>(x)] = std::clamp(i + 1, 0, sw - 1);
        wx[static_cast<std::size_t>(x)] = f & 255;
    }
    const auto row = static_cast<std::size_t>(sw) * 4;
    std::uint8_t* out = d.rgba.data();
    for (int y = 0; y < d.height; ++y) {
        int f = fixedCoordinate(y, d.height, sh);
        int i = f >> 8, wy = f & 255;
        const std::uint8_t* r0 = src + static_cast<std::size_t>(std::clamp(i, 0, sh - 1)) * row;
        const std::uint8_t* r1 = src + static_cast<std::size_t>(std::clamp(i + 1, 0, sh - 1)) * row;
        for (int x = 0; x < d.width; ++x) {
            const auto k = static_cast<std::size_t>(x);
            const std::size_t a = static_cast<std::size_t>(x0[k]) * 4, b = static_cast<std::size_t>(x1[k]) * 4;
            for (std::size_t c = 0; c < 4; ++c) {
                int top = lerp(r0[a + c], r0[b + c], wx[k]);
                int bottom = lerp(r1[a + c], r1[b + c], wx[k]);
                *out++ = static_cast<std::uint8_t>(lerp(top, bottom, wy));
            }
        }
    }
    return d;
}

}  // namespace

MipChain MipChain::make(const std::uint8_t* rgba, int width, int height) {
    MipChain chain;
    if (!rgba || width <= 0 || height <= 0) return chain;
    const std::uint8_t* above = rgba;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        chain.levels_.push_back(half(above, w, h));
        const Level& made = chain.levels_.back();
        above = made.rgba.data();
        w = made.width;
        h = made.height;
    }
    return chain;
}

void MipChain::upload() const {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // a level's rows may be any number of pixels long
    GLint level = 1;
    for (const Level& l : levels_)
        glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

}  // namespace hv
