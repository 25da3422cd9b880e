/*
 * Each enable puts the vehicle back at its start offset; Update then shrinks the offset until the
 * time is up.
 */
#include "garage/VehicleArrivalAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

HV_REGISTER(VehicleArrivalAnimation, hv::Behaviour) {
    t.field("endPosition", &VehicleArrivalAnimation::endPosition)
        .field("startOffset", &VehicleArrivalAnimation::startOffset)
        .field("duration", &VehicleArrivalAnimation::duration);
}

void VehicleArrivalAnimation::OnEnable() {
    elapsed = 0;
    playing = true;
    transform().setPosition(endPosition + startOffset);
}

void VehicleArrivalAnimation::Update() {
    if (!playing) return;
    elapsed += hv::Time::deltaTime();
    // A zero duration ends in the first Update. Halfway through the default 0.8 seconds a quarter
    // of the offset is left, 2 of 8 units.
    float t = duration > 0 ? hv::clamp01(elapsed / duration) : 1.0f;
    float left = 1 - t;
    // Eases out: fast at first, rolling to a stop on the spot.
    transform().setPosition(endPosition + startOffset * (left * left));
    if (t >= 1) playing = false;
}
