/*
 * Registers the camera's public fields under their string names and finds the main camera by tag.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"

namespace hv {

HV_REGISTER(Camera, Behaviour) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("rect", &Camera::rect)
        .field("clearFlags", &Camera::clearFlags)
        .field("cullingMask", &Camera::cullingMask)
        .field("layerCullDistances", &Camera::layerCullDistances)
        .field("minAspect", &Camera::minAspect);
}

Camera* Camera::main() {
    GameObject* g = GameObject::FindWithTag("MainCamera");
    if (!g) return nullptr;
    auto* c = g->GetComponent<Camera>();
    // Just the one object found is tried: if its camera is absent or disabled, the result is null
    // even when another tagged object has an enabled one.
    return c && c->enabled() ? c : nullptr;
}

}  // namespace hv
