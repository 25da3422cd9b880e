#pragma once
// A camera: field of view, near and far planes, depth order, viewport, and 32 per-layer cull
// distances (0 means the far plane), and the narrowest screen shape it keeps its width on. The
// windowed backend draws every enabled one.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

enum class CameraClearFlags { Skybox, DepthOnly };

class Camera : public Behaviour {
    HV_TYPE(Camera)
public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Vec4 rect{0, 0, 1, 1};  // viewport x, y, width, height in 0..1 from the bottom left
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    int cullingMask = -1;   // bit L set: layer L is drawn
    std::vector<float> layerCullDistances = std::vector<float>(32, 0.0f);
    // On a screen narrower than this (width / height), the view widens so that it still shows
    // what it shows at this shape from side to side (a showroom on a phone held upright);
    // 0 keeps the field of view whatever the shape.
    float minAspect = 0;

    // The enabled camera on the first active object tagged "MainCamera".
    static Camera* main();
};

}  // namespace hv
