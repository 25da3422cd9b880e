/*
 * Stores colours as four bytes per pixel in one row-by-row array and converts to and from 0..1
 * floats at its edges. Both ways of making a sized image check that the array holds width * height
 * * 4 bytes or allocate just that, and the pixel accessors rely on it.
 */
#include "engine/window/PixelImage.h"

#include <string>

#include "engine/services/EngineError.h"

namespace hv {

namespace {
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }
}  // namespace

PixelImage::PixelImage(int width, int height, Color fill) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        throw EngineError("image: size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive");
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(x, y, fill);
}

PixelImage PixelImage::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0)
        throw EngineError("image: size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive");
    // Widened before multiplying, so a large picture does not overflow int.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw EngineError("image: " + std::to_string(rgba.size()) + " bytes for " + std::to_string(width) + "x" +
                          std::to_string(height) + " RGBA pixels");
    PixelImage image;
    image.width_ = width;
    image.height_ = height;
    image.pixels_ = std::move(rgba);
    return image;
}

// No range check: x must be in 0..width-1 and y in 0..height-1. In an image 4 wide, (2, 1) starts
// at byte (1 * 4 + 2) * 4 = 24.
Color PixelImage::pixel(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void PixelImage::setPixel(int x, int y, Color c) {
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

Color PixelImage::average(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            Color c = pixel(x, y);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
        }
    // A rectangle wholly outside the image, or an empty one, gives transparent black instead of
    // dividing by zero.
    if (n == 0) return sum;
    float k = 1.0f / static_cast<float>(n);
    return {sum.r * k, sum.g * k, sum.b * k, sum.a * k};
}

}  // namespace hv
