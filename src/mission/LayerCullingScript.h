#pragma once
// Short draw distances for the scenery layers on its camera: layer 9 (small props) is drawn up to
// 100 units away, layer 14 up to 150, every other layer up to the far clip plane.

#include "engine/core/Behaviour.h"

class LayerCullingScript : public hv::Behaviour {
    HV_TYPE(LayerCullingScript)
public:
    static constexpr int kNearLayer = 9;
    static constexpr float kNearDistance = 100;
    static constexpr int kFarLayer = 14;
    static constexpr float kFarDistance = 150;

    void Start() override;
};
