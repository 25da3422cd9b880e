#pragma once
// Sky gradient behind everything, with far hills along the horizon, at the far plane: drawn
// after the opaque meshes so that only the pixels they left are shaded. The gradient is one
// triangle over the viewport; the hills a band of thin quads round the compass, blended over it.

#include <vector>

#include "engine/window/RenderScene.h"
#include "engine/window/Shader.h"

namespace hv {

class SkyPass {
public:
    // Compass columns of the hills: their ridge line is straight within one.
    static constexpr int kColumns = 360;

    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Draw calls made.
    int draw(const RenderCamera& camera, float aspect, const Sky& sky);

    // The hills' corners as triangles: (compass angle in radians, 0 on the horizon / 1 on the ridge).
    static std::vector<Vec2> hillCorners();

private:
    Shader shader_, hills_;
    GLuint vao_ = 0, hillsVao_ = 0, hillsBuffer_ = 0;
    GLsizei hillsCount_ = 0;
};

}  // namespace hv
