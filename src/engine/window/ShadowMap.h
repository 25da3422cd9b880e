#pragma once
// Depth map of the directional light over the part of a camera's view that gets shadows.

#include <epoxy/gl.h>

#include "engine/window/RenderScene.h"

namespace hv {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Places the light's box around the camera's view up to `distance`, snapped to whole texels
    // so that shadows do not crawl as the camera moves.
    void fit(const RenderCamera& camera, float aspect, Vec3 lightDirection, float distance, int size);
    // Binds the depth target, sets its viewport and clears it.
    void begin();

    const Mat4& viewProjection() const { return viewProjection_; }
    GLuint texture() const { return texture_; }
    int size() const { return size_; }
    float texelWorldSize() const { return texelWorld_; }

private:
    void allocate(int size);

    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
    float texelWorld_ = 0;
    Mat4 viewProjection_;
};

}  // namespace hv
