#pragma once
// Sky gradient behind everything, with far hills along the horizon: a dome round the camera at
// the far plane, drawn after the opaque meshes so that only the pixels they left are shaded.

#include <vector>

#include "engine/window/RenderScene.h"
#include "engine/window/Shader.h"

namespace hv {

class SkyPass {
public:
    // Compass columns of the dome: the ridge line is straight within one.
    static constexpr int kColumns = 360;

    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    void draw(const RenderCamera& camera, float aspect, const Sky& sky);

    // The dome's corners as triangles: (compass angle in radians, 0 nadir / 1 horizon / 2 ridge
    // / 3 zenith, 1 on the hills else 0).
    static std::vector<Vec3> corners();

private:
    Shader shader_;
    GLuint vao_ = 0, buffer_ = 0;
    GLsizei count_ = 0;
};

}  // namespace hv
