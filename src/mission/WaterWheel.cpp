/*
 * Swaps two renderers as the wheel enters and leaves water, and copies the wheel's turn onto the
 * splash model each physics step.
 */
#include "mission/WaterWheel.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

HV_REGISTER(WaterWheel, hv::Behaviour) {
    t.field("WheelTransform", &WaterWheel::WheelTransform).field("WaterWheelTransform", &WaterWheel::WaterWheelTransform);
}

namespace {

bool isWater(hv::Collider& other) { return other.gameObject().CompareTag("Water"); }

}  // namespace

void WaterWheel::Start() {
    if (hv::Transform* wheel = WheelTransform.get()) WheelMeshRendrer = wheel->GetComponent<hv::MeshRenderer>();
    if (hv::Transform* splash = WaterWheelTransform.get())
        WaterWheelMeshRendrer = splash->GetComponent<hv::MeshRenderer>();
    // Needs the renderers looked up above, because showSplash reaches the models only through
    // them.
    showSplash(false);
}

void WaterWheel::FixedUpdate() {
    hv::Transform* wheel = WheelTransform.get();
    hv::Transform* splash = WaterWheelTransform.get();
    if (!wheel || !splash) return;
    const hv::Vec3 e = wheel->localEulerAngles();
    // The wheel's x angle becomes the splash's y angle: a wheel at x = 40 gives (0, 40, 90).
    splash->setLocalEulerAngles({0, e.x, 90});
}

void WaterWheel::OnTriggerStay(hv::Collider& other) {
    // Repeated while contact lasts, so leaving one of two overlapping waters hides the splash only
    // until the next stay event.
    if (isWater(other)) showSplash(true);
}

void WaterWheel::OnTriggerExit(hv::Collider& other) {
    if (isWater(other)) showSplash(false);
}

void WaterWheel::showSplash(bool inWater) {
    if (hv::MeshRenderer* r = WheelMeshRendrer.get()) r->setEnabled(!inWater);
    if (hv::MeshRenderer* r = WaterWheelMeshRendrer.get()) r->setEnabled(inWater);
}
