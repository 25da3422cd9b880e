#pragma once
// The game's UI pictures, drawn by our own code into RGBA pixel buffers (no GL here).
// Shapes are given as signed distance functions in design units: x runs 0..100 across the
// picture, y runs down at the same scale. Edges are anti-aliased from the distance.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PictureSource.h"

namespace hv {

class PictureMaker {
public:
    // Distance from a point to a shape's edge in design units, negative inside.
    using Shape = std::function<float(Vec2)>;

    // Every picture make() knows, in a fixed order.
    static const std::vector<std::string>& names();
    // The named picture, or nothing for a name it does not know.
    static std::optional<Picture> make(std::string_view name);

    PictureMaker(int width, int height);
    void fill(const Shape& shape, Color color);  // paints color over what is there
    void erase(const Shape& shape);              // cuts a hole
    Picture finish(int border = 0) const;

private:
    int width_, height_;
    float pixelsPerUnit_;
    std::vector<Color> pixels_;  // premultiplied while drawing
};

}  // namespace hv
