/*
 * Gives the camera on the same object its draw distances per layer, and does nothing without a
 * camera.
 */
#include "mission/LayerCullingScript.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

HV_REGISTER(LayerCullingScript, hv::Behaviour) {}

void LayerCullingScript::Start() {
    hv::Camera* camera = GetComponent<hv::Camera>();
    if (!camera) return;
    // The layer number is the index, from 0 to 31.
    std::vector<float> distances(32, 0.0f);  // 0: the far clip plane
    distances[kNearLayer] = kNearDistance;
    distances[kFarLayer] = kFarDistance;
    camera->layerCullDistances = distances;
}
