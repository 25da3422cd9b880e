#pragma once
// Skid marks of one wheel, drawn through the scene's skid-mark renderer: while the wheel is on the
// ground and slips beyond startSlipValue it adds a segment every physics step, as dark as the
// slip is strong, joined to its previous one; when the slip ends (or the wheel leaves the ground)
// the strip ends and the next skid starts a new one.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/WheelCollider.h"
#include "kits/Skidmarks.h"

class CustomSkidMarks : public hv::Behaviour {
    HV_TYPE(CustomSkidMarks)
public:
    // Slip (forward slip ratio or sideways slip angle in radians) above which the wheel marks.
    float startSlipValue = 0.25f;

    void Start() override;
    void FixedUpdate() override;

    int lastSegment() const { return lastSkidmark; }
    bool drawing() const { return skidmarks.get() != nullptr; }

private:
    hv::Handle<hv::Skidmarks> skidmarks;
    int lastSkidmark = -1;
    hv::Handle<hv::WheelCollider> wheelCollider;
    float wheelSlipAmountSideways = 0;
    float wheelSlipAmountForward = 0;
};
