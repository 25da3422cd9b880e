#pragma once
// RGBA8 picture on the CPU, row 0 at the top: textures before upload and frames read back.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height, Color fill = {0, 0, 0, 1});
    // Takes width * height RGBA pixels as they are (throws EngineError when the count is off).
    static PixelImage fromPixels(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }

    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // Mean colour of the pixels in [x0, x1) x [y0, y1), clipped to the image.
    Color average(int x0, int y0, int x1, int y1) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace hv
