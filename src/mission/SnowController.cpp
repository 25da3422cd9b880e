#include "mission/SnowController.h"

HV_REGISTER(SnowController, hv::Behaviour) {
    t.field("Camera", &SnowController::Camera)
        .field("RainFallParticleSystem", &SnowController::RainFallParticleSystem)
        .field("RainHeight", &SnowController::RainHeight)
        .field("RainForwardOffset", &SnowController::RainForwardOffset);
}

void SnowController::Update() {
    hv::GameObject* rain = RainFallParticleSystem.get();
    hv::Camera* camera = Camera.get();
    if (!rain || !camera) return;
    hv::Transform& t = rain->transform();
    hv::Transform& view = camera->transform();
    t.setPosition(view.position());
    // The offset is taken in the effect's own axes, so it follows the heading one frame late.
    t.Translate({0, RainHeight, RainForwardOffset});
    t.setEulerAngles({0, view.eulerAngles().y, 0});
}
