/*
 * Samples the wheel's ground contact each physics step and passes strong slip to the shared
 * renderer. Start looks up both; without a renderer FixedUpdate returns at once. lastSkidmark
 * links the steps: it holds what AddSkidMark returned for the last segment, and -1 begins a new
 * strip.
 */
#include "mission/CustomSkidMarks.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/WheelHit.h"
#include "engine/services/Log.h"

HV_REGISTER(CustomSkidMarks, hv::Behaviour) { t.field("startSlipValue", &CustomSkidMarks::startSlipValue); }

void CustomSkidMarks::Start() {
    wheelCollider = GetComponent<hv::WheelCollider>();
    hv::World* world = gameObject().world();
    hv::Skidmarks* renderer = world ? world->FindObjectOfType<hv::Skidmarks>() : nullptr;
    if (!renderer) {
        hv::Log::Warning("CustomSkidMarks on " + gameObject().path() +
                         ": no skid-mark object found in the scene, skid marks will not be drawn");
        return;
    }
    skidmarks = renderer;
}

void CustomSkidMarks::FixedUpdate() {
    hv::Skidmarks* renderer = skidmarks.get();
    if (!renderer) return;
    hv::WheelHit hit;
    hv::WheelCollider* wheel = wheelCollider.get();
    const bool grounded = wheel && wheel->GetGroundHit(hit);
    wheelSlipAmountSideways = grounded ? std::fabs(hit.sidewaysSlip) : 0.0f;
    wheelSlipAmountForward = grounded ? std::fabs(hit.forwardSlip) : 0.0f;
    // Either slip alone is enough to mark, but it must exceed the threshold, not just equal it.
    if (!grounded || (wheelSlipAmountSideways <= startSlipValue && wheelSlipAmountForward <= startSlipValue)) {
        lastSkidmark = -1;  // the strip ends here
        return;
    }
    const float dt = hv::Time::fixedDeltaTime();
    // Shifts the mark along all three world axes, by 0.04 at a 0.02 s step.
    const hv::Vec3 point = hit.point + hv::Vec3{1, 1, 1} * (2 * dt);
    // Sideways slip weighs 0.5 and forward slip 0.4: slips of 0.4 and 0.5 give 0.2 + 0.2 = 0.4.
    const float intensity = wheelSlipAmountSideways * 0.5f + wheelSlipAmountForward / 2.5f;
    lastSkidmark = renderer->AddSkidMark(point, hit.normal, intensity, lastSkidmark);
}
