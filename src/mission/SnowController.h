#pragma once
// Keeps the precipitation effect above and behind the camera, turned with its heading.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"

class SnowController : public hv::Behaviour {
    HV_TYPE(SnowController)
public:
    hv::Handle<hv::Camera> Camera;
    hv::Handle<hv::GameObject> RainFallParticleSystem;
    float RainHeight = 25;
    float RainForwardOffset = -7;

    void Update() override;
};
