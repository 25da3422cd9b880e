#pragma once
// Sky gradient behind everything, drawn as one triangle over the viewport at the far plane.

#include "engine/window/RenderScene.h"
#include "engine/window/Shader.h"

namespace hv {

class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    void draw(const RenderCamera& camera, float aspect, const Sky& sky);

private:
    Shader shader_;
    GLuint vao_ = 0;
};

}  // namespace hv
