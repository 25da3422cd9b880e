/*
 * Walks a passenger along tt while canISit is set and sits it down at the end. Update moves
 * through stages kept in counter and isComplete: heading for a waypoint, closing in on the last
 * one, then seated, where it clears canISit and so stops itself. Start rewinds the path but leaves
 * canISit alone, so a walk ordered before Start still goes ahead.
 */
#include "mission/PassengersSitting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/Log.h"

HV_REGISTER(PassengersSitting, hv::Behaviour) {
    t.field("canISit", &PassengersSitting::canISit)
        .field("tt", &PassengersSitting::tt)
        .field("isComplete", &PassengersSitting::isComplete);
}

void PassengersSitting::Start() {
    cc = GetComponent<hv::CharacterController>();
    anim = GetComponent<hv::Animator>();
    isComplete = false;
    counter = 0;
}

hv::Transform* PassengersSitting::currentWaypoint() {
    hv::Transform* point = counter >= 0 && counter < static_cast<int>(tt.size()) ? tt[static_cast<size_t>(counter)].get()
                                                                                 : nullptr;
    if (!point && !warned_) {
        warned_ = true;
        hv::Log::Warning(gameObject().path() + ": PassengersSitting.tt[" + std::to_string(counter) +
                         "] is not set; the passenger stays where it is");
    }
    return point;
}

void PassengersSitting::Update() {
    if (!canISit) return;
    hv::Transform* point = currentWaypoint();
    if (!point) {
        // A path with a hole cannot be walked: stand still rather than head for the origin.
        canISit = false;
        if (hv::Animator* a = anim.get()) a->SetBool("walk", false);
        return;
    }
    if (hv::Animator* a = anim.get()) a->SetBool("walk", true);
    const float dt = hv::Time::deltaTime();
    hv::Transform& self = transform();
    offset = point->position() - self.position();
    self.setRotation(hv::Quat::slerp(self.rotation(), hv::Quat::lookRotation(offset), dt * kTurnRate));
    // Measured before this frame's move and including height. The squared limits 0.5 and 0.1 are
    // about 0.71 m and 0.32 m.
    distance = offset.sqrLength();
    hv::Vec3 direction = offset.normalized();
    // Applied afresh each frame, so the fall does not build up: at dt 0.02 the direction drops by
    // 0.4 and the step by 0.012 m.
    direction.y -= kFallRate * dt;
    const hv::Vec3 step = direction * (dt * kWalkSpeed);
    if (hv::CharacterController* c = cc.get()) c->Move(step);
    else self.setPosition(self.position() + step);

    const int last = static_cast<int>(tt.size()) - 1;
    // Reaching the last point takes two stages: within 0.71 m isComplete is set and counter stays,
    // then a later frame within 0.32 m sits the passenger down.
    if (distance < kNextWaypoint && !isComplete) {
        if (counter == last) isComplete = true;
        else counter += 1;
    } else if (distance < kSeated && isComplete) {
        if (hv::Animator* a = anim.get()) {
            a->SetTrigger("stop");
            a->SetBool("walk", false);
        }
        canISit = false;
    }
}
